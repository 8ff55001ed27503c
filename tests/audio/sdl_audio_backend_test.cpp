// The SDL2_mixer backend on SDL's dummy driver: it opens, lists the game's clips, plays,
// loops, stops and sets volumes per voice and overall; and without a usable driver it gives
// up with one log line so the game can run silent.
#include "backend/audio/sdl_audio_backend.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

using backend::SdlAudioBackend;
using engine::kNoVoice;
using engine::VoiceId;

// While alive, SDL's allocations on this thread fail (the mixer's thread allocates as before):
// how a chunk the mixer cannot make is brought about. Everything is still handed to SDL's own
// functions, so memory taken before or after is freed by the allocator that gave it.
class SdlAllocationsFailHere {
  public:
    SdlAllocationsFailHere() {
        SDL_GetMemoryFunctions(&s_malloc, &s_calloc, &s_realloc, &s_free);
        s_failing = true;
        SDL_SetMemoryFunctions(&failingMalloc, &failingCalloc, &failingRealloc, s_free);
    }
    ~SdlAllocationsFailHere() {
        s_failing = false;
        SDL_SetMemoryFunctions(s_malloc, s_calloc, s_realloc, s_free);
    }
    SdlAllocationsFailHere(const SdlAllocationsFailHere&) = delete;
    SdlAllocationsFailHere& operator=(const SdlAllocationsFailHere&) = delete;

  private:
    static void* failingMalloc(size_t n) { return s_failing ? nullptr : s_malloc(n); }
    static void* failingCalloc(size_t n, size_t size) { return s_failing ? nullptr : s_calloc(n, size); }
    static void* failingRealloc(void* p, size_t n) { return s_failing ? nullptr : s_realloc(p, n); }

    static inline SDL_malloc_func s_malloc = nullptr;
    static inline SDL_calloc_func s_calloc = nullptr;
    static inline SDL_realloc_func s_realloc = nullptr;
    static inline SDL_free_func s_free = nullptr;
    static inline thread_local bool s_failing = false;
};

// Polls instead of sleeping a fixed time: the dummy device drains clips in real time.
bool becomesSilent(const SdlAudioBackend& audio, VoiceId voice, double withinS) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(withinS);
    while (std::chrono::steady_clock::now() < until) {
        if (!audio.isPlaying(voice)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !audio.isPlaying(voice);
}

class SdlAudio : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        s_bank =
            std::make_unique<backend::SoundBank>(backend::SoundBank::load(backend::SoundBank::defaultDir()));
        s_audio = SdlAudioBackend::create(*s_bank);
    }
    static void TearDownTestSuite() {
        s_audio.reset();
        s_bank.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(s_audio) << "the dummy driver should always open";
        s_audio->setMasterVolume(1.0f);
    }
    static std::unique_ptr<backend::SoundBank> s_bank;
    static std::unique_ptr<SdlAudioBackend> s_audio;
};
std::unique_ptr<backend::SoundBank> SdlAudio::s_bank;
std::unique_ptr<SdlAudioBackend> SdlAudio::s_audio;

