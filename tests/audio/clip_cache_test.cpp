// The on-disk clip cache: an entry reads back as the samples that were stored, anything stale
// or damaged is a miss (so the clip is rendered again), and a bank served from the cache
// sounds the same as a freshly rendered one.
#include "backend/audio/clip_cache.h"
#include "backend/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using backend::ClipCache;
using backend::PcmClip;

class ClipCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("velmora-clip-cache-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }
    static PcmClip sample() {
        PcmClip clip("tone", 2, 4);
        clip.samples() = {0.0f, 0.25f, -0.5f, 1.0f, -1.0f, 0.125f, 0.75f, -0.0625f};
        return clip;
    }
    fs::path m_root;
};

TEST_F(ClipCacheTest, AStoredClipReadsBackAsItsSixteenBitSamples) {
    const ClipCache cache(m_root / "audio"); // created on first store
    const PcmClip clip = sample();
    ASSERT_TRUE(cache.store(clip, 42));
    const auto back = cache.load("tone", 42);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "tone");
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frames(), 4u);
    EXPECT_EQ(back->toInt16(), clip.toInt16());
    EXPECT_FALSE(fs::exists(m_root / "audio" / "tone.pcm.tmp"));
}

TEST_F(ClipCacheTest, StaleOrDamagedEntriesAreMisses) {
    const ClipCache cache(m_root);
    ASSERT_TRUE(cache.store(sample(), 42));
    const fs::path file = m_root / "tone.pcm";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto rewrite = [&](const std::string& b) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << b;
    };

    // Read into memory or mapped, the same entries are misses.
    auto misses = [&](const std::string& name, std::uint64_t key) {
        return !cache.load(name, key) && !cache.loadSamples(name, key) && !cache.open(name, key);
    };
    EXPECT_TRUE(misses("tone", 43)) << "another recipe's key";
    EXPECT_TRUE(misses("other", 42)) << "no entry";
    rewrite(bytes.substr(0, bytes.size() - 3));
    EXPECT_TRUE(misses("tone", 42)) << "truncated";
    rewrite(bytes + "xx");
    EXPECT_TRUE(misses("tone", 42)) << "trailing bytes";
    rewrite("XCLP" + bytes.substr(4));
    EXPECT_TRUE(misses("tone", 42)) << "wrong magic";
    std::string badChannels = bytes;
    badChannels[12] = 9;
    rewrite(badChannels);
    EXPECT_TRUE(misses("tone", 42)) << "impossible channel count";
    rewrite(bytes.substr(0, 10));
    EXPECT_TRUE(misses("tone", 42)) << "shorter than a header";
    rewrite(bytes);
    EXPECT_TRUE(cache.load("tone", 42)) << "the intact entry still reads";
    EXPECT_TRUE(cache.open("tone", 42)) << "the intact entry still opens";
}

// A song streams from its entry: the bytes read are the stored samples wherever they start,
// the loop closes without a gap or a repeat, a song played once ends in silence, and
// replacing, deleting or even cutting the entry short under an open file never fails a read.
TEST_F(ClipCacheTest, AStreamedEntryPlaysTheStoredSamplesRoundItsLoopAndSurvivesTheFileChanging) {
    const ClipCache cache(m_root);
    PcmClip song("song", 2, 40000);
    for (size_t i = 0; i < song.samples().size(); ++i)
        song.samples()[i] = static_cast<float>(static_cast<int>(i % 2001) - 1000) / 1000.0f;
    ASSERT_TRUE(cache.store(song, 7));
    const std::vector<std::int16_t> stored = song.toInt16();
    const std::size_t length = stored.size() * 2;
    const auto file = cache.open("song", 7);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->channels(), 2);
    ASSERT_EQ(file->sampleBytes(), length);
    EXPECT_FALSE(cache.open("song", 8)) << "another key is a miss";

    // Plays the song on in blocks of an odd size (the mixer's vary), from position 0.
    auto play = [&](std::size_t totalBytes, bool loop, std::size_t block) {
        std::vector<std::int16_t> out(totalBytes / 2);
        std::size_t position = 0;
        for (std::size_t at = 0; at < totalBytes; at += block)
            position = file->playOn(position, reinterpret_cast<unsigned char*>(out.data()) + at,
                                    std::min(block, totalBytes - at), loop);
        return out;
    };
    const std::vector<std::int16_t> looped = play(length * 2 + 4096, true, 4096 + 12);
    for (std::size_t i = 0; i < looped.size(); ++i)
        ASSERT_EQ(looped[i], stored[i % stored.size()]) << "sample " << i;
    const std::vector<std::int16_t> once = play(length + 8192, false, 4096 + 12);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), once.begin()));
    EXPECT_TRUE(std::all_of(once.begin() + static_cast<std::ptrdiff_t>(stored.size()), once.end(),
                            [](std::int16_t v) { return v == 0; }));

    auto readsAsStored = [&] {
        std::vector<std::int16_t> back(stored.size());
        file->read(0, back.data(), length);
        return back == stored;
    };
    PcmClip other("song", 2, 40000); // silence, written as a new entry would be
    ASSERT_TRUE(cache.store(other, 7));
    EXPECT_TRUE(readsAsStored()) << "a rewritten entry is a new file; the open one stays";
    fs::remove(m_root / "song.pcm");
    EXPECT_TRUE(readsAsStored()) << "a deleted entry stays readable while open";

    const auto cut = cache.open("song", 7);
    EXPECT_FALSE(cut) << "deleted";
    ASSERT_TRUE(cache.store(song, 7));
    const auto reopened = cache.open("song", 7);
    ASSERT_TRUE(reopened);
    fs::resize_file(m_root / "song.pcm", 1000); // cut short in place, by some other program
    std::vector<std::int16_t> tail(1024, 1);
    reopened->read(length - 2048, tail.data(), 2048);
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](std::int16_t v) { return v == 0; }))
        << "what is no longer there plays as silence";
}

TEST_F(ClipCacheTest, KeysChangeWithTheRecipeText) {
    EXPECT_EQ(ClipCache::keyOf("{\"a\": 1}"), ClipCache::keyOf("{\"a\": 1}"));
    EXPECT_NE(ClipCache::keyOf("{\"a\": 1}"), ClipCache::keyOf("{\"a\": 2}"));
}

TEST_F(ClipCacheTest, ASecondStartIsServedFromTheCacheAndAnEditedRecipeIsRenderedAgain) {
    const fs::path recipes = m_root / "recipes";
    fs::create_directories(recipes);
    for (const char* name : {"bgm1", "se7", "se13"})
        fs::copy_file(backend::SoundBank::defaultDir() / (std::string(name) + ".json"),
                      recipes / (std::string(name) + ".json"));
    const ClipCache cache(m_root / "cache");

    const auto fresh = backend::SoundBank::load(recipes, &cache);
    ASSERT_EQ(fresh.clips().size(), 3u);
    EXPECT_EQ(fresh.cachedCount(), 0);
    const auto warm = backend::SoundBank::load(recipes, &cache);
    EXPECT_EQ(warm.cachedCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(warm.clips()[i].name(), fresh.clips()[i].name());
        EXPECT_EQ(warm.clips()[i].toInt16(), fresh.clips()[i].toInt16()) << fresh.clips()[i].name();
    }

    std::ofstream(recipes / "se13.json", std::ios::app) << "\n"; // any edit, even whitespace
    const auto edited = backend::SoundBank::load(recipes, &cache);
    EXPECT_EQ(edited.cachedCount(), 2);
    EXPECT_EQ(edited.find("se13")->toInt16(), fresh.find("se13")->toInt16());
}

} // namespace
