// A lesson from booking to its end: time-out and the first-lesson milestone, the result
// screen's ad, extension, abort with its pacing, course runs, rewards and the licence.
#include "game_fixture.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_UI_Result_Lesson.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/ui/Controller_UI_Player.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {
namespace {

// Plays the car lesson through the built game scene on a simulated engine, then judges it by the
// save store, sound log, ad and analytics records and public scene fields. book() and runOut() put
// a test at the start of a lesson or just past its end. From there a test closes the result
// screen, extends, aborts or runs a course. The result screen stops time, so the lesson stays
// booked until Close_Result() ends it and lets play go on.
class LessonCycleTest : public testing::GameFixture {
protected:
    Scene_Game& enterGame() { return enterGameScene(); }
    // Books from the frozen reception screen, as the game does.
    void book(Scene_Game& game, float seconds) {
        game.SetReception(true);
        // This frame runs with time stopped, so its step is 0. The lesson clock reads the step at
        // its start and takes it off each later one, so booking from a moving frame would slow the
        // countdown.
        frames(1);
        game.Start_CarLesson(seconds);
    }
    // Runs a booked lesson of `seconds` until its time is up.
    void runOut(Scene_Game& game, float seconds) {
        book(game, seconds);
        // Frames are 1/60 s long, so 2 s gives 120 frames, and the 10 spare ones carry the clock
        // past zero despite rounding.
        frames(static_cast<int>(seconds * 60.0f) + 10);
    }
    kit::SaveSettings ply() { return SaveData::Settings(SaveFile::Ply); }
};

TEST_F(LessonCycleTest, TheFirstTimeOutMarksTheMilestoneAndItsCloseShowsTheNoticeNotAnAd) {
    boot();
    Scene_Game& game = enterGame();
    runOut(game, 2.0f);
    EXPECT_TRUE(Manager_Lesson::Instance()->CheckDoneLesson("004"));
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), 10000);
    EXPECT_EQ(plays("se12"), 1);
    EXPECT_TRUE(Manager_Game::Instance()->isPause);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.0f);
    EXPECT_TRUE(game.isLesson) << "stays booked while the result screen is open";

    // Counted just before the close, so an interstitial shown earlier in the session cannot blur
    // the comparison.
    const int shownBefore = ads->count("showInterstitial");
    game.Close_Result();
    EXPECT_FALSE(game.isLesson);
    EXPECT_EQ(store().load<bool>("isLesson", ply()), false);
    EXPECT_EQ(plays("se7"), 1) << "the first-lesson notice";
    EXPECT_EQ(ads->count("showInterstitial"), shownBefore);
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
}

TEST_F(LessonCycleTest, LaterLessonsWithoutALicenceShowTheResultAdEveryTime) {
    boot();
    Scene_Game& game = enterGame();
    // This first lesson uses up the first-lesson notice, whose close shows no ad. The two lessons
    // in the loop then account for both events expected at the end.
    runOut(game, 1.0f);
    game.Close_Result();
    for (int lesson = 0; lesson < 2; ++lesson) {
        frames(10);
        runOut(game, 1.0f);
        game.Close_Result();
        frames(2);
    }
    EXPECT_EQ(events->count("Lesson_Result_Interstitial"), 2);
}

TEST_F(LessonCycleTest, ExtendingSetsExactlyTheGivenTime) {
    boot();
    Scene_Game& game = enterGame();
    runOut(game, 1.0f);
    frames(1); // the result screen's frozen frame
    game.Extend_CarLesson(600.0f);
    EXPECT_FLOAT_EQ(game.LessonTime, 600.0f);
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
    frames(2);
    // Two frames take 600 s down to about 599.97 s, and the label drops the fraction, so it
    // already reads 09:59.
    EXPECT_EQ(game.LessonTime_Txt->text, "09:59");
}

