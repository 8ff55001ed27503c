// The height and gate courses on the real game scene with a stand-in car body: heights at
// their limits, gates in any order or strictly in order, once-only courses leaving the scene,
// the double loop paying every clear, the spring's shortcut, the consecutive canyon's
// challenge and debug start, and a waves run resumed after a restart.
#include "game_fixture.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_text.h"
#include "game/core/SaveData.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Controller_Lesson_Canyon.h"
#include "game/lessons/CourseBests.h"
#include "game/lessons/Controller_Lesson_CstCanyon.h"
#include "game/lessons/Controller_Lesson_DoubleLoop.h"
#include "game/lessons/Controller_Lesson_GoAround.h"
#include "game/lessons/Controller_Lesson_Mountain.h"
#include "game/lessons/Controller_Lesson_Spring.h"
#include "game/lessons/Controller_Lesson_Waves.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupCenter.h"

namespace Velmora {
namespace {

// Runs gate-course lessons on the real game scene by calling the trigger handlers of starters,
// gates and checkers directly. Leaving a starter's area makes the course's checker ready, gate 0
// turns that into a run, and the goal, the height limit, the clock, a wrong gate or the end of the
// lesson finishes it. Tests boot the engine and load the scene before they touch the course
// controllers, and they book a lesson before a run that is meant to count. Height limits and
// clocks take effect when frames are stepped, while trigger calls act at once.
class GateCoursesTest : public testing::GameFixture {
protected:
    // Above every course's height limit.
    GateCoursesTest() { standInCarAt = {0, 60, 0}; }
    // Moves the car straight up or down at x = z = 0 without stepping a frame, so no height check
    // sees it yet. It returns the collider so that the call can be passed directly to a trigger
    // handler.
    engine::Collider& place(float y) {
        standInCar().gameObject().transform().setPosition({0, y, 0});
        return standInCar();
    }
    // Drive off the start area and through gate 0.
    template <class Starter, class Gates> void startRun(const std::string& course, const char* gate0 = "Gate0") {
        // The order matters: the starter makes the checker ready, and gate 0 starts a run only
        // from that state.
        Starter::Instance()->onTriggerExit(standInCar());
        enterGate<Gates>(course, gate0);
    }
    // Tests of the height limits set this flag before they step frames, so that the car counts as
    // being driven.
    void driving() { Manager_Driving::Instance()->isDriving = true; }
    // One frame is enough for the running checker to compare the new height with its limit.
    void standAt(float y) {
        place(y);
        frames(1);
    }
};

using WavesGates = Controller_Lesson_Waves_Gates;
using CanyonGates = Controller_Lesson_Canyon_Gates;
using MountainGates = Controller_Lesson_Mountain_Gates;
using GoAroundGates = Controller_Lesson_GoAround_Gates;
using LoopGates = Controller_Lesson_DoubleLoop_Gates;
using SpringGates = Controller_Lesson_Spring_Gates;
using CstGates = Controller_Lesson_CstCanyon_Gates;

// Gates are taken as 0, 3, 1, goal, 2, goal. The first goal comes with gate 2 still missing and
// must neither pay nor end the run; the second finds all four passed.
TEST_F(GateCoursesTest, WavesNeedsEveryGateInAnyOrderThenLeavesTheSceneForGood) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    auto* checker = Controller_Lesson_Waves_Checker::Instance();
    ASSERT_NE(checker, nullptr);
    // The checker sits hidden in the scene until a run is prepared, yet Instance() still finds it.
    EXPECT_FALSE(checker->gameObject().activeSelf());
    startRun<Controller_Lesson_Waves_Starter, WavesGates>("Waves");
    ASSERT_TRUE(checker->IsChecking());
    EXPECT_FLOAT_EQ(game.CourseTime, 30.0f);
    EXPECT_EQ(checker->Gates.size(), 4u) << "gates 0 to 3, the goal apart";
    enterGate<WavesGates>("Waves", "Gate3");
    enterGate<WavesGates>("Waves", "Gate1");
    enterGate<WavesGates>("Waves", "Gate_Goal"); // gate 2 missed: the run goes on
    EXPECT_TRUE(checker->IsChecking());
    EXPECT_FALSE(lessonDone("015"));
    enterGate<WavesGates>("Waves", "Gate2");
    enterGate<WavesGates>("Waves", "Gate_Goal");
    EXPECT_TRUE(lessonDone("015"));
    EXPECT_FALSE(game.isCourse);
    EXPECT_EQ(events->count("Lesson_Waves_Finish"), 1);
    EXPECT_EQ(events->count("Lesson_Waves_Gate_2"), 1);
    // The finished course leaves the scene during the following frame, so the lookups come after
    // it. TryInstance is used because null is the expected answer here.
    frames(1);
    EXPECT_EQ(Controller_Lesson_Waves_Checker::TryInstance(), nullptr);
    EXPECT_EQ(Controller_Lesson_Waves_Starter::TryInstance(), nullptr);

