// The first lesson played from a fresh install by input alone: the shipped input script walks
// in through entrance A, books at the reception, boards by the ride button, drives, brakes,
// stops the lesson from the pause screen and climbs the stairs to the 2nd floor. The checks
// read only what the run leaves behind: its log, analytics.jsonl and the save files (through
// velmora-save, as a person would inspect them).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenario/saved_run.h"

namespace Velmora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class FirstLessonByInputTest : public testing::SavedRunTest {
protected:
    FirstLessonByInputTest() : SavedRunTest("first-lesson") {}
};

using testing::doneMarks;
using testing::rewardsOfDone;

TEST_F(FirstLessonByInputTest, WalksInBooksDrivesStopsTheLessonAndClimbsToTheSecondFloor) {
    const std::string script = std::string(VELMORA_SCENARIO_SCRIPTS_DIR) + "/first_lesson.input";
    // The script ends the run itself; the frame limit only guards against a hang.
    const testing::RunResult run =
        testing::runProgram("velmora --headless --frames 6000 --input " + script + args());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.output.find("Stopped after 6000 frames"), std::string::npos)
        << "the script never reached its end:\n"
        << run.output;

    // What happened, in the order a player did it.
    const std::vector<std::string> story = {
        "Btn_Start",       "Done_Mission_0011", "Show_Reception",   "Lesson_Start",      "Reception_JumpToPark",
        "Done_Mission_0001", "Done_Lesson_000", "Open_Pause",       "Lesson_Abort_Show", "Lesson_Abort_Done",
        "Done_Mission_0004"};
    const std::vector<json> log = events();
    const std::size_t next = testing::storyReached(log, story);
    ASSERT_EQ(next, story.size()) << "missing from analytics.jsonl in order: " << story[std::min(next, story.size() - 1)];
    json booked, lastMission;
    bool braked = false, accelerated = false;
    for (const json& e : log) {
        if (e["event"] == "Lesson_Start") booked = e["params"];
        if (e["event"] == "Done_Lesson_001") braked = true;
        if (e["event"] == "Done_Lesson_002") accelerated = true;
        if (e["event"].get<std::string>().rfind("Done_Mission_", 0) == 0) lastMission = e["params"];
    }
    EXPECT_EQ(booked["CarNum"], 0) << "the entry class";
    EXPECT_EQ(booked["medal"], 4000) << "5000 + the entrance's 2000 - the class's 3000";
    EXPECT_TRUE(braked && accelerated) << "the brake and the accelerator each pass their lesson";

    // The saves agree with the story.
    const json ply = dump("ud/ply.es3");
    const json missions = ply["MissionList"]["value"], lessons = ply["LessonList"]["value"];
    const auto missionDone = doneMarks(missions), lessonDone = doneMarks(lessons);
    for (const char* id : {"0001", "0004", "0011"}) EXPECT_TRUE(missionDone.at(id)) << id;
    for (const char* id : {"0002", "0003", "0005", "0006"}) EXPECT_FALSE(missionDone.at(id)) << id;
    for (const char* id : {"000", "001", "002", "004"}) EXPECT_TRUE(lessonDone.at(id)) << id;
    EXPECT_EQ(ply["isLesson"]["value"], false);
    EXPECT_TRUE(ply["DrivingCar_Name"]["value"].is_null()) << "no car in use";

    const int medal = dump("ud/mny.es3")["medal"]["value"].get<int>();
    EXPECT_EQ(medal, lastMission["medal"].get<int>());
    EXPECT_EQ(medal, 5000 - 3000 + rewardsOfDone(missions) + rewardsOfDone(lessons)) << "every medal accounted for";

    const json at = dump("ud/loc.es3")["player_pos"]["value"]["position"];
    EXPECT_NEAR(at[1].get<float>(), 53.6f, 0.2f) << "on the 2nd floor";
    EXPECT_GT(at[2].get<float>(), 160.0f) << "past the top of the stairs";
}

// The screen of a headless run is laid out at the window it would have had: the same tap
// starts the game at the default size, and one scaled with --window does at another.
TEST_F(FirstLessonByInputTest, HeadlessTapsLandWhereTheyWouldInTheWindow) {
    struct Case {
        const char* window;
        const char* tap;
        bool starts;
    };
    const Case cases[] = {
        {"", "1026 460", true},
        {" --window 1920x1080", "1539 690", true},
        {" --window 1920x1080", "1026 460", false}, // where Start is on a 1280x720 screen only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " tap " + c.tap);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const fs::path script = m_dir / "start.input";
        std::ofstream(script) << "0 wait Btn_Start_Continue\n30 tap " << c.tap << "\n90 quit\n";
        const testing::RunResult run =
            testing::runProgram("velmora --headless --frames 600 --input " + script.string() + c.window + args());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Scene: Scene_Game") != std::string::npos, c.starts) << run.output;
    }
}

} // namespace
} // namespace Velmora
