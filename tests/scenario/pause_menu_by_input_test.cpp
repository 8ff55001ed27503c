// The pause menu as a player uses it, by taps, wheel, drag and keys from a fresh install:
// every page opened, every setting changed, the menu closed; then a restart keeps the
// settings, except the image quality the boot scene resets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "scenario/run_program.h"

namespace Velmora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Plays a scripted session in a child process, then judges it from the files it leaves on disk.
// The fixture wipes the data folder around the test but not between the two runs, and args()
// points both at it, so the second launch starts from the settings the first one stored. prefs()
// and eventCounts() read the files afresh at each call, so call them after the run has ended.
class PauseMenuByInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("velmora-pause-menu-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string args() const { return " --data-dir " + m_dir.string(); }
    // Parsing does not throw here: a missing or malformed file gives a discarded value, which the
    // is_object() check turns down.
    json prefs() const {
        std::ifstream in(m_dir / "prefs.json");
        return json::parse(in, nullptr, false);
    }
    // Tallies events by name. Blank lines are skipped, while a malformed line throws and so fails
    // the test.
    std::map<std::string, int> eventCounts() const {
        std::map<std::string, int> counts;
        std::ifstream in(m_dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) ++counts[json::parse(line)["event"].get<std::string>()];
        return counts;
    }
    fs::path m_dir;
};

TEST_F(PauseMenuByInputTest, EveryPageAndSettingByInputAndTheSettingsHoldAfterARestart) {
    const std::string script = std::string(VELMORA_SCENARIO_SCRIPTS_DIR) + "/pause_menu.input";
    const testing::RunResult run =
        testing::runProgram("velmora --headless --lang Japanese --frames 3000 --input " + script + args());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A run that uses up its frames can still exit with 0, so the log has to be searched as well.
    ASSERT_EQ(run.output.find("Stopped after 3000 frames"), std::string::npos) << "the script never ended:\n"
                                                                              << run.output;
    const std::map<std::string, int> events = eventCounts();
    // count() on a map is 0 or 1, so this asks only whether each event occurred, not how often.
    for (const char* e : {"Show_Howto", "Show_Settings", "Show_Credit", "Setting_HandleMode", "Setting_TipsDisplay",
                          "Setting_QualityLv", "SetDebugMode_Pause", "Done_Mission_0016", "Done_Mission_0017",
                          "Done_Mission_0008", "Done_Mission_0000"})
        EXPECT_EQ(events.count(e), 1u) << e << " missing:\n" << run.output;
    EXPECT_EQ(events.at("Show_Howto"), 2) << "opened and closed";
    EXPECT_EQ(events.at("Show_Settings"), 2) << "opened, and closed by Esc";

    const json stored = prefs();
    ASSERT_TRUE(stored.is_object());
    const std::map<std::string, int> expected{{"ControlDriveMode", 3}, {"TipsDisplay", 0}, {"QualityLv", 2},
                                              {"isSound", 0}, {"Settings_Debug_Language", 1}};
    // A missing key reads as -1, which no expected setting uses, so it cannot pass for a stored
    // value.
    for (const auto& [key, value] : expected) EXPECT_EQ(stored.value(key, -1), value) << key;

    const testing::RunResult again = testing::runProgram("velmora --headless --lang Japanese --frames 400" + args());
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("in Scene_Start"), std::string::npos);
    const json after = prefs();
    // QualityLv was stored as 2 and must now read 3; the other four keep their values from the
    // first run.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(after.value(key, -1), key == std::string("QualityLv") ? 3 : value) << key;
}

} // namespace
} // namespace Velmora