    // Loading the scene afresh brings the course objects back at first; the saved mark for the
    // lesson then has them removed within the two frames.
    enterGameScene();
    frames(2);
    EXPECT_EQ(engine().activeScene()->find("Waves_Starter"), nullptr) << "gone at scene start";
    EXPECT_EQ(engine().activeScene()->find("Waves_Checker"), nullptr);
}

// The height each course must keep while running, at and around its limit.
TEST_F(GateCoursesTest, HeightsAtTheLimitEndTheRunAsEachCourseCounts) {
    // One height for one run. The rows come in pairs around a limit, the first staying in and the
    // second falling out.
    struct Case {
        const char* course;
        const char* gatePassed; // canyon: the last gate passed before the drop
        float y;
        bool out;
    };
    // The comparisons differ by course. Mountain still runs at exactly 52.0 and ends at 51.95, so
    // its limit is exclusive, while Waves already ends at exactly 52.0. Canyon's limit moves with
    // the last gate passed: 52 at the start, 62 after Gate2 and 51 after Gate4.
    const Case cases[] = {
        {"Mountain", nullptr, 52.0f, false}, {"Mountain", nullptr, 51.95f, true},
        {"Waves", nullptr, 52.05f, false},   {"Waves", nullptr, 52.0f, true},
        {"Canyon", nullptr, 52.5f, false},   {"Canyon", nullptr, 52.0f, true},
        {"Canyon", "Gate2", 62.5f, false},   {"Canyon", "Gate2", 62.0f, true},
        {"Canyon", "Gate4", 51.5f, false},   {"Canyon", "Gate4", 51.0f, true},
    };
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    driving();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.course) + " " + (c.gatePassed ? c.gatePassed : "-") + " " + std::to_string(c.y));
        const std::string course = c.course;
        GateCourseChecker* checker = nullptr;
        // A height of 60 lies above the starting limit of all three courses, so the run can begin
        // whatever height the case before left the car at.
        place(60.0f);
        if (course == "Mountain") {
            startRun<Controller_Lesson_Mountain_Starter, MountainGates>(course);
            checker = Controller_Lesson_Mountain_Checker::Instance();
        } else if (course == "Waves") {
            startRun<Controller_Lesson_Waves_Starter, WavesGates>(course);
            checker = Controller_Lesson_Waves_Checker::Instance();
        } else {
            startRun<Controller_Lesson_Canyon_Starter, CanyonGates>(course);
            // Gate2 and Gate4 are entered straight after Gate0, as Canyon takes its limit from the
            // gate passed last. After Gate2 the car at 60 is already below the new limit of 62, so
            // it has to be moved before the height is next checked.
            if (c.gatePassed) enterGate<CanyonGates>(course, c.gatePassed);
            checker = Controller_Lesson_Canyon_Checker::Instance();
        }
        // This also depends on the previous case having cleared its gates: a start gate still
        // marked as passed would not start another run.
        ASSERT_TRUE(checker->IsChecking());
        standAt(c.y);
        EXPECT_EQ(checker->IsChecking(), !c.out);
        if (c.out) {
            EXPECT_FALSE(checker->gameObject().activeSelf());
            EXPECT_FALSE(game.isCourse);
        } else {
            // A case that stays in leaves its run going, and the same checker is used again by
            // later cases. DoExit ends it without reporting a course-out, which the counts after
            // the loop rely on.
            checker->DoExit(); // ready for the next case
        }
    }
    // Two Mountain runs and two Waves runs took place, and one of each fell out, so a count of 1
    // shows that the runs ended by DoExit were not reported as course-outs.
    EXPECT_EQ(events->count("Lesson_Mountain_CourseOut"), 1);
    EXPECT_EQ(events->count("Lesson_Waves_CourseOut"), 1);
}

