// `velmora --autoplay` as a player's program run: from a fresh data folder the autopilot
// books, boards and clears the speed, crossroads, overpass, crank and curves lessons, and
// the save file has them done; a second run clears the two courses again as challenges,
// which pay their repeat rewards.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

#include "scenario/run_program.h"

namespace fs = std::filesystem;

namespace {

using Velmora::testing::runProgram;

class AutoplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("velmora-autoplay-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string dump(const std::string& file) {
        return runProgram("velmora-save --data-dir " + m_dir.string() + " dump " + file).output;
    }
    // The done mark of a lesson row in the saved lesson table.
    std::string doneMark(const std::string& ply, const std::string& id) {
        std::smatch m;
        const std::regex row("\"" + id + "\",\\s*\"1\",\\s*\"([^\"]*)\"");
        return std::regex_search(ply, m, row) ? m[1].str() : std::string("(no row)");
    }
    int medal() {
        std::smatch m;
        const std::string mny = dump("ud/mny.es3");
        return std::regex_search(mny, m, std::regex("\"value\":\\s*(-?[0-9]+)")) ? std::stoi(m[1]) : -1;
    }

    fs::path m_dir;
};

// The height and gate courses in the entry class from a fresh install; the double loop in the
// sports class it needs, with the mountain cleared again as a challenge on the same run.
TEST_F(AutoplayRunTest, TheAutopilotClearsEveryHeightAndGateCourse) {
    const std::string ids[] = {"012", "015", "016", "017", "018", "019"};
    const auto first =
        runProgram("velmora --headless --autoplay 012,015,016,017,018,019 --debug --data-dir " + m_dir.string());
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("booked a lesson with the entry class car"), std::string::npos) << first.output;
    for (const std::string& id : ids)
        EXPECT_TRUE(std::regex_search(first.output, std::regex("autoplay: " + id + " cleared in [0-9.]+ s")))
            << id << "\n" << first.output;
    const std::string ply = dump("ud/ply.es3");
    for (const std::string& id : ids) EXPECT_NE(doneMark(ply, id), "init") << id;

    fs::remove_all(m_dir);
    const auto loop = runProgram("velmora --headless --autoplay loop,018 --debug --data-dir " + m_dir.string());
    EXPECT_EQ(loop.exitCode, 0) << loop.output;
    EXPECT_NE(loop.output.find("booked a lesson with the sports class car"), std::string::npos) << loop.output;
    EXPECT_TRUE(std::regex_search(loop.output, std::regex("autoplay: loop cleared in [0-9.]+ s"))) << loop.output;
}

// The whole school by driving: every lesson, more lesson time taken on the result screen when
// it runs out, then out of the car, the lesson stopped and the provisional licence taken.
TEST_F(AutoplayRunTest, AllOnAFreshInstallEarnsEveryLessonAndTheProvisionalLicence) {
    const auto run = runProgram("velmora --headless --autoplay all --debug --data-dir " + m_dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("taking more time on the result screen"), std::string::npos) << run.output;
    // Played by taps from the title on; the sports class's 10000 is 5000 short on a fresh
    // install, one "+5000" on the pause screen; the extra time is paid from what play earned.
    EXPECT_NE(run.output.find("autoplay: tapping Start"), std::string::npos) << run.output;
    std::size_t gifts = 0;
    for (std::size_t at = run.output.find("tapped the debug gift"); at != std::string::npos;
         at = run.output.find("tapped the debug gift", at + 1))
        ++gifts;
    EXPECT_EQ(gifts, 1u) << run.output;
    EXPECT_NE(run.output.find("autoplay: licence cleared in"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("licence screen shown, mission 0015 done"), std::string::npos) << run.output;
    const std::string ply = dump("ud/ply.es3");
    for (int i = 0; i < 20; ++i) {
        char id[4];
        std::snprintf(id, sizeof id, "%03d", i);
        EXPECT_NE(doneMark(ply, id), "init") << id;
    }
    EXPECT_TRUE(std::regex_search(ply, std::regex("\"LicenseLevel\"[^}]*\"value\":\\s*1\\b"))) << ply;
}

TEST_F(AutoplayRunTest, AFreshInstallClearsEveryListedLessonAndASecondRunPaysTheChallenges) {
    const std::string ids[] = {"005", "006", "007", "008", "009", "010", "011", "013", "014"};
    const auto first = runProgram("velmora --headless --autoplay 005,006,007,008,009,010,011,013,014 --debug --data-dir " +
                                  m_dir.string());
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("autoplay: at the reception"), std::string::npos) << "walked in to book";
    for (const std::string& id : ids)
        EXPECT_TRUE(std::regex_search(first.output, std::regex("autoplay: " + id + " cleared in [0-9.]+ s")))
            << id << "\n" << first.output;
    EXPECT_EQ(first.output.find("failed"), std::string::npos);
    const std::string ply = dump("ud/ply.es3");
    for (const std::string& id : ids) EXPECT_NE(doneMark(ply, id), "init") << id;
    EXPECT_EQ(doneMark(ply, "012"), "init");

    const int before = medal();
    const auto second = runProgram("velmora --headless --autoplay 013,014 --data-dir " + m_dir.string());
    EXPECT_EQ(second.exitCode, 0) << second.output;
    // The first run's lesson is still booked and its car still driven: no new booking, and
    // 8000 for each course cleared again.
    EXPECT_NE(second.output.find("autoplay: a lesson is already booked"), std::string::npos) << second.output;
    EXPECT_EQ(medal(), before + 8000 + 8000) << second.output;
    EXPECT_EQ(doneMark(dump("ud/ply.es3"), "013"), doneMark(ply, "013")) << "the lesson is not paid twice";
}

TEST_F(AutoplayRunTest, PeopleTalksToAllThirteenOnFootAndASecondRunHasNothingLeft) {
    const auto run = runProgram("velmora --headless --autoplay people --data-dir " + m_dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("autoplay: people cleared in [0-9.]+ s"))) << run.output;
    const std::string ply = dump("ud/ply.es3");
    for (int id = 21; id <= 33; ++id) {
        std::smatch m;
        const std::regex row("\"00" + std::to_string(id) + "\",\\s*\"1\",\\s*\"([^\"]*)\"");
        ASSERT_TRUE(std::regex_search(ply, m, row)) << id;
        EXPECT_NE(m[1].str(), "init") << "mission 00" << id << " is done";
    }
    const int earned = medal();
    const auto again = runProgram("velmora --headless --autoplay people --data-dir " + m_dir.string());
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("autoplay: people cleared in 0.0 s (done before this run)"), std::string::npos)
        << again.output;
    EXPECT_EQ(medal(), earned);
}

// The medium car stands straight ahead of where the desk sends the player: the walk goes round
// to its door instead of into its bumper.
TEST_F(AutoplayRunTest, AMediumClassItemAloneWalksRoundToTheCarsDoor) {
    const auto run = runProgram("velmora --headless --autoplay 007 --debug --data-dir " + m_dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: booked a lesson with the medium class car"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("autoplay: 007 cleared in"), std::string::npos) << run.output;
}

TEST_F(AutoplayRunTest, AnUnknownItemFailsTheRun) {
    const auto run = runProgram("velmora --headless --autoplay 099 --data-dir " + m_dir.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("autoplay: 099 failed: no autoplay for this ID"), std::string::npos) << run.output;
}

} // namespace
