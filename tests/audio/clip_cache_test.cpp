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
        return !cache.load(name, key) && !cache.loadSamples(name, key) && !cache.map(name, key);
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
    EXPECT_TRUE(cache.map("tone", 42)) << "the intact entry still maps";
}

// A song plays from its mapped entry: the samples are the stored ones, pages handed back
// read the same again, and rewriting or deleting the entry leaves a mapping in use intact.
TEST_F(ClipCacheTest, AMappedEntryPlaysTheStoredSamplesAndSurvivesForgettingAndRewrites) {
    const ClipCache cache(m_root);
    PcmClip song("song", 2, 40000); // several pages
    for (size_t i = 0; i < song.samples().size(); ++i)
        song.samples()[i] = static_cast<float>(static_cast<int>(i % 2001) - 1000) / 1000.0f;
    ASSERT_TRUE(cache.store(song, 7));
    const std::vector<std::int16_t> stored = song.toInt16();
    const auto mapped = cache.map("song", 7);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->channels(), 2);
    ASSERT_EQ(mapped->sampleBytes(), stored.size() * 2);
    auto same = [&] { return std::equal(stored.begin(), stored.end(), mapped->samples()); };
    EXPECT_TRUE(same());

    mapped->forget(0, mapped->sampleBytes() / 2);
    mapped->forget(mapped->sampleBytes() / 2, mapped->sampleBytes() + 4096); // past the end: clamped
    EXPECT_TRUE(same()) << "forgotten pages come back from the file";

    PcmClip other("song", 2, 40000); // silence, written as a new entry would be
    ASSERT_TRUE(cache.store(other, 7));
    mapped->forget(0, mapped->sampleBytes());
    EXPECT_TRUE(same()) << "a rewritten entry is a new file; the mapped one stays";
    fs::remove(m_root / "song.pcm");
    mapped->forget(0, mapped->sampleBytes());
    EXPECT_TRUE(same()) << "a deleted entry stays readable while mapped";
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