TEST_F(LessonCycleTest, AbortPacingCountsAndShowsOnTheThirdMoment) {
    struct Case {
        int countBefore;
        bool adShown;
    };
    // With countBefore 2 the stored count is 1, the scene start makes it 2 and the abort makes it
    // 3, so the ad shows. With countBefore 1 the abort only reaches 2 and no ad appears.
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        boot();
        Scene_Game& game = enterGame();
        Manager_Lesson::Instance()->SetDoneLesson("004"); // not the first lesson
        engine().prefs().setInt("InterstitialCount", c.countBefore - 1); // the scene start counts one
        // enterGame() has already counted a start of its own, so the scene is loaded again to
        // count from the value just stored.
        engine().loadSceneNow("Scene_Game");
        frames(2);
        // The reload built a new scene object, so the reference taken before it must not be used
        // from here on.
        Scene_Game& again = *Scene_Game::Instance();
        (void)game;
        book(again, 1800.0f);
        frames(5);
        again.Show_Abort();
        EXPECT_EQ(plays("se13"), 1);
        frames(2); // the fresh interstitial loads while the screen is open
        const int shows = ads->count("showInterstitial");
        again.Close_Abort();
        // The count goes up by one whether or not an ad shows. It is not set back to 0 after the
        // third moment.
        EXPECT_EQ(engine().prefs().getInt("InterstitialCount"), c.countBefore + 1);
        EXPECT_EQ(ads->count("showInterstitial") > shows, c.adShown) << c.countBefore;
        EXPECT_EQ(events->count("Lesson_Abort_Interstitial"), c.adShown ? 1 : 0);
        // The game stops before its folder is emptied, so no running game writes there and the
        // next case starts without saved progress.
        stop();
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
    }
}

TEST_F(LessonCycleTest, ACourseClockRunningOutEndsTheRunAndSavesItsEnd) {
    boot();
    Scene_Game& game = enterGame();
    book(game, 1800.0f);
    game.Start_Course("015", true); // 17 s
    EXPECT_TRUE(store().load<bool>("isCourse", ply()).value_or(false));
    // 18 s of frames outlast the 17 s course but not the 1800 s lesson, so it must be the course
    // clock that ends the run.
    frames(60 * 18);
    EXPECT_FALSE(game.isCourse);
    // A restart resumes a course from the save, so the flag, the name and the time must be cleared
    // there as well as in memory.
    EXPECT_EQ(store().load<bool>("isCourse", ply()), false);
    EXPECT_EQ(store().load<std::string>("curCourseName", ply()), "");
    EXPECT_EQ(store().load<float>("CourseTime", SaveData::Settings(SaveFile::Tim)), 0.0f);
    EXPECT_EQ(events->count("Lesson_Waves_Exit"), 1);
}

TEST_F(LessonCycleTest, RepeatRewardsPayTheListedMedalsAndUnknownCoursesNothing) {
    boot();
    Scene_Game& game = enterGame();
    // From 1000, course 019 adds 20000 to make 21000, 015 adds nothing, and two runs of 020 add
    // 15000 apiece, which ends at 51000.
    store().save("medal", std::int32_t{1000}, SaveData::Settings(SaveFile::Mny));
    game.DoRewardMedal("019");
    EXPECT_EQ(game.medal_txt->text, "21000");
    EXPECT_EQ(plays("se7"), 1);
    game.DoRewardMedal("015");
    EXPECT_EQ(game.medal_txt->text, "21000");
    game.DoRewardMedal("020");
    game.DoRewardMedal("020");
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), 51000);
}