// The game scene's clock runs out on each timed course: the course's own checker ends the
// run (hidden, not running, its goal pays nothing), with "TimeOut" and no course-out.
TEST_F(GateCoursesTest, ATimeOutEndsEachTimedCourseThroughItsChecker) {
    // The checker is fetched through a function because it exists only once the case's scene is
    // loaded. The lambdas cast to the base type since a plain function pointer needs that exact
    // return type, and start is a std::function because its lambdas capture the fixture.
    struct Case {
        const char* course;
        const char* id;
        GateCourseChecker* (*checker)();
        std::function<void()> start;
    };
    const Case cases[] = {
        {"Mountain", "018", [] { return static_cast<GateCourseChecker*>(Controller_Lesson_Mountain_Checker::Instance()); },
         [this] { startRun<Controller_Lesson_Mountain_Starter, MountainGates>("Mountain"); }},
        {"Waves", "015", [] { return static_cast<GateCourseChecker*>(Controller_Lesson_Waves_Checker::Instance()); },
         [this] { startRun<Controller_Lesson_Waves_Starter, WavesGates>("Waves"); }},
        {"Spring", "017", [] { return static_cast<GateCourseChecker*>(Controller_Lesson_Spring_Checker::Instance()); },
         [this] { startRun<Controller_Lesson_Spring_Starter, SpringGates>("Spring"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.course);
        // Each course gets a lesson of its own, so a run ended by the clock cannot affect the next
        // case.
        Scene_Game& game = freshLesson();
        c.start();
        GateCourseChecker* checker = c.checker();
        ASSERT_TRUE(checker->IsChecking());
        // curCourseName holds the lesson id, such as "015" for Waves, and not the name used in
        // gate and event names.
        ASSERT_EQ(game.curCourseName, c.id);
        // A frame lasts about 1/60 s, or 0.017 s, so the first one already uses up the remaining
        // 0.01 s. The other two leave room for the ending to reach the checker.
        game.CourseTime = 0.01f;
        frames(3);
        EXPECT_FALSE(game.isCourse);
        EXPECT_FALSE(checker->IsChecking());
        EXPECT_FALSE(checker->gameObject().activeSelf());
        EXPECT_EQ(events->count("Lesson_" + std::string(c.course) + "_Exit"), 1);
        EXPECT_EQ(events->count("Lesson_" + std::string(c.course) + "_CourseOut"), 0);
        // The goal is entered after the run has ended, to show that it pays for a running course
        // and not merely for being touched.
        enterGate<CourseGate>(c.course, "Gate_Goal");
        EXPECT_FALSE(lessonDone(c.id)) << "the goal pays nothing after the time-out";
    }
}

// A lesson that ends mid-run, by its result or its abort, takes along the runs the scene keeps
// no record of: the car leaving the course on its way home and the next drive at the school
// bring no "Course Out", and the goal pays nothing without a lesson.
TEST_F(GateCoursesTest, ALessonsEndEndsTheRunsTheSceneKeepsNoRecordOf) {
    // byAbort picks the way the lesson ends, and the table gives two courses to each way, so both
    // paths are covered without running every pairing.
    struct Case {
        const char* course;
        GateCourseChecker* (*checker)();
        std::function<void()> start;
        bool byAbort;
    };
    const Case cases[] = {
        {"Canyon", [] { return static_cast<GateCourseChecker*>(Controller_Lesson_Canyon_Checker::Instance()); },
         [this] { startRun<Controller_Lesson_Canyon_Starter, CanyonGates>("Canyon"); }, true},
        {"GoAround", [] { return static_cast<GateCourseChecker*>(Controller_Lesson_GoAround_Checker::Instance()); },
         [this] { startRun<Controller_Lesson_GoAround_Starter, GoAroundGates>("GoAround"); }, false},
        {"DoubleLoop", [] { return static_cast<GateCourseChecker*>(Controller_Lesson_DoubleLoop_Checker::Instance()); },
         [this] { startRun<Controller_Lesson_DoubleLoop_Starter, LoopGates>("DoubleLoop"); }, true},
        {"CstCanyon", [] { return static_cast<GateCourseChecker*>(Controller_Lesson_CstCanyon_Checker::Instance()); },
         [this] { startRun<Controller_Lesson_CstCanyon_Starter, CstGates>("CstCanyon"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.course);
        Scene_Game& game = freshLesson();
        // Canyon has a height limit, so the car is put back up after the case before left it at
        // 50.3.
        place(60.0f);
        c.start();
        GateCourseChecker* checker = c.checker();
        ASSERT_TRUE(checker->IsChecking());
        if (c.byAbort) {
            // Showing and closing are separate steps on both paths, and the run is checked after
            // the closing step.
            game.Show_Abort();
            game.Close_Abort();
        } else {
            game.Finish_CarLesson();
            game.Close_Result();
        }
        EXPECT_FALSE(checker->IsChecking());
        EXPECT_FALSE(checker->gameObject().activeSelf());

        engine::UiText& popup = *Controller_UI_PopupCenter::Instance()->Popup_txt;
        // Ending the lesson may itself have shown a message. Emptying the text first means that
        // anything found below was written afterwards.
        popup.setText("");
        checker->onTriggerExit(standInCar()); // the car taken home leaves the course
        // 50.3 is below Canyon's lowest limit of 51, so a checker still running would report a
        // course-out within the next two frames. The driving flag is set as well, so the height
        // really is put to the test.
        place(50.3f);                         // and the next drive starts at the school
        driving();
        frames(2);
        EXPECT_EQ(popup.text, "");
        // The balance is compared rather than the lesson mark, because DoubleLoop pays again on
        // later clears and a wrong payment would not show in a mark.
        const int medals = medal();
        enterGate<CourseGate>(c.course, "Gate_Goal");
        EXPECT_EQ(medal(), medals);
    }
}

TEST_F(GateCoursesTest, AReadyMountainDropsItsReadyStateQuietlyBackOnTheGround) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    driving();
    auto* checker = Controller_Lesson_Mountain_Checker::Instance();
    // Leaving the start area without crossing Gate0 keeps the checker ready but not running, which
    // is the state under test.
    Controller_Lesson_Mountain_Starter::Instance()->onTriggerExit(place(54.5f));
    ASSERT_TRUE(checker->IsReady());
    // The ready state has a lower limit than the run: 51.2 would end a Mountain run, whose limit
    // is 52, but it keeps the course ready. At 50.6 the car is under 51 and counts as back on the
    // ground.
    standAt(51.2f);
    EXPECT_TRUE(checker->IsReady()) << "still above 51";
    standAt(50.6f);
    EXPECT_FALSE(checker->IsReady());
    EXPECT_FALSE(checker->gameObject().activeSelf());
    EXPECT_EQ(events->count("Lesson_Mountain_CourseOut"), 0);
    // Gate0 alone must do nothing now; the car would have to leave the start area again first.
    enterGate<MountainGates>("Mountain", "Gate0");
    EXPECT_FALSE(game.isCourse) << "no run without the ready state";
}

TEST_F(GateCoursesTest, CanyonStartGateCrossedWithoutALessonStaysPassedAndStartsNothingLater) {
    boot();
    Scene_Game& game = enterGameScene();
    auto* checker = Controller_Lesson_Canyon_Checker::Instance();
    // No lesson is booked yet, so the crossing starts no run, but the gate still records that it
    // was passed.
    Controller_Lesson_Canyon_Starter::Instance()->onTriggerExit(standInCar());
    enterGate<CanyonGates>("Canyon", "Gate0");
    EXPECT_FALSE(checker->IsChecking());
    EXPECT_TRUE(courseGate("Canyon", "Gate0")->getComponent<CanyonGates>()->isPassed);
    bookLesson(game);
    // The starter works and makes the checker ready, but Gate0 ignores a second crossing while it
    // is marked, so the run never begins.
    startRun<Controller_Lesson_Canyon_Starter, CanyonGates>("Canyon");
    EXPECT_TRUE(checker->IsReady());
    EXPECT_FALSE(checker->IsChecking()) << "the start gate is still marked passed";
}

TEST_F(GateCoursesTest, OuterCircuitEndsSilentlyOnAGateOutOfOrderAndClearsOnlyInOrder) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    auto* checker = Controller_Lesson_GoAround_Checker::Instance();
    // This course is strict about order, unlike Waves. Gates 0 and 1 are taken correctly, and
    // jumping to gate 3 then leaves out gate 2.
    startRun<Controller_Lesson_GoAround_Starter, GoAroundGates>("GoAround");
    ASSERT_TRUE(checker->IsChecking());
    EXPECT_FALSE(game.isCourse) << "no timed run";
    enterGate<GoAroundGates>("GoAround", "Gate1");
    // The sound count is taken after the correct gate, so the comparison below covers the wrong
    // gate alone and shows that it stays silent.
    const int tapsBefore = plays("se0");
    enterGate<GoAroundGates>("GoAround", "Gate3");
    EXPECT_FALSE(checker->IsChecking());
    EXPECT_FALSE(checker->gameObject().activeSelf());
    EXPECT_FALSE(courseGate("GoAround", "Gate1")->getComponent<GoAroundGates>()->isPassed) << "gates cleared";
    // The run's events use "default" as the course name, while the gate events carry "GoAround",
    // so the two are looked up under different names.
    EXPECT_EQ(events->count("Lesson_default_CourseOut"), 1);
    EXPECT_EQ(events->count("Lesson_GoAround_Gate_3"), 1) << "the gate event still goes out";
    EXPECT_EQ(plays("se0"), tapsBefore);
    enterGate<GoAroundGates>("GoAround", "Gate0");
    EXPECT_FALSE(checker->IsChecking()) << "a new run needs the start area first";

    // The full sequence from the start area works because the failed run cleared its gate marks; a
    // mark left on Gate0 would have blocked this start.
    startRun<Controller_Lesson_GoAround_Starter, GoAroundGates>("GoAround");
    for (const char* g : {"Gate1", "Gate2", "Gate3", "Gate_Goal"}) enterGate<GoAroundGates>("GoAround", g);
    EXPECT_TRUE(lessonDone("012"));
    EXPECT_EQ(events->count("Lesson_default_Finish"), 1);
    frames(1);
    EXPECT_EQ(Controller_Lesson_GoAround_Checker::TryInstance(), nullptr);
}

TEST_F(GateCoursesTest, DoubleLoopIsAlwaysAChallengePaysEveryClearAndEndsWhenTheCarLeavesItsVolume) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    auto* checker = Controller_Lesson_DoubleLoop_Checker::Instance();
    // Payments are measured from the starting balance, so the test does not depend on what the
    // fixture puts there.
    const int start = medal();
    // The second lap runs on the same checker, which works only if a clear resets the gates and
    // leaves the course in the scene. Both laps pay the full 15000, giving 30000 in total.
    for (int run = 0; run < 2; ++run) {
        Controller_Lesson_DoubleLoop_Starter::Instance()->onTriggerExit(standInCar());
        EXPECT_TRUE(checker->IsLessonDone()) << "challenge wording from the first run";
        for (const char* g : {"Gate0", "Gate1", "Gate2", "Gate_Goal"}) enterGate<LoopGates>("DoubleLoop", g);
        EXPECT_FALSE(checker->IsChecking());
    }
    EXPECT_EQ(medal(), start + 2 * 15000);
    EXPECT_TRUE(checker->gameObject().activeSelf()) << "stays for the next run";

    startRun<Controller_Lesson_DoubleLoop_Starter, LoopGates>("DoubleLoop");
    enterGate<LoopGates>("DoubleLoop", "Gate1");
    // Here the checker's own trigger volume marks the edge of the course, so leaving it in mid-run
    // ends the run.
    checker->onTriggerExit(standInCar());
    EXPECT_FALSE(checker->IsChecking());
    EXPECT_FALSE(checker->gameObject().activeSelf());
    // A single course-out for three runs shows that the two clears were not reported as one.
    EXPECT_EQ(events->count("Lesson_DoubleLoop_CourseOut"), 1);
    (void)game;
}

TEST_F(GateCoursesTest, SpringFirstClearRemovesTheCourseAndItsShortcutThrowsTheCarToTheGoal) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    // The lookup finds hidden objects too, so the shortcut can be held before it is shown.
    engine::GameObject* skipper = engine().activeScene()->find("Spring_Skipper");
    ASSERT_NE(skipper, nullptr);
    EXPECT_FALSE(skipper->activeSelf()) << "hidden until the course is passed";
    startRun<Controller_Lesson_Spring_Starter, SpringGates>("Spring");
    EXPECT_FLOAT_EQ(game.CourseTime, 140.0f);
    // The goal comes right after Gate0, so this course can be cleared without passing further
    // gates.
    enterGate<SpringGates>("Spring", "Gate_Goal");
    EXPECT_TRUE(lessonDone("017"));
    EXPECT_TRUE(skipper->activeSelf());
    frames(1);
    EXPECT_EQ(Controller_Lesson_Spring_Checker::TryInstance(), nullptr);
    EXPECT_EQ(Controller_Lesson_Spring_Starter::TryInstance(), nullptr);

    auto* jump = skipper->getComponent<Controller_Lesson_Spring_Skipper>();
    ASSERT_NE(jump->Goal, nullptr);
    jump->onTriggerEnter(place(56.0f));
    EXPECT_EQ(plays("se16"), 1);
    // 150 frames are about 2.5 s, and with the next 160 the throw has had a little over 5 s.
    // PlayerCar is set while the shortcut carries the car and goes back to null once it lets go.
    frames(150);
    EXPECT_NE(jump->PlayerCar, nullptr) << "still in the air half way";
    frames(160);
    EXPECT_EQ(jump->PlayerCar, nullptr);
    // Multiplying by (1, 0, 1) drops the height, so the landing is judged by its distance on the
    // ground alone.
    EXPECT_LT(glm::distance(standInCar().gameObject().transform().position() * glm::vec3(1, 0, 1),
                            jump->Goal->transform().position() * glm::vec3(1, 0, 1)),
              0.1f);

    enterGameScene();
    frames(2);
    EXPECT_TRUE(engine().activeScene()->find("Spring_Skipper")->activeSelf()) << "shown at every later start";
}

