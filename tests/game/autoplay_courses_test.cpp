// The autopilot on the crank course from a fresh install: it books, walks to the car,
// boards, clears the course (the lesson pays) and clears it again (the challenge pays the
// repeat reward); then a line that runs off the road ends the run with the jump-back.
#include "game_fixture.h"

#include "content/autoplay/autoplay_director.h"
#include "content/autoplay/autoplay_routine.h"
#include "content/autoplay/drive_routine.h"
#include "engine/core/game_object.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Controller_Lesson_Crank.h"
#include "game/lessons/Controller_Lesson_Spring.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "kit/vehicle/car.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {
namespace {

using content::autoplay::AutoplayDirector;
using content::autoplay::DriveLine;
using content::autoplay::DriveRoutine;
using content::autoplay::RoutineStatus;

class AutoplayCoursesTest : public testing::GameFixture {
protected:
    // Frames with the director fed before each tick and stepping after it, as the app runs it.
    bool play(AutoplayDirector& director, int maxFrames) {
        for (int i = 0; i < maxFrames && !director.finished(); ++i)
            frame([&](engine::Engine& e) { director.beforeTick(e); }, [&](engine::Engine& e) { director.step(e); });
        return director.finished();
    }
};

TEST_F(AutoplayCoursesTest, TheAutopilotClearsTheCrankAndItsChallengeAndARunOffTheRoadIsThrownBack) {
    boot();
    enterGameScene(0);
    AutoplayDirector director("013,013", false);
    ASSERT_TRUE(play(director, 60 * 600));
    EXPECT_EQ(director.failures(), 0);
    EXPECT_EQ(director.exitCode(), 0);
    EXPECT_TRUE(Manager_Lesson::Instance()->CheckDoneLesson("013"));
    // The first clear pays the lesson, the challenge the repeat reward.
    ASSERT_EQ(events->count("Done_Lesson_013"), 1);
    ASSERT_EQ(events->count("Lesson_Reward"), 1);
    const int afterLesson = std::get<int>(events->find("Done_Lesson_013")->params.at("medal"));
    EXPECT_EQ(std::get<int>(events->find("Lesson_Reward")->params.at("medal")), afterLesson + 8000);
    EXPECT_EQ(medal(), afterLesson + 8000);

    // Straight on at the first corner, off the road onto the grass.
    auto offRoad = [](glm::vec3 car, glm::vec3 fwd) {
        DriveLine line;
        line.points = {{car, 15},           {car + fwd * 6.0f, 15},      {{0, 50, 68}, 40},
                       {{-200, 50, 68}, 40}, {{-222, 50, 66}, 25},        {{-230, 50, 56}, 20},
                       {{-230, 50, 40}, 25}, {{-230, 50, 15}, 30},        {{-230, 50, -10}, 30}};
        line.points = content::autoplay::rounded(line.points, 6.0f);
        return line;
    };
    DriveRoutine run(offRoad, nullptr, false);
    run.begin(engine());
    Manager_Driving* driving = Manager_Driving::Instance();
    auto* checker = Controller_Lesson_Crank_Checker::Instance();
    const int before = medal();
    bool thrown = false;
    for (int i = 0; i < 60 * 120 && !thrown; ++i) {
        frames(1);
        ASSERT_EQ(run.step(engine(), 1.0f / 60.0f), RoutineStatus::Running);
        thrown = events->count("Lesson_Crank_CourseOut") > 0;
    }
    run.end(engine());
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(driving->CarCC->isKinematic()) << "in the air";
    EXPECT_FALSE(Scene_Game::Instance()->isCourse);
    EXPECT_NE(engine().activeScene()->find("WFXMR_ExplosiveSmoke Big"), nullptr);
    frames(60 * 3);
    const glm::vec3 start = engine().activeScene()->find("Crank_StartPoint")->transform().position();
    const engine::Pose pose = driving->CarCC->car()->pose();
    EXPECT_LT(glm::distance(glm::vec2(pose.position.x, pose.position.z), glm::vec2(start.x, start.z)), 1.5f);
    EXPECT_GT((pose.rotation * glm::vec3(0, 1, 0)).y, 0.95f) << "lands on its wheels";
    EXPECT_FALSE(driving->CarCC->isKinematic()) << "handed back to physics";
    EXPECT_FALSE(checker->gameObject().activeSelf());
    EXPECT_EQ(medal(), before) << "a course-out pays nothing";
    EXPECT_EQ(events->count("Done_Lesson_009"), 0) << "the flight is no speed run";
    EXPECT_EQ(engine().activeScene()->find("WFXMR_ExplosiveSmoke Big"), nullptr) << "the effect is gone";
}

TEST_F(AutoplayCoursesTest, CrankAndCurvesCanBeClearedOnTheKeyboard) {
    boot();
    enterGameScene(0);
    AutoplayDirector director("010", false); // books, walks to the car and boards
    ASSERT_TRUE(play(director, 60 * 300));
    ASSERT_EQ(director.failures(), 0);
    for (const char* id : {"013", "014"}) {
        SCOPED_TRACE(id);
        auto routine = content::autoplay::findAutoplayEntry(id)->make();
        auto* drive = dynamic_cast<DriveRoutine*>(routine.get());
        ASSERT_NE(drive, nullptr);
        drive->useKeyboard(true);
        drive->begin(engine());
        RoutineStatus status = RoutineStatus::Running;
        for (int i = 0; i < 60 * 300 && status == RoutineStatus::Running; ++i) {
            frames(1);
            status = drive->step(engine(), 1.0f / 60.0f);
        }
        drive->end(engine());
        EXPECT_EQ(status, RoutineStatus::Cleared) << drive->note();
        EXPECT_TRUE(Manager_Lesson::Instance()->CheckDoneLesson(id));
    }
}

// The sports class costs more than a fresh install holds: in debug mode the director opens
// the pause screen, taps "+5000" and goes back to the school before it walks to the desk.
TEST_F(AutoplayCoursesTest, InDebugModeTheSportsClassIsPaidWithTheGiftTappedOnThePauseScreen) {
    boot();
    Scene_Game& game = enterGameScene(0);
    Manager_Game::Instance()->isDebug = true; // as --debug starts the game
    AutoplayDirector director("009", true);
    for (int i = 0; i < 60 * 120 && !game.isLesson && !director.finished(); ++i)
        frame([&](engine::Engine& e) { director.beforeTick(e); }, [&](engine::Engine& e) { director.step(e); });
    ASSERT_TRUE(game.isLesson);
    EXPECT_EQ(director.failures(), 0);
    EXPECT_EQ(Manager_Driving::Instance()->LessonCarNum, 2);
    EXPECT_EQ(events->count("Open_Pause"), 1);
    EXPECT_EQ(plays("se" + std::to_string(static_cast<int>(SoundEffect::MedalGift))), 1) << "one gift was enough";
}

TEST_F(AutoplayCoursesTest, WithoutEnoughMedalsAndWithoutDebugNothingIsBookedAndEveryItemFails) {
    boot();
    enterGameScene(0);
    AutoplayDirector director("009,nope", false);
    ASSERT_TRUE(play(director, 600));
    EXPECT_EQ(director.failures(), 2);
    EXPECT_EQ(director.exitCode(), 1);
    EXPECT_FALSE(Scene_Game::Instance()->isLesson);
    EXPECT_EQ(medal(), 5000);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// Too slow for the spring's gap: the car drops into it, below the course's height, and the
// run ends with "CourseOut"; nothing is paid and the course stays for another go.
TEST_F(AutoplayCoursesTest, ACarThatFallsIntoTheSpringGapEndsTheRun) {
    boot();
    enterGameScene(0);
    AutoplayDirector director("015", false);
    ASSERT_TRUE(play(director, 60 * 300));
    ASSERT_EQ(director.failures(), 0);
    auto slow = [](glm::vec3 car, glm::vec3 fwd) {
        DriveLine line;
        line.points = {{car, 15},          {car + fwd * 6.0f, 15}, {{15, 50, 40}, 35},  {{15, 50, -52}, 35},
                       {{22, 50, -62}, 20}, {{28, 50, -68}, 15},    {{28, 50, -71}, 15}, {{28, 50, -85}, 15},
                       {{28, 54, -105}, 12}};
        for (int deg = 10; deg <= 90; deg += 20) {
            const float a = glm::radians(static_cast<float>(deg));
            line.points.push_back({{36.0f - 8.0f * std::cos(a), 54, -105.0f - 8.0f * std::sin(a)}, 12});
        }
        line.points.push_back({{60, 54, -113}, 15});
        line.points.push_back({{130, 54, -113}, 15});
        line.points = content::autoplay::rounded(line.points, 5.0f);
        return line;
    };
    DriveRoutine run(slow, nullptr, false);
    run.begin(engine());
    const int before = medal();
    bool out = false;
    for (int i = 0; i < 60 * 120 && !out; ++i) {
        frames(1);
        if (run.step(engine(), 1.0f / 60.0f) != RoutineStatus::Running) break;
        out = events->count("Lesson_Spring_CourseOut") > 0;
    }
    run.end(engine());
    ASSERT_TRUE(out);
    EXPECT_EQ(events->count("Lesson_Spring_Start"), 1);
    EXPECT_LT(Manager_Driving::Instance()->CarCC->gameObject().transform().position().y, 52.0f);
    EXPECT_FALSE(Scene_Game::Instance()->isCourse);
    EXPECT_FALSE(Manager_Lesson::Instance()->CheckDoneLesson("017"));
    EXPECT_EQ(medal(), before);
    EXPECT_NE(Controller_Lesson_Spring_Starter::TryInstance(), nullptr) << "the course stays";
}

} // namespace
} // namespace Velmora
