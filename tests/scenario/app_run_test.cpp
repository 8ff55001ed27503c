// The shipped programs, run as a player or a support engineer would: two starts of the
// game on one data folder, the save inspector, a damaged file, and bad command lines.
#include <gtest/gtest.h>

#include "game/core/SaveKeys.h"
#include "scenario/run_program.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Velmora::testing::RunResult;

// Runs the built game and the save inspector as separate processes and judges them by exit code,
// printed text and the files they leave behind. The fixture gives each test an empty folder, and
// game() and inspector() build command lines that both point at it, so what one run saves is what
// the next one reads. The order of runs inside a test is therefore part of what it checks. The
// test without a screen goes through the environment instead, because the default folders are its
// subject.
RunResult run(const std::string& commandLine) { return Velmora::testing::runProgram(commandLine); }

// Reads in binary so the bytes come back unchanged. A file that cannot be opened gives an empty
// string and no error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class AppRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process share the path, so leftovers are removed before the folder is made.
        m_dir = fs::temp_directory_path() / ("velmora-app-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // The frame limit makes the game end by itself; extra options go last on the line.
    std::string game(const std::string& extra = "", int frames = 120) {
        return "velmora --headless --frames " + std::to_string(frames) + " --data-dir " + m_dir.string() + " " + extra;
    }
    std::string inspector(const std::string& what) { return "velmora-save --data-dir " + m_dir.string() + " " + what; }
    fs::path m_dir;
};

TEST_F(AppRunTest, TwoStartsKeepTheFirstLoginCountStartsAndHideKeyNames) {
    const RunResult first = run(game());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::smatch login;
    // The bracketed group captures the time stamp alone, so the second start can be searched for
    // exactly this value.
    ASSERT_TRUE(std::regex_search(first.output, login, std::regex(R"(Last_Login:(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d))")))
        << first.output;

    const RunResult second = run(game());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Last_Login:" + login[1].str()), std::string::npos) << second.output;

    const RunResult defaults = run(inspector("dump SaveData.es3"));
    ASSERT_EQ(defaults.exitCode, 0) << defaults.output;
    // Two, because the game has been started twice by now; this also shows that the start count
    // survives on disk from one process to the next.
    EXPECT_TRUE(std::regex_search(defaults.output, std::regex(R"("App_StartUp":\s*\{\s*"type":\s*"int",\s*"value":\s*2)")))
        << defaults.output;
    const RunResult player = run(inspector("dump ud/ply.es3"));
    ASSERT_EQ(player.exitCode, 0) << player.output;
    EXPECT_TRUE(std::regex_search(player.output, std::regex(R"("CharaID":\s*\{\s*"type":\s*"int",\s*"value":\s*0)")))
        << player.output;
    EXPECT_NE(player.output.find("Last_Login"), std::string::npos);

    // Looks at the raw files under ud only. The dump above prints these names in the clear, while
    // the stored bytes must not contain them.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir / "ud")) {
        const std::string bytes = readAll(entry.path());
        for (const char* key : {"CharaID", "Last_Login", "ply", "value", "int"})
            EXPECT_EQ(bytes.find(key), std::string::npos) << key << " in " << entry.path();
    }
}

TEST_F(AppRunTest, AFlippedByteIsNamedByCheckThenSetAsideAndRecreatedByTheGame) {
    ASSERT_EQ(run(game()).exitCode, 0);
    const fs::path ply = m_dir / "ud/ply.es3";
    std::string bytes = readAll(ply);
    // Flips a single bit near the end. The file keeps its length, so the damage can only be
    // noticed from the content.
    bytes[bytes.size() - 20] = static_cast<char>(bytes[bytes.size() - 20] ^ 0x04);
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before the inspector starts.
    std::ofstream(ply, std::ios::binary | std::ios::trunc) << bytes;

    const RunResult check = run(inspector("check"));
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.output.find("ud/ply.es3"), std::string::npos) << check.output;
    EXPECT_TRUE(fs::exists(ply)) << "checking changes nothing";

    const RunResult again = run(game());
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("ud/ply.es3 is damaged"), std::string::npos) << again.output;
    bool setAside = false;
    // rfind with position 0 tests for a prefix, which leaves the rest of the set-aside name open.
    for (const auto& entry : fs::directory_iterator(m_dir / "ud"))
        setAside |= entry.path().filename().string().rfind("ply.es3.damaged-", 0) == 0;
    EXPECT_TRUE(setAside);
    const RunResult player = run(inspector("dump ud/ply.es3"));
    EXPECT_TRUE(std::regex_search(player.output, std::regex(R"("CharaID":\s*\{\s*"type":\s*"int",\s*"value":\s*0)")))
        << player.output;
    // The set-aside copy is still in the folder, yet the check has to pass: it must not count as a
    // damaged save.
    EXPECT_EQ(run(inspector("check")).exitCode, 0);
}