TEST_F(LessonCycleTest, TheLastLessonTurnsTheTimeOutIntoTheLicence) {
    boot();
    Scene_Game& game = enterGame();
    Manager_Lesson& lessons = *Manager_Lesson::Instance();
    // Marks 000 to 019 as done except 004, which the time-out itself completes. That makes it the
    // last one missing, so the licence replaces the usual time-out sound.
    for (int i = 0; i < 20; ++i) {
        char id[4];
        std::snprintf(id, sizeof id, "%03d", i);
        if (std::string(id) != "004") lessons.SetDoneLesson(id);
    }
    runOut(game, 1.0f);
    EXPECT_EQ(plays("se15"), 1);
    EXPECT_EQ(plays("se12"), 0);
    EXPECT_EQ(lessons.LicenseLevel, 1);
    EXPECT_EQ(store().load<std::int32_t>("LicenseLevel", ply()), 1);
    EXPECT_EQ(events->count("Lesson_GetLicense_:1"), 1);

    game.Close_Result();
    // 70 frames are about 1.17 s, just past the one-second delay. Game time has to be running
    // again after the close for it to elapse.
    frames(70);
    EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0015")) << "a second after the close";
    game.ShowGetLicense();
    EXPECT_EQ(plays("se15"), 1) << "a second grant only shows the screen";
    EXPECT_EQ(events->count("Lesson_GetLicense_:1"), 2);
}

// Leaving the abort question from the pause screen brings back the controls of the
// player's state: on foot after an abort, at the wheel after "Not Abort".
TEST_F(LessonCycleTest, LeavingTheAbortQuestionShowsTheControlsOfThePlayersState) {
    struct Case {
        bool driving;
        bool abort;
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.driving ? "driving, " : "walking, ") + (c.abort ? "abort" : "not abort"));
        // Each case starts from an empty save, so a lesson or a seat at the wheel from the case
        // before cannot leak in.
        wipe();
        boot();
        Scene_Game& game = enterGame();
        book(game, 600.0f);
        if (c.driving) {
            ASSERT_TRUE(Manager_Driving::Instance()->GetOnCar("LessonCar_Entry"));
        }
        frames(2);
        game.SetPause();
        game.Show_Abort();
        frames(1);
        Controller_UI_Result_Lesson& result = *Controller_UI_Result_Lesson::Instance();
        if (c.abort) result.DoAbort();
        else result.DoResume();
        frames(2);
        // Of the four cases only driving with "not abort" stays at the wheel. Aborting takes the
        // player out of the car, and a walking player was never in it.
        const bool atTheWheel = c.driving && !c.abort;
        EXPECT_EQ(Manager_Driving::Instance()->isDriving, atTheWheel);
        EXPECT_EQ(game.UI_RCC->activeInHierarchy(), atTheWheel) << "brake, accelerator, get-off and fuel";
        EXPECT_EQ(game.UI_CF2_WheelHandle->activeInHierarchy(), atTheWheel) << "the first run steers with the wheel";
        EXPECT_EQ(game.UI_CF2_Joystick->activeInHierarchy(), !atTheWheel) << "the walking stick";
    }
}

TEST_F(LessonCycleTest, AChallengeRunResumedAfterARestartKeepsItsBluePanel) {
    boot();
    Scene_Game& game = enterGame();
    Manager_Lesson::Instance()->SetDoneLesson("013");
    book(game, 600.0f);
    game.Start_Course("013", true);
    // A copy, not a reference, because it is compared again after stop() has ended the game that
    // the controller belongs to.
    const glm::vec4 blue = Controller_UI_Player::Instance()->cBlue;
    EXPECT_EQ(Controller_UI_Player::Instance()->Img_CourseTimer_Bk->color, blue);
    frames(60 * 5); // the clocks reach the save file
    // No wipe between stop and boot: the save file is the only thing that carries the run over.
    stop();
    boot();
    enterGame();
    ASSERT_TRUE(Scene_Game::Instance()->isCourse);
    const Controller_UI_Player& hud = *Controller_UI_Player::Instance();
    EXPECT_TRUE(hud.CourseTimer->activeSelf());
    EXPECT_EQ(hud.CourseTimer->getComponent<engine::UiImage>()->color, blue);
}

} // namespace
} // namespace Velmora
