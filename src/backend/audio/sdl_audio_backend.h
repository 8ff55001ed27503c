#pragma once
// engine::AudioBackend over SDL2_mixer, playing the clips the game synthesises at start.
// Every voice, music included, is a mixer channel: one mechanism gives looping, per-voice
// volume and "still playing?", and a looped chunk repeats sample-exactly. A song the cache
// holds streams from its file through an effect on its channel.
#include "backend/audio/clip_cache.h"
#include "backend/audio/sound_bank.h"
#include "engine/audio/audio_backend.h"

#include <array>
#include <optional>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace backend {

class SdlAudioBackend : public engine::AudioBackend {
  public:
    // 14 effects overlap in the game's pool, plus music and headroom for stray sources.
    static constexpr int kChannels = 24;
    // Clips longer than this (the songs) that the clip cache holds are read back when played.
    static constexpr float kSongOverS = 8.0f;

    // Opens the default device, then synthesises the clips of SoundBank::defaultDir(), keeping
    // what it rendered in the user's cache folder of the app named appFolder.
    // Returns null after one log line when no device can be opened (no sound card, no
    // driver): the caller keeps the engine's null backend and the game runs silent.
    static std::unique_ptr<SdlAudioBackend> create(std::string_view appFolder);
    // As create(), keeping rendered clips in cacheDir (a run with its own data folder keeps them there).
    static std::unique_ptr<SdlAudioBackend> createWithCache(const std::filesystem::path& cacheDir);
    // The same with clips already rendered (tests, tools).
    static std::unique_ptr<SdlAudioBackend> create(const SoundBank& bank);

    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;
    ~SdlAudioBackend() override;

    std::vector<engine::ClipInfo> clips() const override;
    // kNoVoice for an unknown clip or when every channel is busy (nothing already playing is cut).
    engine::VoiceId play(const std::string& clip, float volume, bool loop) override;
    void stop(engine::VoiceId voice) override;
    void setVolume(engine::VoiceId voice, float volume) override;
    bool isPlaying(engine::VoiceId voice) const override;
    void setMasterVolume(float volume) override;

    float masterVolume() const { return m_master; }
    // The mixer's own volume of the voice's channel (0..128): what is really heard.
    int mixerVolume(engine::VoiceId voice) const;
    // Whether the clip's samples are in memory now (a song the cache holds is read back when played).
    bool isLoaded(std::string_view clip) const;
    // Frequency the device was opened at (the dummy driver may differ from the clips' rate).
    int deviceRateHz() const { return m_device.rateHz; }

  private:
    struct Clip {
        std::string name;
        float lengthS = 0.0f;
        Mix_Chunk* chunk = nullptr;
        // The chunk's samples when they are already in the device's format: the mixer plays
        // them from here instead of from a converted copy of its own.
        std::vector<std::int16_t> samples;
        // A song the clip cache holds: in memory only from its first play until another
        // song is played (chunk null in between).
        bool song = false;
        std::uint64_t cacheKey = 0;
        // The song's cache entry, read as it plays: the chunk is then a short stretch of
        // silence the mixer repeats, which streamSong() overwrites with the song.
        std::unique_ptr<ClipCache::SampleFile> streamed;
    };
    // Where a channel is in the streamed song it plays; the mixer's thread owns it from
    // play() until the channel stops (letGo() halts the channels before closing the file).
    struct SongCursor {
        const ClipCache::SampleFile* song = nullptr;
        std::size_t playedBytes = 0;
        bool loop = false;
    };
    static void streamSong(int channel, void* stream, int bytes, void* cursor);
    struct DeviceFormat {
        int rateHz = 0;
        std::uint16_t format = 0;
        int channels = 0;
    };
    struct Channel {
        engine::VoiceId voice = engine::kNoVoice;
        float volume = 1.0f;
    };

    SdlAudioBackend() = default;
    static bool openDevice(DeviceFormat& device);
    static std::unique_ptr<SdlAudioBackend> withOpenDevice(const DeviceFormat& device);
    void addClip(const PcmClip& clip, const SoundBank::Origin* origin);
    bool makeChunk(int channels, std::vector<std::int16_t>&& pcm, Clip& entry) const;
    bool deviceTakesStereoAsIs() const;
    void letGo(Clip& clip);
    // Makes a song playable from the cache, first letting go of every other song not playing:
    // streamed from its entry where the device takes the samples as stored, else read whole.
    bool loadSong(Clip& song);
    void reportReady(const SoundBank& bank) const;
    bool ownsChannel(engine::VoiceId voice) const;
    void applyVolume(int channel) const;

    std::vector<Clip> m_clips;
    std::array<Channel, kChannels> m_channels{};
    std::array<SongCursor, kChannels> m_cursors{}; // read by the mixer's thread while a song plays
    std::int32_t m_serial = 0;
    float m_master = 1.0f;
    DeviceFormat m_device;
    std::optional<ClipCache> m_cache; // where songs are read back from
};

} // namespace backend
