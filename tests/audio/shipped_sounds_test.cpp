// The game's own 20 clips as rendered from assets/audio: all present, clean (finite, inside
// full scale, audible), effects that start and end in silence, and music loops of whole bars
// whose seam cannot be heard.
#include "audio_test_util.h"
#include "backend/audio/sound_bank.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using backend::PcmClip;
using backend::SoundBank;

std::vector<std::string> gameClipNames() {
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back("bgm" + std::to_string(i));
    for (int i = 0; i < 17; ++i)
        names.push_back("se" + std::to_string(i));
    return names;
}

class ShippedSounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_bank = std::make_unique<SoundBank>(SoundBank::load(SoundBank::defaultDir()));
    }
    static void TearDownTestSuite() { s_bank.reset(); }
    static nlohmann::json recipe(const std::string& clip) {
        std::ifstream in(SoundBank::defaultDir() / (clip + ".json"));
        return nlohmann::json::parse(in);
    }
    static std::unique_ptr<SoundBank> s_bank;
};
std::unique_ptr<SoundBank> ShippedSounds::s_bank;

TEST_F(ShippedSounds, EveryClipTheGameUsesIsThereAndNothingElse) {
    EXPECT_TRUE(s_bank->errors().empty()) << s_bank->errors().front();
    std::vector<std::string> names;
    for (const PcmClip& c : s_bank->clips())
        names.push_back(c.name());
    std::vector<std::string> expected = gameClipNames();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(ShippedSounds, EveryClipIsFiniteInsideFullScaleAndAudible) {
    for (const std::string& name : gameClipNames()) {
        const PcmClip* clip = s_bank->find(name);
        ASSERT_TRUE(clip) << name;
        bool finite = true;
        for (float s : clip->samples())
            finite = finite && std::isfinite(s);
        EXPECT_TRUE(finite) << name;
        EXPECT_LE(clip->peak(), 0.98f) << name << ": would clip when converted";
        EXPECT_GE(clip->peak(), 0.2f) << name << ": too quiet";
        EXPECT_GE(clip->rms(), 0.04f) << name << ": too quiet";
    }
}

TEST_F(ShippedSounds, EffectsAreShortMonoAndStartAndEndInSilence) {
    for (int i = 0; i < 17; ++i) {
        const std::string name = "se" + std::to_string(i);
        const PcmClip* clip = s_bank->find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->channels(), 1) << name;
        EXPECT_GT(clip->lengthS(), 0.04f) << name;
        EXPECT_LT(clip->lengthS(), 3.5f) << name; // the licence fanfare is the longest
        EXPECT_LT(std::fabs(clip->samples().front()), 1e-3f) << name;
        EXPECT_LT(std::fabs(clip->samples().back()), 1e-3f) << name;
    }
}

TEST_F(ShippedSounds, MusicLoopsAreWholeBarsWithASeamlessJoin) {
    for (int i = 0; i < 3; ++i) {
        const std::string name = "bgm" + std::to_string(i);
        const PcmClip* clip = s_bank->find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->channels(), 2) << name;
        const auto r = recipe(name);
        const double beats = r.at("beats").get<double>();
        EXPECT_EQ(std::fmod(beats, 4.0), 0.0) << name;
        const double expectedS = beats * 60.0 / r.at("bpm").get<double>();
        EXPECT_NEAR(clip->lengthS(), expectedS, 1.0 / PcmClip::kSampleRateHz) << name;
        EXPECT_GT(clip->lengthS(), 15.0f) << name << ": a loop this short gets tiresome";

        // Across the seam the wave moves no more than it usually does from one sample to the next.
        const auto& s = clip->samples();
        const size_t last = (clip->frames() - 1) * 2;
        for (int c = 0; c < 2; ++c) {
            const double jump = std::fabs(s[last + c] - s[c]);
            EXPECT_LT(jump, 3.0 * audiotest::stepRms(*clip, c) + 1e-3) << name << " channel " << c;
        }
        // No fade at either end: the loop's first and last beat are about as loud as its middle.
        const double beatS = 60.0 / r.at("bpm").get<double>();
        const double whole = clip->rms();
        EXPECT_GT(audiotest::rmsBetween(*clip, 0.0, beatS), 0.5 * whole) << name;
        EXPECT_GT(audiotest::rmsBetween(*clip, clip->lengthS() - beatS, clip->lengthS()), 0.5 * whole)
            << name;
    }
}

} // namespace
