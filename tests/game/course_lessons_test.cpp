// The course run protocol on the crank and curves courses (ready, start, clear, challenge,
// course-out, exit, resume after a restart, the lesson ending mid-run) and the speed,
// crossroads and overpass lessons, on the real game scene with a stand-in car body.
#include "game_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/lessons/Controller_Lesson_Crank.h"
#include "game/lessons/Controller_Lesson_Curves.h"
#include "game/lessons/Controller_Lesson_OverPass_Checker.h"
#include "game/lessons/Controller_Lesson_PassChecker.h"
#include "game/lessons/Controller_Lesson_SpeedChecker.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Controller_Player.h"

namespace Velmora {
namespace {

class CourseLessonsTest : public testing::GameFixture {
protected:
    // Reads the done column of the lesson's row. The crank test compares it before and after a
    // challenge to show that a repeat leaves the row untouched.
    std::string doneMark(const std::string& id) {
        const Manager_Lesson* l = Manager_Lesson::Instance();
        return l->LessonList[static_cast<std::size_t>(l->FindLessonNum(id))][2];
    }
};

using CrankGates = Controller_Lesson_Crank_Gates;

TEST_F(CourseLessonsTest, CrankFirstClearPaysTheLessonAndTurnsTheEntranceBlueThenChallengesPayTheRepeatReward) {
    boot();
    Scene_Game& game = enterGameScene();
    // The starter makes the checker ready only while a lesson is booked.
    bookLesson(game);
    auto* starter = Controller_Lesson_Crank_Starter::Instance();
    auto* checker = Controller_Lesson_Crank_Checker::Instance();
    ASSERT_TRUE(starter && checker);
    EXPECT_FALSE(checker->gameObject().activeSelf()) << "hidden at scene start";
    engine::GameObject* sign = engine().activeScene()->find("Crank_Sign_Mines");
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->activeSelf());

    // The start area reacts to the car leaving it, not entering it.
    starter->onTriggerExit(standInCar());
    EXPECT_TRUE(checker->gameObject().activeSelf());
    EXPECT_TRUE(checker->IsReady());
    EXPECT_EQ(plays("se14"), 1);
    EXPECT_FALSE(sign->activeSelf()) << "the crank's sign goes up with the start";

    enterGate<CrankGates>("Crank", "Gate0");
    enterGate<CrankGates>("Crank", "Gate0"); // a second pass of the start gate starts nothing
    EXPECT_EQ(events->count("Lesson_Crank_Start"), 1);
    EXPECT_TRUE(game.isCourse);
    EXPECT_FLOAT_EQ(game.CourseTime, 130.0f);
    EXPECT_TRUE(sign->activeSelf());

    // Back into the start area and out again mid-run: the run goes on, no new Ready.
    starter->onTriggerExit(standInCar());
    EXPECT_TRUE(checker->IsChecking());
    EXPECT_EQ(plays("se14"), 1);
    enterGate<CrankGates>("Crank", "Gate2");
    EXPECT_EQ(events->count("Lesson_Crank_Gate_2"), 1);
    // The later medal checks are relative to this: 6000 for the first clear, then 8000 more for
    // the challenge, 14000 in all.
    const int before = medal();
    enterGate<CrankGates>("Crank", "Gate_Goal"); // no other gate is needed
    EXPECT_EQ(medal(), before + 6000);
    EXPECT_TRUE(Manager_Lesson::Instance()->CheckDoneLesson("013"));
    EXPECT_FALSE(game.isCourse);
    EXPECT_FALSE(checker->IsChecking());
    EXPECT_TRUE(checker->gameObject().activeSelf()) << "stays shown and idle after a clear";
    EXPECT_FALSE(sign->activeSelf());
    auto* entrance = engine().activeScene()->find("Crank_Entrance")->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(entrance->material.color, starter->mColorBlue);
    const std::string mark = doneMark("013");