TEST_F(AppRunTest, TheRemoteAnnouncementOpensTheGateOrIsIgnoredWhenBroken) {
    const fs::path config = m_dir / "announce.json";
    std::ofstream(config) << R"({"isNeedUpdate": "1", "latestVer": "1.9.0"})";
    // The broken announcements below get the same 200 frames and reach Scene_Start, so ending in
    // Scene_Init here comes from the prompt and not from a run that was too short.
    const RunResult prompted = run(game("--lang Japanese --remote-config " + config.string(), 200));
    ASSERT_EQ(prompted.exitCode, 0) << prompted.output;
    EXPECT_NE(prompted.output.find("IsNeedUpdate:True"), std::string::npos) << prompted.output;
    EXPECT_NE(prompted.output.find("frames in Scene_Init"), std::string::npos) << "the prompt holds the title";

    // In turn: a number where the version should be text, JSON that is cut off, a version with an
    // oversized part, and valid JSON that is a list instead of an object.
    const char* broken[] = {R"({"isNeedUpdate": "1", "latestVer": 12})", R"({"isNeedUpdate": "1")",
                            R"({"isNeedUpdate": "1", "latestVer": "1.9999.0"})", "[]"};
    for (const char* text : broken) {
        std::ofstream(config, std::ios::trunc) << text;
        const RunResult r = run(game("--lang Japanese --remote-config " + config.string(), 200));
        EXPECT_EQ(r.exitCode, 0) << text;
        // A broken file has to leave a message in the output, and the game must then go on as if
        // nothing had been announced.
        EXPECT_NE(r.output.find("Remote config:"), std::string::npos) << text;
        EXPECT_NE(r.output.find("frames in Scene_Start"), std::string::npos) << text << "\n" << r.output;
    }
}