TEST_F(GateCoursesTest, ConsecutiveCanyonHasNoClockPaysTheRepeatRewardAndRunsFromItsDebugStart) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    auto* checker = Controller_Lesson_CstCanyon_Checker::Instance();
    startRun<Controller_Lesson_CstCanyon_Starter, CstGates>("CstCanyon");
    ASSERT_TRUE(checker->IsChecking());
    EXPECT_FALSE(game.isCourse);
    EXPECT_EQ(game.curCourseName, "019");
    // Timed courses end through this call. As isCourse is false here, the scene's exit must leave
    // the checker running.
    game.DoExit_Course(false);
    EXPECT_TRUE(checker->IsChecking()) << "the scene's course exit does not end it";
    enterGate<CstGates>("CstCanyon", "Gate_Goal");
    EXPECT_TRUE(lessonDone("019"));
    auto* entrance = engine().activeScene()->find("CstCanyon_Entrance")->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(entrance->material.color, Controller_Lesson_CstCanyon_Starter::Instance()->mColorBlue);

    // The first clear has already changed the balance. Setting it to 1000 makes the repeat reward
    // exact: 1000 + 20000 = 21000.
    store().save<std::int32_t>("medal", 1000, SaveData::Settings(SaveFile::Mny));
    Manager_Driving* driving = Manager_Driving::Instance();
    // Swaps the two starters, so that one is hidden and the other shown; both can be found by name
    // either way.
    driving->SwitchCstCanyon();
    engine::GameObject* normal = engine().activeScene()->find("CstCanyon_Starter");
    engine::GameObject* debug = engine().activeScene()->find("CstCanyon_Starter_Debug");
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(normal->activeSelf());
    EXPECT_TRUE(debug->activeSelf());
    // The debug starter is taken from its own object, as startRun would go through Instance() and
    // not name which of the two starters is meant.
    debug->getComponent<Controller_Lesson_CstCanyon_Starter>()->onTriggerExit(standInCar());
    enterGate<CstGates>("CstCanyon", "Gate0_Debug");
    ASSERT_TRUE(checker->IsChecking());
    enterGate<CstGates>("CstCanyon", "Gate_Goal");
    EXPECT_EQ(medal(), 21000);
    // Two clears but one reward event: the first clear counts as a lesson done, and the repeat
    // alone is reported this way.
    EXPECT_EQ(events->count("Lesson_Reward"), 1);
}

