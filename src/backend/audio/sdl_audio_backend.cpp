#include "backend/audio/sdl_audio_backend.h"

#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace backend {
namespace {

// The mixer is process-wide; two backends would fight over its channels.
bool g_deviceOpen = false;

// What the mixer repeats on a channel that feedChannel() feeds: the sound is written over each
// stretch before it is mixed. Never written to (the mixer copies it for the effect). One
// device block long, so a sound played once ends at most a block after its last sample.
constexpr std::size_t kCarrierBytes = 4 * 1024;
alignas(4) Uint8 g_silence[kCarrierBytes] = {};

int toMixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

bool SdlAudioBackend::openDevice(DeviceFormat& device) {
    auto fail = [](const std::string& reason) {
        engine::Log::info("No sound device available (" + reason + "): sound is off");
        return false;
    };
    if (g_deviceOpen) return fail("the mixer is already in use");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    if (Mix_OpenAudio(PcmClip::kSampleRateHz, AUDIO_S16SYS, 2, 1024) != 0) {
        const std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(reason);
    }
    Uint16 format = 0;
    Mix_QuerySpec(&device.rateHz, &format, &device.channels);
    device.format = format;
    Mix_AllocateChannels(kChannels);
    g_deviceOpen = true;
    return true;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create(std::string_view appFolder) {
    return createWithCache(ClipCache::defaultDir(appFolder));
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::createWithCache(const std::filesystem::path& cacheDir) {
    DeviceFormat device;
    if (!openDevice(device)) return nullptr;
    // Synthesised only once the device is ours: without one nobody would hear them. Each clip
    // becomes a chunk as soon as it is ready, so the floats of all clips never meet in memory.
    std::unique_ptr<SdlAudioBackend> b = withOpenDevice(device);
    b->m_cache.emplace(cacheDir);
    const SoundBank report = SoundBank::stream(SoundBank::defaultDir(), &*b->m_cache,
                                               [&b](PcmClip&& clip, const SoundBank::Origin& origin) { b->addClip(clip, &origin); });
    b->reportReady(report);
    return b;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create(const SoundBank& bank) {
    DeviceFormat device;
    if (!openDevice(device)) return nullptr;
    std::unique_ptr<SdlAudioBackend> b = withOpenDevice(device);
    for (const PcmClip& clip : bank.clips())
        b->addClip(clip, nullptr);
    b->reportReady(bank);
    return b;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::withOpenDevice(const DeviceFormat& device) {
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    b->m_device = device;
    return b;
}

void SdlAudioBackend::addClip(const PcmClip& clip, const SoundBank::Origin* origin) {
    Clip entry{clip.name(), clip.lengthS(), nullptr, {}, false, false, 0, nullptr};
    if (origin && origin->inCache && clip.lengthS() > kSongOverS) {
        // Songs are most of the sound's memory and one plays at a time: read back when played.
        entry.song = true;
        entry.cacheKey = origin->key;
        m_clips.push_back(std::move(entry));
        return;
    }
    if (!makeChunk(clip.channels(), clip.toInt16(), entry)) return;
    m_clips.push_back(std::move(entry));
}

bool SdlAudioBackend::makeChunk(int channels, std::vector<std::int16_t>&& pcm, Clip& entry) const {
    if (deviceTakesStereoAsIs() && channels == 1) {
        entry.samples = std::move(pcm);
        entry.mono = true;
        entry.chunk = Mix_QuickLoad_RAW(g_silence, static_cast<Uint32>(kCarrierBytes));
    } else if (deviceTakesStereoAsIs() && channels == 2) {
        // Already the device's rate and sample type.
        entry.samples = std::move(pcm);
        // The chunk borrows the buffer (the mixer frees only what it allocated); the vector's
        // storage stays where it is when the entry moves.
        entry.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(entry.samples.data()),
                                        static_cast<Uint32>(entry.samples.size() * sizeof(std::int16_t)));
    } else {
        const std::vector<std::uint8_t> wav = PcmClip::wavOf(channels, pcm);
        // The mixer converts the WAV into its own buffer, so the image can go right after.
        entry.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    }
    if (!entry.chunk) {
        engine::Log::error("Sound clip " + entry.name + " not loaded: " + Mix_GetError());
        std::vector<std::int16_t>().swap(entry.samples);
        return false;
    }
    return true;
}

bool SdlAudioBackend::deviceTakesStereoAsIs() const {
    return m_device.rateHz == PcmClip::kSampleRateHz && m_device.format == AUDIO_S16SYS && m_device.channels == 2;
}

void SdlAudioBackend::letGo(Clip& clip) {
    if (clip.chunk) {
        // Freeing a chunk stops its channels without ending them, which would leave a fed
        // channel's effect in place, reading a closed file or freed samples over its next sound.
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_GetChunk(ch) == clip.chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(clip.chunk);
    }
    clip.chunk = nullptr;
    std::vector<std::int16_t>().swap(clip.samples); // "= {}" would keep the storage
    clip.mono = false;
    clip.streamed.reset();
}

bool SdlAudioBackend::loadSong(Clip& song) {
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channels[ch].voice != engine::kNoVoice && !Mix_Playing(ch)) m_channels[ch].voice = engine::kNoVoice;
    for (Clip& other : m_clips) {
        if (!other.song || !other.chunk || &other == &song) continue;
        const bool playing = std::any_of(m_channels.begin(), m_channels.end(), [&](const Channel& c) {
            return c.voice != engine::kNoVoice && Mix_GetChunk(static_cast<int>(&c - m_channels.data())) == other.chunk;
        });
        if (playing) continue;
        letGo(other);
    }
    if (m_cache && deviceTakesStereoAsIs()) {
        // Streamed from the cache file: of the song, only the block being mixed is in memory.
        // The chunk is the silence feedChannel() writes over.
        if (std::unique_ptr<ClipCache::SampleFile> file = m_cache->open(song.name, song.cacheKey);
            file && file->channels() == 2) {
            song.chunk = Mix_QuickLoad_RAW(g_silence, static_cast<Uint32>(kCarrierBytes));
            if (song.chunk) {
                song.streamed = std::move(file);
                return true;
            }
        }
    }
    std::optional<ClipCache::Samples> stored = m_cache ? m_cache->loadSamples(song.name, song.cacheKey) : std::nullopt;
    if (!stored) {
        engine::Log::error("Sound clip " + song.name + " is no longer in the sound cache " +
                           (m_cache ? m_cache->dir().string() : std::string()) + "; it stays silent");
        song.song = false; // asked once
        return false;
    }
    // A song the mixer refused once is not read back on every later play: it stays silent
    // after the one line makeChunk wrote.
    if (!makeChunk(stored->channels, std::move(stored->pcm), song)) song.song = false;
    return song.chunk != nullptr;
}

void SdlAudioBackend::reportReady(const SoundBank& bank) const {
    for (const std::string& e : bank.errors())
        engine::Log::error("Sound recipe rejected: " + e);
    const long ms = std::lround(bank.renderMs());
    const char* driver = SDL_GetCurrentAudioDriver();
    engine::Log::info("Sound on (" + std::string(driver ? driver : "unknown driver") + ", " +
                      std::to_string(m_device.rateHz) + " Hz): " + std::to_string(m_clips.size()) +
                      " clips ready in " + std::to_string(ms) + " ms, " + std::to_string(bank.cachedCount()) +
                      " from cache");
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (Clip& c : m_clips)
        letGo(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    g_deviceOpen = false;
}

std::vector<engine::ClipInfo> SdlAudioBackend::clips() const {
    std::vector<engine::ClipInfo> out;
    out.reserve(m_clips.size());
    for (const Clip& c : m_clips)
        out.push_back({c.name, c.lengthS});
    return out;
}

engine::VoiceId SdlAudioBackend::play(const std::string& clip, float volume, bool loop) {
    const auto it =
        std::find_if(m_clips.begin(), m_clips.end(), [&](const Clip& c) { return c.name == clip; });
    if (it == m_clips.end()) return engine::kNoVoice;
    if (!it->chunk && (!it->song || !loadSong(*it))) return engine::kNoVoice;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        // Volume first, so the first mixed block is already at the right level.
        m_channels[ch].volume = std::clamp(volume, 0.0f, 1.0f);
        applyVolume(ch);
        int repeats = loop ? -1 : 0;
        if (it->streamed || it->mono) {
            // Effects never run on a free channel, so the feed and the effect are in place
            // before the mixer's thread sees the channel play.
            m_feeds[ch] = {it->streamed.get(), it->mono ? it->samples.data() : nullptr,
                           it->mono ? it->samples.size() : 0, 0, loop};
            if (!Mix_RegisterEffect(ch, &SdlAudioBackend::feedChannel, nullptr, &m_feeds[ch])) {
                engine::Log::error("Sound clip " + it->name + " not played: " + Mix_GetError());
                return engine::kNoVoice;
            }
            // Played once, the silence repeats until it covers the sound; feedChannel() keeps
            // the rest of the last stretch silent.
            const std::size_t bytes = it->streamed ? it->streamed->sampleBytes() : it->samples.size() * 4;
            if (!loop) repeats = static_cast<int>((bytes + kCarrierBytes - 1) / kCarrierBytes) - 1;
        }
        if (Mix_PlayChannel(ch, it->chunk, repeats) != ch) {
            Mix_UnregisterAllEffects(ch);
            return engine::kNoVoice;
        }
        m_serial = m_serial >= std::numeric_limits<std::int32_t>::max() / kChannels - 1 ? 0 : m_serial + 1;
        m_channels[ch].voice = m_serial * kChannels + ch;
        return m_channels[ch].voice;
    }
    return engine::kNoVoice;
}

void SdlAudioBackend::feedChannel(int, void* stream, int bytes, void* feed) {
    ChannelFeed& f = *static_cast<ChannelFeed*>(feed);
    const auto length = static_cast<std::size_t>(std::max(bytes, 0));
    if (f.song) {
        f.playedBytes = f.song->playOn(f.playedBytes, stream, length, f.loop);
        return;
    }
    // A mono clip: each of its samples becomes a frame of both sides.
    auto* out = static_cast<std::int16_t*>(stream);
    const std::size_t frames = length / 4;
    std::size_t frame = f.playedBytes / 4, i = 0;
    for (; i < frames; ++i) {
        if (frame >= f.monoFrames) {
            if (!f.loop || f.monoFrames == 0) break; // an empty clip looped stays silent
            frame = 0; // the loop closes inside the block: no gap, no repeat
        }
        out[2 * i] = out[2 * i + 1] = f.mono[frame++];
    }
    std::memset(out + 2 * i, 0, length - 4 * i); // after a clip played once, and any odd bytes
    f.playedBytes = frame * 4;
}

bool SdlAudioBackend::ownsChannel(engine::VoiceId voice) const {
    return voice >= 0 && m_channels[voice % kChannels].voice == voice;
}

void SdlAudioBackend::applyVolume(int channel) const {
    Mix_Volume(channel, toMixerVolume(m_channels[channel].volume * m_master));
}

void SdlAudioBackend::stop(engine::VoiceId voice) {
    if (!ownsChannel(voice)) return;
    const int ch = voice % kChannels;
    Mix_HaltChannel(ch);
    m_channels[ch].voice = engine::kNoVoice;
}

void SdlAudioBackend::setVolume(engine::VoiceId voice, float volume) {
    if (!ownsChannel(voice)) return;
    const int ch = voice % kChannels;
    m_channels[ch].volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(ch);
}

bool SdlAudioBackend::isPlaying(engine::VoiceId voice) const {
    return ownsChannel(voice) && Mix_Playing(voice % kChannels) != 0;
}

void SdlAudioBackend::setMasterVolume(float volume) {
    m_master = std::clamp(volume, 0.0f, 1.0f);
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channels[ch].voice != engine::kNoVoice) applyVolume(ch);
}

bool SdlAudioBackend::isLoaded(std::string_view clip) const {
    return std::any_of(m_clips.begin(), m_clips.end(), [&](const Clip& c) { return c.name == clip && c.chunk; });
}

int SdlAudioBackend::mixerVolume(engine::VoiceId voice) const {
    return ownsChannel(voice) ? Mix_Volume(voice % kChannels, -1) : 0;
}

} // namespace backend