// A first command on a machine without a screen: no display, no driver asked for. The game
// plays its school day through the player's controls, in a fresh folder of its own (the
// player's saves stay as they were, and a second day starts afresh), and ends by itself.
TEST_F(AppRunTest, WithoutAScreenTheGamePlaysASchoolDayInItsOwnFolderAndEnds) {
    // Empty values stand in for a machine without a display, and the two XDG folders keep the runs
    // inside the test's own directory.
    const std::vector<std::string> noScreen = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                               "XDG_DATA_HOME=" + m_dir.string(),
                                               "XDG_CONFIG_HOME=" + (m_dir / "config").string()};
    auto withoutScreen = [&](const std::string& commandLine) {
        return Velmora::testing::runProgram(commandLine, 120, noScreen);
    };
    // The player's own saves, from an ordinary run.
    ASSERT_EQ(withoutScreen("velmora --headless --frames 200 --autostart").exitCode, 0);
    const fs::path ownMedals = m_dir / "velmora/ud/mny.es3";
    const std::string before = readAll(ownMedals);
    // Two unreadable files would both read as empty and compare equal at the end, so the file must
    // have content here.
    ASSERT_FALSE(before.empty());

    // The second day expects 5000 medals at the entrance again although the first spent 3000,
    // which only works if the demo starts from a fresh folder.
    for (int day = 0; day < 2; ++day) {
        SCOPED_TRACE(day);
        const RunResult demo = withoutScreen("velmora");
        ASSERT_EQ(demo.exitCode, 0) << demo.output;
        const char* steps[] = {"no DISPLAY or WAYLAND_DISPLAY",
                               "Demo: the title screen is up; tapping Start",
                               "with 5000 medals; walking in through entrance A",
                               "Demo: through the doors and inside the school",
                               "tapping \"Pay to Lesson\"",
                               "Demo: booked a 30-minute lesson for 3000 medals",
                               "tapping the ride button",
                               "Demo: at the wheel of LessonCar_",
                               "Demo: driving, ",
                               "Demo: lesson passed: \"Pass the consecutive curve\"",
                               "Demo: the curves course is cleared",
                               "Demo: stopped, ",
                               "Demo: got out with the get-off button",
                               "Demo summary: the school day is done",
                               "  lessons passed: ",
                               "  missions done: ",
                               "velmora/headless-demo: SaveData.es3"};
        std::size_t at = 0;
        for (const char* step : steps) {
            // Each search begins where the last step was found, so a line that appears too early
            // does not count and the order is checked along with the presence.
            const std::size_t found = demo.output.find(step, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << demo.output;
            at = found;
        }
        std::smatch lessons;
        ASSERT_TRUE(std::regex_search(demo.output, lessons, std::regex(R"(lessons passed: (\d+) of 20)")));
        EXPECT_GE(std::stoi(lessons[1]), 5) << "boarding, the pedals, the curves course and getting out";
    }
    EXPECT_EQ(readAll(ownMedals), before) << "the demo never touches the player's saves";
    EXPECT_TRUE(fs::exists(m_dir / "velmora/headless-demo/ud/mny.es3"));
}

TEST_F(AppRunTest, BadCommandLinesFailWithAMessage) {
    // Covers a negative and a non-numeric frame count, an unknown flag, a language with shell
    // characters, a file given as the folder, a missing command, a folder that does not exist and
    // an argument that keys does not take.
    const std::string cases[] = {
        "velmora --frames -3 --headless",
        "velmora --frames lots --headless",
        "velmora --no-such-flag",
        "velmora --headless --lang 'ja;rm'",
        "velmora --headless --data-dir /etc/passwd",
        "velmora-save",
        "velmora-save --data-dir /nonexistent-velmora dump",
        "velmora-save keys ud/ply.es3",
    };
    for (const std::string& c : cases) {
        const RunResult r = run(c);
        EXPECT_NE(r.exitCode, 0) << c;
        EXPECT_FALSE(r.output.empty()) << c;
    }
    const RunResult help = run("velmora --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
}

TEST_F(AppRunTest, TheInspectorListsEveryKeyTheGameSavesWithItsFileTypeAndDefault) {
    const RunResult keys = run("velmora-save keys");
    ASSERT_EQ(keys.exitCode, 0) << keys.output;
    std::vector<std::string> lines;
    std::istringstream in(keys.output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    // One line for each described key plus the header. The list is taken from the table linked
    // into this test, so a key missing from the printout shows up in the count.
    ASSERT_EQ(lines.size(), Velmora::SaveKeys::Describe().size() + 1) << keys.output;
    EXPECT_EQ(lines[0], "file\tkey\ttype\tdefault");
    // The search compares whole lines, so file, key, type and default must all match, tabs
    // included.
    for (const char* row : {"ud/mny.es3\tmedal\tint\t5000", "ud/ply.es3\tDrivingCar_Name\tstring\tnull",
                            "SaveData.es3\t<car>_isDriving\tbool\tfalse", "preferences\tTipsDisplay\tint\t1"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << row << "\n" << keys.output;
}

TEST_F(AppRunTest, TheDebugFlagSwitchesOnTheStaffControls) {
    const RunResult debug = run(game("--debug", 5));
    ASSERT_EQ(debug.exitCode, 0) << debug.output;
    EXPECT_NE(debug.output.find("Debug mode: on"), std::string::npos) << debug.output;
    // The same run without the flag shows that the message depends on it.
    const RunResult plain = run(game("", 5));
    EXPECT_EQ(plain.output.find("Debug mode"), std::string::npos) << plain.output;
}

} // namespace