TEST_F(GateCoursesTest, AWavesRunSurvivesARestartAndItsGatesMustBePassedAgain) {
    boot();
    {
        Scene_Game& game = enterGameScene();
        bookLesson(game);
        startRun<Controller_Lesson_Waves_Starter, WavesGates>("Waves");
        enterGate<WavesGates>("Waves", "Gate1");
        // 600 frames are about 10 s, which takes the clock from 30 to about 20 and leaves time for
        // it to be saved along the way.
        frames(10 * 60); // the save cycle keeps the clock
        ASSERT_TRUE(game.isCourse);
    }
    // The reference to the first scene ends with the block above, since booting again replaces the
    // engine that owned it.
    boot();
    Scene_Game& again = enterGameScene();
    EXPECT_TRUE(again.isCourse);
    // The clock resumes from its last saved value, which can be somewhat older than the moment of
    // the restart, hence the wide tolerance.
    EXPECT_NEAR(again.CourseTime, 20.0f, 2.5f);
    auto* checker = Controller_Lesson_Waves_Checker::Instance();
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->IsChecking());
    EXPECT_TRUE(checker->gameObject().activeSelf());
    // Gate0 counts as passed because the resumed run is already under way, but Gate1's mark is not
    // restored and has to be earned again.
    EXPECT_TRUE(courseGate("Waves", "Gate0")->getComponent<WavesGates>()->isPassed);
    EXPECT_FALSE(courseGate("Waves", "Gate1")->getComponent<WavesGates>()->isPassed);
    EXPECT_EQ(events->count("Lesson_Waves_Resume"), 1);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// Best times: none on a save from before they were kept; a first clear sets one, a slower
