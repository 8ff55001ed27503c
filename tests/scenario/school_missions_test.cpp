// The school's missions on foot, played from a fresh install by `velmora --autoplay school`:
// Start tapped on the title, the offered driving controls taken with a tap, then one walk by
// the pad stick alone past the notice boards and a plant, through entrances A and B and both
// classroom doors that open, up both stairs, against the locked 3rd-floor classroom door,
// out of both exits and onto the guard-house roof. The checks read only what the run leaves
// behind: its log (with the sound effects it played), analytics.jsonl and the save files.
#include <string>
#include <vector>

#include "scenario/saved_run.h"

namespace Velmora {
namespace {

using nlohmann::json;

class SchoolMissionsTest : public testing::SavedRunTest {
protected:
    SchoolMissionsTest() : SavedRunTest("school-missions") {}
};

int doneMissionEvents(const std::vector<json>& log) {
    int n = 0;
    for (const json& e : log) n += e["event"].get<std::string>().rfind("Done_Mission_", 0) == 0;
    return n;
}

TEST_F(SchoolMissionsTest, OneWalkByTheStickEarnsEveryDoorStairsExitBoardPlantAndTheGuardHouseRoof) {
    const testing::RunResult run = testing::runProgram("velmora --headless --log-sounds --autoplay school" + args());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"autoplay: tapping Start", "autoplay: taking the driving controls the first start offers",
                             "autoplay: school cleared in", "autoplay: done, 1 of 1 cleared"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

    // The locked 3rd-floor classroom: walked into, it beeps and keeps the player out. Nothing
    // on the way up beeps, nor walking on along the corridor past it, twice, to and from the exit.
    const std::size_t upstairs = run.output.find("autoplay: school: up to the 3rd floor, missions 0005 done");
    const std::size_t shut = run.output.find("autoplay: school: the locked 3rd-floor classroom, the door stays shut");
    const std::size_t beep = run.output.find("Sound effect: Locked");
    ASSERT_NE(upstairs, std::string::npos) << run.output;
    ASSERT_NE(shut, std::string::npos) << run.output;
    EXPECT_GT(beep, upstairs) << run.output;
    EXPECT_LT(beep, shut) << run.output;
    EXPECT_EQ(run.output.find("Sound effect: Locked", beep + 1), std::string::npos) << run.output;

    // Each mission once, in the order the walk reaches it.
    const std::vector<std::string> walked = {"0018", "0019", "0006", "0011", "0002", "0003",
                                             "0004", "0005", "0010", "0013", "0009", "0020"};
    std::vector<std::string> story = {"Btn_Start", "FirstStart_ControlDriveMode"};
    for (const std::string& id : walked) story.push_back("Done_Mission_" + id);
    const std::vector<json> log = events();
    const std::size_t reached = testing::storyReached(log, story);
    ASSERT_EQ(reached, story.size()) << "missing from analytics.jsonl in order: " << story[std::min(reached, story.size() - 1)];
    EXPECT_EQ(doneMissionEvents(log), static_cast<int>(walked.size())) << "nothing else, nothing twice";

    // The saves agree: those missions done, the pause-screen, desk and talking ones not, and
    // every medal accounted for.
    const json missions = dump("ud/ply.es3")["MissionList"]["value"];
    const auto done = testing::doneMarks(missions);
    for (const std::string& id : walked) EXPECT_TRUE(done.at(id)) << id;
    for (const char* id : {"0000", "0001", "0021", "0026", "0031"}) EXPECT_FALSE(done.at(id)) << id;
    const int medal = dump("ud/mny.es3")["medal"]["value"].get<int>();
    EXPECT_EQ(medal, 5000 + testing::rewardsOfDone(missions));

    const json at = dump("ud/loc.es3")["player_pos"]["value"]["position"];
    EXPECT_NEAR(at[1].get<float>(), 53.0f, 0.2f) << "up on the guard-house roof";
    EXPECT_NEAR(at[2].get<float>(), 101.0f, 1.5f);

    // A second run finds nothing left to earn and pays nothing.
    const testing::RunResult again = testing::runProgram("velmora --headless --autoplay school" + args());
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("autoplay: school cleared in 0.0 s (done before this run)"), std::string::npos)
        << again.output;
    EXPECT_EQ(dump("ud/mny.es3")["medal"]["value"].get<int>(), medal);
    EXPECT_EQ(doneMissionEvents(events()), static_cast<int>(walked.size()));
}

} // namespace
} // namespace Velmora