TEST_F(SdlAudio, ListsEveryGeneratedClipWithItsLength) {
    const auto clips = s_audio->clips();
    ASSERT_EQ(clips.size(), 20u);
    std::set<std::string> names;
    for (const auto& c : clips) {
        names.insert(c.name);
        const auto* source = s_bank->find(c.name);
        ASSERT_TRUE(source) << c.name;
        EXPECT_FLOAT_EQ(c.lengthS, source->lengthS()) << c.name;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(names.count("bgm" + std::to_string(i)));
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(names.count("se" + std::to_string(i)));
}

TEST_F(SdlAudio, AnEffectPlaysOnceAndEnds) {
    const VoiceId tap = s_audio->play("se13", 1.0f, false);
    ASSERT_NE(tap, kNoVoice);
    EXPECT_TRUE(s_audio->isPlaying(tap));
    EXPECT_TRUE(becomesSilent(*s_audio, tap, 3.0));
}

TEST_F(SdlAudio, ALoopKeepsPlayingUntilStopped) {
    const VoiceId loop = s_audio->play("se13", 1.0f, true);
    ASSERT_NE(loop, kNoVoice);
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // several times the clip's length
    EXPECT_TRUE(s_audio->isPlaying(loop));
    s_audio->stop(loop);
    EXPECT_FALSE(s_audio->isPlaying(loop));
}

TEST_F(SdlAudio, AStaleVoiceNeverControlsTheSoundThatReusedItsChannel) {
    const VoiceId old = s_audio->play("se13", 1.0f, false);
    ASSERT_TRUE(becomesSilent(*s_audio, old, 3.0));
    const VoiceId music = s_audio->play("bgm0", 0.5f, true); // takes the first free channel again
    ASSERT_NE(music, kNoVoice);
    EXPECT_NE(music, old);
    s_audio->stop(old);
    s_audio->setVolume(old, 0.0f);
    EXPECT_TRUE(s_audio->isPlaying(music));
    EXPECT_EQ(s_audio->mixerVolume(music), 64);
    s_audio->stop(music);
}

TEST_F(SdlAudio, VoiceAndMasterVolumesMultiply) {
    const VoiceId v = s_audio->play("bgm1", 0.5f, true);
    ASSERT_NE(v, kNoVoice);
    EXPECT_EQ(s_audio->mixerVolume(v), 64);
    s_audio->setMasterVolume(0.5f);
    EXPECT_EQ(s_audio->mixerVolume(v), 32);
    s_audio->setVolume(v, 1.0f);
    EXPECT_EQ(s_audio->mixerVolume(v), 64);
    s_audio->setMasterVolume(2.0f); // clamped, like every volume
    EXPECT_FLOAT_EQ(s_audio->masterVolume(), 1.0f);
    EXPECT_EQ(s_audio->mixerVolume(v), 128);
    s_audio->setVolume(v, 0.0f);
    EXPECT_EQ(s_audio->mixerVolume(v), 0);
    EXPECT_TRUE(s_audio->isPlaying(v)); // silent is not stopped
    s_audio->stop(v);
    // A voice started while the master is down starts down.
    s_audio->setMasterVolume(0.25f);
    const VoiceId w = s_audio->play("se7", 1.0f, false);
    EXPECT_EQ(s_audio->mixerVolume(w), 32);
    s_audio->stop(w);
}

TEST_F(SdlAudio, FullChannelsDropNewSoundsWithoutCuttingOldOnes) {
    std::vector<VoiceId> voices;
    for (int i = 0; i < SdlAudioBackend::kChannels; ++i) {
        const VoiceId v = s_audio->play(i == 0 ? "bgm0" : "se" + std::to_string(i % 17), 0.1f, true);
        ASSERT_NE(v, kNoVoice) << "channel " << i;
        voices.push_back(v);
    }
    EXPECT_GE(voices.size(), 15u); // the game's 14 effects and its music at once
    EXPECT_EQ(s_audio->play("se1", 1.0f, false), kNoVoice);
    for (VoiceId v : voices)
        EXPECT_TRUE(s_audio->isPlaying(v));
    for (VoiceId v : voices)
        s_audio->stop(v);
    for (VoiceId v : voices)
        EXPECT_FALSE(s_audio->isPlaying(v));
    EXPECT_NE(s_audio->play("se1", 1.0f, false), kNoVoice);
}

TEST_F(SdlAudio, UnknownClipsAndVoicesAreHarmless) {
    EXPECT_EQ(s_audio->play("se17", 1.0f, false), kNoVoice);
    EXPECT_EQ(s_audio->play("", 1.0f, true), kNoVoice);
    s_audio->stop(kNoVoice);
    s_audio->setVolume(kNoVoice, 1.0f);
    s_audio->stop(123456);
    EXPECT_FALSE(s_audio->isPlaying(kNoVoice));
    EXPECT_FALSE(s_audio->isPlaying(123456));
    EXPECT_EQ(s_audio->mixerVolume(kNoVoice), 0);
}

TEST(SdlAudioDevice, NoUsableDriverMeansNullAndOneLogLine) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::ScopedLogCapture log;
    const auto audio = SdlAudioBackend::create("velmora-tests");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(audio);
    ASSERT_EQ(log.sink.lines().size(), 1u);
    EXPECT_NE(log.sink.lines()[0].find("No sound device available"), std::string::npos)
        << log.sink.lines()[0];
    EXPECT_TRUE(log.sink.errors().empty()); // running silent is a supported setup, not a failure
}