// clear keeps it, a faster one improves it; each course has its own key in the ply file.
TEST_F(GateCoursesTest, EachCourseKeepsItsBestClearTimeInItsOwnKey) {
    boot();
    Scene_Game& game = enterGameScene();
    bookLesson(game);
    EXPECT_FALSE(CourseBests::Load("020").has_value()) << "no best yet";
    // The time on the way is spent between Gate0 and Gate1 and the other gates follow at once, so
    // the clear time is about framesOnTheWay / 60 seconds. This course suits repeated laps because
    // it stays in the scene after a clear.
    auto lap = [&](int framesOnTheWay) {
        Controller_Lesson_DoubleLoop_Starter::Instance()->onTriggerExit(standInCar());
        enterGate<LoopGates>("DoubleLoop", "Gate0");
        frames(framesOnTheWay);
        for (const char* g : {"Gate1", "Gate2", "Gate_Goal"}) enterGate<LoopGates>("DoubleLoop", g);
    };
    lap(600);
    ASSERT_TRUE(CourseBests::Load("020").has_value());
    EXPECT_NEAR(*CourseBests::Load("020"), 10.0f, 0.1f);
    // 900 frames make about 15 s, slower than the stored 10 s; the 300 of the last lap make about
    // 5 s and replace it.
    lap(900);
    EXPECT_NEAR(*CourseBests::Load("020"), 10.0f, 0.1f) << "a slower clear keeps the best";
    lap(300);
    EXPECT_NEAR(*CourseBests::Load("020"), 5.0f, 0.1f);
    EXPECT_TRUE(store().tryLoad<float>("CourseBest_020", SaveData::Settings(SaveFile::Ply)).has_value());
    EXPECT_FALSE(CourseBests::Load("018").has_value()) << "other courses untouched";
    // Minutes are not padded, seconds take two digits and tenths one: 83.44 is 1 minute and 23.44
    // seconds, shown as 1:23.4.
    EXPECT_EQ(CourseBests::Format(83.44f), "1:23.4");
    EXPECT_EQ(CourseBests::Format(5.0f), "0:05.0");
}

} // namespace
} // namespace Velmora