    // Again, as a challenge: the shorter clock and the repeat reward; the lesson is untouched.
    starter->onTriggerExit(standInCar());
    EXPECT_TRUE(checker->IsLessonDone());
    enterGate<CrankGates>("Crank", "Gate0");
    // 15 seconds less than the 130 of the first run, because the lesson is already done.
    EXPECT_FLOAT_EQ(game.CourseTime, 115.0f);
    enterGate<CrankGates>("Crank", "Gate_Goal");
    EXPECT_EQ(medal(), before + 6000 + 8000);
    EXPECT_EQ(doneMark("013"), mark);
    // Both counts cover the two runs together, so the challenge added neither a lesson reward nor
    // a second done event.
    EXPECT_EQ(events->count("Lesson_Reward"), 1);
    EXPECT_EQ(events->count("Done_Lesson_013"), 1);
}

// The start area shows the checker either way, but without a booked lesson it is not ready, so
// Gate0 starts no run and the goal has nothing to clear.
TEST_F(CourseLessonsTest, WithoutABookedLessonTheStartAreaShowsTheCheckerButNothingStarts) {
    boot();
    Scene_Game& game = enterGameScene();
    auto* checker = Controller_Lesson_Crank_Checker::Instance();
    Controller_Lesson_Crank_Starter::Instance()->onTriggerExit(standInCar());
    EXPECT_TRUE(checker->gameObject().activeSelf());
    EXPECT_FALSE(checker->IsReady());
    EXPECT_EQ(plays("se14"), 0);
    enterGate<CrankGates>("Crank", "Gate0");
    enterGate<CrankGates>("Crank", "Gate_Goal");
    EXPECT_FALSE(game.isCourse);
    EXPECT_FALSE(Manager_Lesson::Instance()->CheckDoneLesson("013"));
    EXPECT_EQ(events->count("Lesson_Crank_Start"), 0);
}

TEST_F(CourseLessonsTest, LeavingTheRoadWhileReadyDropsTheCheckerSilentlyAndTheStartAreaReadiesItAgain) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    auto* checker = Controller_Lesson_Curves_Checker::Instance();
    auto* road = engine().activeScene()->find("Curves_Road")->getComponent<Controller_Lesson_Curves_Road>();
    ASSERT_NE(road, nullptr);
    Controller_Lesson_Curves_Starter::Instance()->onTriggerExit(standInCar());
    EXPECT_TRUE(engine().activeScene()->find("Curves_Sign_Mines")->activeSelf())
        << "the curves' sign goes up when the checker is ready";
    // Two overlapping pieces: leaving one of them is still on the road.
    road->PieceEntered(standInCar());
    road->PieceEntered(standInCar());
    road->PieceLeft(standInCar());
    EXPECT_TRUE(checker->IsReady());
    road->PieceLeft(standInCar());
    EXPECT_FALSE(checker->IsReady());
    EXPECT_FALSE(checker->gameObject().activeSelf());
    // Leaving the road is reported as a course-out during a run, not while the checker is merely
    // ready.
    EXPECT_EQ(events->count("Lesson_Curves_CourseOut"), 0);

    Controller_Lesson_Curves_Starter::Instance()->onTriggerExit(standInCar());
    EXPECT_TRUE(checker->IsReady());
    EXPECT_EQ(plays("se14"), 2);
}

TEST_F(CourseLessonsTest, ACarLeftByThePlayerMidRunIsNoCourseOutAndTheClockEndsTheRun) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    auto* checker = Controller_Lesson_Crank_Checker::Instance();
    auto* road = engine().activeScene()->find("Crank_Road")->getComponent<Controller_Lesson_Crank_Road>();
    Controller_Lesson_Crank_Starter::Instance()->onTriggerExit(standInCar());
    // The car has to be on a piece first, so that leaving it below really takes the count to zero.
    road->PieceEntered(standInCar());
    enterGate<CrankGates>("Crank", "Gate0");
    standInCar().gameObject().setTag("RCC_Ride"); // the player got out; the parked car rolls off the road
    road->PieceLeft(standInCar());
    EXPECT_TRUE(checker->IsChecking());
    EXPECT_EQ(events->count("Lesson_Crank_CourseOut"), 0);
    // Leaves less than one frame on the clock, so the run times out without waiting for the full
    // course time.
    game.CourseTime = 0.01f;
    frames(2);
    EXPECT_FALSE(checker->IsChecking());
    EXPECT_FALSE(game.isCourse);
}