TEST(SdlAudioDevice, OpensOnTheDummyDriverAndSaysSoOnce) {
    const auto cacheHome =
        std::filesystem::temp_directory_path() / ("velmora-audio-xdg-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cacheHome);
    ::setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        engine::ScopedLogCapture log;
        auto audio = SdlAudioBackend::create("velmora-tests");
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->clips().size(), 20u);
        ASSERT_EQ(log.sink.lines().size(), 1u);
        EXPECT_NE(log.sink.lines()[0].find("Sound on (dummy"), std::string::npos) << log.sink.lines()[0];
        EXPECT_NE(log.sink.lines()[0].find("20 clips ready"), std::string::npos) << log.sink.lines()[0];
        EXPECT_NE(log.sink.lines()[0].find(", 0 from cache"), std::string::npos) << log.sink.lines()[0];
        // The mixer is process-wide: a second backend is refused while the first lives.
        EXPECT_FALSE(SdlAudioBackend::create(backend::SoundBank()));
    }
    {
        engine::ScopedLogCapture log;
        auto again = SdlAudioBackend::create("velmora-tests"); // the next start reads what the first one rendered
        ASSERT_TRUE(again);
        EXPECT_EQ(again->clips().size(), 20u);
        ASSERT_EQ(log.sink.lines().size(), 1u);
        EXPECT_NE(log.sink.lines()[0].find(", 20 from cache"), std::string::npos) << log.sink.lines()[0];
    }
    ::unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(cacheHome);
}

// What the mixer sent to the device, taken after every channel is mixed in.
std::mutex s_heardMutex;
std::vector<std::int16_t> s_heard;
void hear(void*, Uint8* stream, int bytes) {
    const std::lock_guard<std::mutex> lock(s_heardMutex);
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    s_heard.insert(s_heard.end(), samples, samples + bytes / 2);
}

// Plays clip alone at full volume and keeps what the device is sent, about forS seconds of it
// (the dummy device plays in real time; a busy machine may take longer).
VoiceId playHeard(SdlAudioBackend& audio, const std::string& clip, double forS) {
    {
        const std::lock_guard<std::mutex> lock(s_heardMutex);
        s_heard.clear();
    }
    Mix_SetPostMix(&hear, nullptr);
    const VoiceId voice = audio.play(clip, 1.0f, true);
    const auto wanted = static_cast<std::size_t>(forS * audio.deviceRateHz() * 2);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (bool enough = false; !enough && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::lock_guard<std::mutex> lock(s_heardMutex);
        enough = s_heard.size() >= wanted;
    }
    Mix_SetPostMix(nullptr, nullptr);
    return voice;
}

std::vector<std::int16_t> storedSamples(const std::filesystem::path& entry) {
    std::ifstream in(entry, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    constexpr std::size_t kHeader = 20;
    std::vector<std::int16_t> out(bytes.size() > kHeader ? (bytes.size() - kHeader) / 2 : 0);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(bytes[kHeader + 2 * i]) | static_cast<unsigned char>(bytes[kHeader + 2 * i + 1]) << 8));
    return out;
}

