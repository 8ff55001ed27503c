// Recipe files as people edit them: a good one of each kind reads completely, and each kind of
// slip is refused with a line that names the clip and what is wrong, never a crash.
#include "backend/audio/recipe_json.h"
#include "backend/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using backend::RecipeJson;
using backend::Waveform;

// Parsed directly by the first test and written out as good.json by the folder test, so it has to
// stay a valid recipe for both. Keys the parser does not know are refused, so this text also shows
// that "comment" is an accepted one.
constexpr const char* kEffect = R"({"comment": "x", "type": "effect", "gain": 0.8, "layers": [
    {"wave": "square", "duty": 0.25, "durationS": 0.1, "freqHz": 880, "freqEndHz": 440, "attackS": 0.01,
     "repeat": 2, "repeatEveryS": 0.15, "repeatSemitones": [0, 7], "lowpassHz": 3000}]})";

// Both tracks fill the 8 beats exactly: the lead has 2 + 2 + 4, the noise track 16 repeats of 0.5.
// If you change a length, change "beats" with it, since notes past the loop are refused. The
// second track leaves out its name, gain and pan, which must remain optional.
constexpr const char* kMusic = R"({"type": "music", "bpm": 90, "beats": 8,
    "echo": {"delayBeats": 0.75, "feedback": 0.3, "mix": 0.2},
    "tracks": [{"name": "lead", "wave": "triangle", "gain": 0.2, "pan": -0.5, "notes": "C5:2 E5:2 | G5:4"},
               {"wave": "noise", "notes": "[B9:0.5]x16"}]})";

TEST(RecipeJson, ReadsAnEffectAndASongWithEveryFieldGiven) {
    const auto fx = RecipeJson::parse("se_x", kEffect);
    ASSERT_TRUE(fx.ok()) << fx.error;
    // ASSERT rather than EXPECT, because the lines below dereference the effect and a null one
    // would crash the run instead of failing the test.
    ASSERT_TRUE(fx.effect);
    EXPECT_FALSE(fx.music);
    EXPECT_EQ(fx.effect->name, "se_x");
    EXPECT_FLOAT_EQ(fx.effect->gain, 0.8f);
    ASSERT_EQ(fx.effect->layers.size(), 1u);
    const auto& l = fx.effect->layers[0];
    EXPECT_EQ(l.wave, Waveform::Square);
    EXPECT_FLOAT_EQ(l.freqEndHz, 440.0f);
    EXPECT_FLOAT_EQ(l.env.attackS, 0.01f);
    EXPECT_EQ(l.repeat, 2);
    EXPECT_EQ(l.repeatSemitones, (std::vector<float>{0.0f, 7.0f}));

    const auto song = RecipeJson::parse("bgm_x", kMusic);
    ASSERT_TRUE(song.ok()) << song.error;
    ASSERT_TRUE(song.music);
    EXPECT_FLOAT_EQ(song.music->bpm, 90.0f);
    EXPECT_FLOAT_EQ(song.music->echo.delayBeats, 0.75f);
    ASSERT_EQ(song.music->tracks.size(), 2u);
    EXPECT_FLOAT_EQ(song.music->tracks[0].pan, -0.5f);
    EXPECT_EQ(song.music->tracks[1].wave, Waveform::Noise);
}