// Each way of ending must clear the same state: the scene's course flag, the checker, the warning
// sign and the two saved values. A saved value left behind would bring the run back at the next
// start.
TEST_F(CourseLessonsTest, TimeOutPositionResetAndTheLessonsEndEachEndARunThroughItsChecker) {
    struct Case {
        const char* name;
        void (*end)(Scene_Game&);
    };
    const Case cases[] = {
        {"time-out", [](Scene_Game& g) { g.CourseTime = 0.01f; }},
        {"position reset", [](Scene_Game& g) { g.Reset_PlayerPos(); }},
        {"lesson time up", [](Scene_Game& g) { g.LessonTime = 0.01f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene_Game& game = freshLesson();
        auto* checker = Controller_Lesson_Crank_Checker::Instance();
        Controller_Lesson_Crank_Starter::Instance()->onTriggerExit(standInCar());
        enterGate<CrankGates>("Crank", "Gate0");
        // Makes sure a run is under way; otherwise the checks below would pass without anything
        // having been ended.
        ASSERT_TRUE(game.isCourse);
        c.end(game);
        frames(3);
        // Only the lesson's own end goes through the result, which is closed before the state is
        // checked.
        if (std::string(c.name) == "lesson time up") game.Close_Result();
        EXPECT_FALSE(game.isCourse);
        EXPECT_FALSE(checker->IsChecking());
        EXPECT_FALSE(checker->gameObject().activeSelf());
        EXPECT_FALSE(engine().activeScene()->find("Crank_Sign_Mines")->activeSelf());
        EXPECT_EQ(store().load<bool>("isCourse", SaveData::Settings(SaveFile::Ply)), false);
        EXPECT_EQ(store().load<std::string>("curCourseName", SaveData::Settings(SaveFile::Ply)), "");
        EXPECT_EQ(events->count("Lesson_Crank_CourseOut"), 0) << "no jump-back";
        // The goal no longer pays anything.
        enterGate<CrankGates>("Crank", "Gate_Goal");
        EXPECT_FALSE(Manager_Lesson::Instance()->CheckDoneLesson("013"));
    }
}

TEST_F(CourseLessonsTest, ARestartDuringACurvesRunResumesItAndTheGoalClearsIt) {
    boot();
    {
        Scene_Game& game = enterGameScene();
        bookLesson(game);
        Controller_Lesson_Curves_Starter::Instance()->onTriggerExit(standInCar());
        enterGate<Controller_Lesson_Curves_Gates>("Curves", "Gate0");
        frames(30 * 60); // the save cycle keeps the clock
    }
    boot();
    Scene_Game& game = enterGameScene();
    auto* checker = Controller_Lesson_Curves_Checker::Instance();
    EXPECT_TRUE(game.isCourse);
    // The clock comes back from the last periodic save and not from the last frame, hence the wide
    // margin.
    EXPECT_NEAR(game.CourseTime, 40.0f, 2.5f);
    EXPECT_TRUE(checker->IsChecking());
    EXPECT_TRUE(checker->gameObject().activeSelf());
    EXPECT_TRUE(engine().activeScene()->find("Curves_Sign_Mines")->activeSelf());
    EXPECT_EQ(events->count("Lesson_Curves_Resume"), 1);
    const int before = medal();
    // The goal alone is enough: the resumed checker is already running, so Gate0 need not be
    // passed again.
    enterGate<Controller_Lesson_Curves_Gates>("Curves", "Gate_Goal");
    EXPECT_TRUE(Manager_Lesson::Instance()->CheckDoneLesson("014"));
    EXPECT_EQ(medal(), before + 6000);
    EXPECT_FALSE(game.isCourse);
}

TEST(JumpBackTest, DurationHeightAndTumbleByDistance) {
    struct Row {
        float d, seconds, height, tumble;
    };
    // The rows sit on and around the band edges. 10 still belongs to the first band and 10.5 to
    // the second, 50 to the second and 60 to the third, 100 to the third and 101 to the last.
    // Distance 0 takes no time but keeps the first band's height and tumble.
    const Row rows[] = {{0, 0, 10, -90},     {5, 1, 10, -90},       {10, 1, 10, -90},     {10.5f, 1.5f, 20, -180},
                        {50, 1.5f, 20, -180}, {60, 2, 30, -180},     {100, 2, 30, -180},   {101, 3, 40, -540}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.d);
        const JumpBack j = JumpBack::ForDistance(r.d);
        EXPECT_FLOAT_EQ(j.durationS, r.seconds);
        EXPECT_FLOAT_EQ(j.heightM, r.height);
        EXPECT_FLOAT_EQ(j.tumbleXDeg, r.tumble);
    }
}

TEST_F(CourseLessonsTest, SpeedLessonsPassStrictlyAboveTheirLimitOnePerFrameInOrder) {
    boot();
    enterGameScene();
    auto* speed = engine().activeScene()->find("SpeedChecker")->getComponent<Controller_Lesson_SpeedChecker>();
    ASSERT_NE(speed, nullptr);
    auto* lessons = Manager_Lesson::Instance();
    // Exactly 50 is not enough and 50.1 is; 100 and 100.1 repeat this for the next lesson.
    speed->SpeedCheck(50.0f);
    EXPECT_FALSE(lessons->CheckDoneLesson("005"));
    speed->SpeedCheck(50.1f);
    EXPECT_TRUE(lessons->CheckDoneLesson("005"));
    speed->SpeedCheck(100.0f);
    EXPECT_FALSE(lessons->CheckDoneLesson("006"));
    speed->SpeedCheck(100.1f);
    EXPECT_TRUE(lessons->CheckDoneLesson("006"));
    const int before = plays("se7");
    for (const char* id : {"007", "008", "009"}) {
        // 260 is above all three remaining limits, yet one call passes one lesson, so it takes
        // three calls to go through them in order.
        speed->SpeedCheck(260.0f);
        EXPECT_TRUE(lessons->CheckDoneLesson(id)) << id;
    }
    EXPECT_EQ(plays("se7"), before + 3) << "one sound per lesson";
    // The checker's object leaves the scene with the next frame, not inside the call that passed
    // the last lesson.
    frames(1);
    EXPECT_EQ(engine().activeScene()->find("SpeedChecker"), nullptr) << "gone with all five done";
}

TEST_F(CourseLessonsTest, TheCrossroadsPassesOnlyInACar) {
    boot();
    enterGameScene();
    engine::GameObject* cross = engine().activeScene()->find("Crossroads_Trigger");
    auto* pass = cross->getComponent<Controller_Lesson_PassChecker>();
    ASSERT_NE(pass, nullptr);
    // The same car leaves the same trigger both times; only the player's driving flag differs
    // between the two calls.
    Controller_Player::Instance()->isDriving = false;
    pass->onTriggerExit(standInCar());
    EXPECT_FALSE(Manager_Lesson::Instance()->CheckDoneLesson("010"));
    Controller_Player::Instance()->isDriving = true;
    pass->onTriggerExit(standInCar());
    EXPECT_TRUE(Manager_Lesson::Instance()->CheckDoneLesson("010"));
    // The trigger removes itself after the pass, and find() no longer sees it once a frame has
    // run.
    frames(1);
    EXPECT_EQ(engine().activeScene()->find("Crossroads_Trigger"), nullptr);
}

// A crossing may start at gate 0 or gate 4 and then has to run through to the other end.
TEST_F(CourseLessonsTest, TheOverpassNeedsItsFiveGatesInOrderFromEitherEnd) {
    struct Case {
        std::vector<int> gates;
        bool lesson;
        bool done;
        bool crossingAfter;
    };
    // In {0, 1, 3, 2} the step from 3 back to 2 ends the crossing. In {0, 1, 4} gate 4 is recorded
    // as the last gate, but the crossing goes on without passing the lesson and does not begin
    // anew from that end.
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, true, true, false},
        {{4, 3, 2, 1, 0}, true, true, false},
        {{0, 1, 3, 2}, true, false, false},     // back to gate 2 drops the crossing
        {{0, 1, 4}, true, false, true},         // an end gate mid-crossing counts, restarts nothing
        {{0, 1, 2, 3, 4}, false, false, false}, // no booked lesson, no crossing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.gates) + (c.lesson ? " in a lesson" : " no lesson"));
        // A lesson 011 done in an earlier case would otherwise still be stored and spoil the cases
        // that expect it open.
        wipe();
        boot();
        Scene_Game& game = enterGameScene();
        if (c.lesson) bookLesson(game);
        auto* checker = Controller_Lesson_OverPass_Checker::Instance();
        ASSERT_NE(checker, nullptr);
        engine::GameObject* gates = engine().activeScene()->find("OverPass_Gates");
        for (int g : c.gates)
            gates->findChild("Gate" + std::to_string(g))->getComponent<Controller_Lesson_OverPass_Gates>()->onTriggerEnter(standInCar());
        EXPECT_EQ(Manager_Lesson::Instance()->CheckDoneLesson("011"), c.done);
        // The checks below are about crossings that did not pass, so crossingAfter is not read for
        // the completed ones.
        if (c.done) continue;
        EXPECT_EQ(checker->IsChecking(), c.crossingAfter);
        if (c.gates == std::vector<int>{0, 1, 3, 2}) { // every gate cleared again
            // The overpass drops its crossing through a course-out reported under the name
            // "default".
            EXPECT_EQ(events->count("Lesson_default_CourseOut"), 1);
            for (int g = 0; g < 5; ++g)
                EXPECT_FALSE(gates->findChild("Gate" + std::to_string(g))->getComponent<Controller_Lesson_OverPass_Gates>()->isPassed);
        }
        if (c.crossingAfter) {
            // Shows that the end gate was taken in as part of the running crossing rather than
            // ignored.
            EXPECT_EQ(checker->LastGateNum(), 4);
        }
    }
}

} // namespace
} // namespace Velmora