// The mix is silence until the song starts, then the song's samples exactly (one voice at
// full volume adds nothing of its own), with sound in it.
bool heardFromTheStart(const std::vector<std::int16_t>& song) {
    const std::lock_guard<std::mutex> lock(s_heardMutex);
    const auto start = std::find_if(s_heard.begin(), s_heard.end(), [](std::int16_t v) { return v != 0; });
    const auto firstSound = std::find_if(song.begin(), song.end(), [](std::int16_t v) { return v != 0; });
    const auto lead = firstSound - song.begin();
    if (start == s_heard.end() || start - s_heard.begin() < lead) return false;
    const auto from = start - lead;
    const auto n = std::min<std::ptrdiff_t>(s_heard.end() - from, static_cast<std::ptrdiff_t>(song.size()));
    return n > 4800 && std::equal(from, from + n, song.begin());
}

// Songs are most of the sound's memory and one plays at a time: with a cache that holds them
// they are read back when played, and playing another lets go of the one that stopped.
TEST(SdlAudioDevice, SongsWaitInTheCacheAndOneStaysInMemoryAtATime) {
    const auto cacheDir = std::filesystem::temp_directory_path() / ("velmora-audio-songs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cacheDir);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        engine::ScopedLogCapture log;
        auto audio = SdlAudioBackend::createWithCache(cacheDir);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->clips().size(), 20u);
        for (const char* song : {"bgm0", "bgm1", "bgm2"})
            EXPECT_FALSE(audio->isLoaded(song)) << song;
        EXPECT_TRUE(audio->isLoaded("se0"));

        const VoiceId first = playHeard(*audio, "bgm0", 0.3);
        ASSERT_NE(first, kNoVoice);
        EXPECT_TRUE(audio->isPlaying(first));
        EXPECT_TRUE(audio->isLoaded("bgm0"));
        // Streamed from its entry, the song reaches the mix as stored, from its first sample.
        const std::vector<std::int16_t> stored = storedSamples(cacheDir / "bgm0.pcm");
        ASSERT_GT(stored.size(), 48000u);
        EXPECT_TRUE(heardFromTheStart(stored)) << s_heard.size() << " samples heard";
        // Still playing: a second song joins it rather than cutting it off.
        const VoiceId second = audio->play("bgm1", 1.0f, true);
        ASSERT_NE(second, kNoVoice);
        EXPECT_TRUE(audio->isPlaying(first));
        EXPECT_TRUE(audio->isLoaded("bgm0"));
        audio->stop(first);
        audio->stop(second);
        EXPECT_NE(audio->play("bgm2", 1.0f, true), kNoVoice);
        EXPECT_FALSE(audio->isLoaded("bgm0"));
        EXPECT_FALSE(audio->isLoaded("bgm1"));
        EXPECT_TRUE(audio->isLoaded("bgm2"));

        // A song whose cache entry went away stays silent and says so, once.
        std::filesystem::remove(cacheDir / "bgm0.pcm");
        EXPECT_EQ(audio->play("bgm0", 1.0f, false), kNoVoice);
        EXPECT_EQ(audio->play("bgm0", 1.0f, false), kNoVoice);
        ASSERT_EQ(log.sink.errors().size(), 1u);
        EXPECT_NE(log.sink.errors()[0].find("bgm0 is no longer in the sound cache"), std::string::npos);

        // So does a song the mixer could not take in: it is not read back on every play.
        {
            const SdlAllocationsFailHere outOfMemory;
            EXPECT_EQ(audio->play("bgm1", 1.0f, false), kNoVoice);
            EXPECT_EQ(audio->play("bgm1", 1.0f, false), kNoVoice);
        }
        EXPECT_EQ(audio->play("bgm1", 1.0f, false), kNoVoice);
        EXPECT_FALSE(audio->isLoaded("bgm1"));
        ASSERT_EQ(log.sink.errors().size(), 2u);
        EXPECT_NE(log.sink.errors()[1].find("bgm1 not loaded"), std::string::npos) << log.sink.errors()[1];
    }
    std::filesystem::remove_all(cacheDir);
}

} // namespace