TEST(RecipeJson, RejectsMalformedRecipesWithAClearError) {
    // One slip and a fragment of the message it must produce. An empty hint turns the row around:
    // that text has to parse.
    struct Case {
        const char* text;
        const char* hint;
    };
    // The two C4:3 rows belong together: three beats are refused when beatsPerBar is left out, but
    // make exactly one bar once it is 3. In the "past the loop" row the note lasts 8 beats in a
    // loop of 4.
    const Case cases[] = {
        {R"({"type": "effect", "layers": [)", "not valid JSON"},
        {R"([1, 2])", "is not an object"},
        {R"({"type": "jingle", "layers": []})", "type must be"},
        {R"({"layers": [{"durationS": 0.1}]})", "type must be"},
        {R"({"type": "effect"})", "layers must be an array"},
        {R"({"type": "effect", "layers": []})", "has no layers"},
        {R"({"type": "effect", "layers": [7]})", "layers[0] is not an object"},
        {R"({"type": "effect", "gian": 1, "layers": [{}]})", "unknown key 'gian'"},
        {R"({"type": "effect", "layers": [{"wave": "organ"}]})", "unknown waveform 'organ'"},
        {R"({"type": "effect", "layers": [{"freqHz": "high"}]})", "freqHz is not a number"},
        {R"({"type": "effect", "layers": [{"gain": 12}]})", "gain out of range"},
        {R"({"type": "effect", "layers": [{"sustain": -0.5}]})", "sustain out of range"},
        {R"({"type": "effect", "layers": [{"repeat": 1.5}]})", "repeat is not an integer"},
        {R"({"type": "effect", "layers": [{"repeatSemitones": [0, "x"]}]})",
         "repeatSemitones holds a bad value"},
        {R"({"type": "music", "bpm": 90, "tracks": []})", "has no tracks"},
        {R"({"type": "music", "bpm": 0, "tracks": [{"notes": "C4:4"}]})", "bpm out of range"},
        {R"({"type": "music", "tracks": [{"notes": "C4:4 Q4:1"}]})", "notes: bad pitch in 'Q4:1'"},
        {R"({"type": "music", "tracks": [{"notes": ""}]})", "has no notes"},
        {R"({"type": "music", "beats": 4, "tracks": [{"notes": "C4:8"}]})", "past the loop"},
        {R"({"type": "music", "tracks": [{"notes": "C4:3"}]})", "not a whole number of bars"},
        {R"({"type": "music", "beatsPerBar": 3, "tracks": [{"notes": "C4:3"}]})", ""},
        {R"({"type": "music", "echo": {"feedback": 1.5}, "tracks": [{"notes": "C4:4"}]})", "echo.feedback"},
        {R"({"type": "music", "tracks": [{"notes": "C4:4", "volume": 1}]})", "unknown key 'volume'"},
    };
    for (const Case& c : cases) {
        const auto r = RecipeJson::parse("bad_clip", c.text);
        // Tested first because the checks below expect a failure, which a row without a hint must
        // not give.
        if (*c.hint == '\0') {
            EXPECT_TRUE(r.ok()) << c.text << " -> " << r.error; // a 3/4 bar is a whole bar
            continue;
        }
        EXPECT_FALSE(r.ok()) << c.text;
        // A refused recipe hands back neither kind of result, so nothing half-read can be used.
        EXPECT_FALSE(r.music || r.effect) << c.text;
        EXPECT_NE(r.error.find("bad_clip"), std::string::npos) << r.error;
        // A substring match, so the wording around the hint may change freely.
        EXPECT_NE(r.error.find(c.hint), std::string::npos) << c.text << " -> " << r.error;
    }
}

// Gives each test its own empty folder. The process id in the path keeps test programs running at
// the same time apart, and tests within one process reuse the path after it is cleared.
class SoundBankFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("velmora-audio-bank-" + std::to_string(::getpid()));
        // Clears what a run that ended before TearDown may have left under the same id; a missing
        // folder is no error here.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test calls load.
    void write(const std::string& file, const std::string& text) { std::ofstream(m_dir / file) << text; }
    std::filesystem::path m_dir;
};

TEST_F(SoundBankFolder, ABadRecipeCostsOnlyItsOwnClip) {
    write("good.json", kEffect);
    write("song.json", kMusic);
    write("broken.json", R"({"type": "effect", "layers": [{"wave": "organ"}]})");
    write("notes.txt", "not a recipe, ignored");
    const auto bank = backend::SoundBank::load(m_dir);
    // Four files give two clips and one error: notes.txt counts as neither.
    ASSERT_EQ(bank.clips().size(), 2u);
    // Directory listings come in no fixed order, so checking by index requires the bank to order
    // its clips itself.
    EXPECT_EQ(bank.clips()[0].name(), "good");
    EXPECT_EQ(bank.clips()[1].name(), "song");
    EXPECT_TRUE(bank.find("song"));
    EXPECT_FALSE(bank.find("broken"));
    ASSERT_EQ(bank.errors().size(), 1u);
    EXPECT_NE(bank.errors()[0].find("broken"), std::string::npos);
}

TEST_F(SoundBankFolder, AMissingFolderIsReportedNotFatal) {
    // SetUp makes only the parent, so this path does not exist. Loading must still return a
    // usable, empty bank whose single error names the folder.
    const auto bank = backend::SoundBank::load(m_dir / "nowhere");
    EXPECT_TRUE(bank.clips().empty());
    ASSERT_EQ(bank.errors().size(), 1u);
    EXPECT_NE(bank.errors()[0].find("nowhere"), std::string::npos);
}

} // namespace
