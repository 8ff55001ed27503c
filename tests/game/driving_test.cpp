// Walking to cars, riding, the driving HUD's lessons, getting off, and what a restart finds.
#include "game_fixture.h"

#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_pointer_target.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/core/SaveKeys.h"
#include "game/driving/Btn_GetOff.h"
#include "game/driving/Controller_RCCRide.h"
#include "game/driving/Controller_UI_RCC.h"
#include "game/driving/Manager_Driving.h"
#include "game/driving/Speedometer.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/ui/Controller_UI_PopupCenter.h"
#include "game/ui/Controller_UI_PopupUnder.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Controller_Player.h"
#include "kit/rig/player_rig.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {
namespace {

// Each test boots, optionally seeds the store or prefs, and then enters the game scene, because
// the scene picks up saved values as it starts and a seed written later would miss that start.
// From there a test acts through key presses, pointer presses or direct calls on Manager_Driving
// and Scene_Game, and checks scene objects, live components and the saved values. The helpers look
// things up through the running scene and dereference the result at once, so they need the scene
// to be loaded and the name to exist in it.
class DrivingTest : public testing::GameFixture {
protected:
    void enterGame() { enterGameScene(); }
    engine::GameObject& body() { return *Scene_Game::Instance()->Player; }
    engine::GameObject& car(const char* name) { return *engine().activeScene()->find(name); }
    // Holds the key for one frame and leaves it up for the next, so the game sees one press and a
    // later call with the same key counts as a new one. Two frames of game time pass.
    void press(engine::Key key) {
        engine().input().setKey(key, true);
        frames(1);
        engine().input().setKey(key, false);
        frames(1);
    }
    // Puts the player on the ground beside the target so that the straight-line distance
    // between the two origins is `distance`.
    void standBeside(engine::GameObject& target, float distance) {
        const glm::vec3 c = target.transform().position();
        const float groundY = body().transform().position().y;
        // The asked distance is the slanted one between the origins, so the height difference is
        // taken out first. For a distance of 2.0 and a height difference of 1.2, the sideways
        // offset is sqrt(4.0 - 1.44) = 1.6.
        const float dy = c.y - groundY;
        // When the height difference alone exceeds the distance, the clamp to zero avoids the root
        // of a negative number. The player then stands at the target's x and z, farther away than
        // asked.
        const float dx = std::sqrt(std::max(0.0f, distance * distance - dy * dy));
        body().getComponent<kit::PlayerRig>()->teleport({c.x - dx, groundY, c.z}, 0.0f); // the side away from the next bay
        frames(1);
    }
    kit::SaveSettings loc() { return SaveData::Settings(SaveFile::Loc); }
};

TEST_F(DrivingTest, RidingNeedsToBeCloserThanThreeMetresAndAVisibleCar) {
    boot();
    enterGame();
    engine::GameObject& parked = car("Car_Yellow");
    // Half a millimetre over the limit keeps rounding from landing just under 3, while the
    // assertion below still accepts the spot as 3.0 within its 0.002 tolerance.
    standBeside(parked, 3.0005f);
    ASSERT_NEAR(glm::distance(body().transform().position(), parked.transform().position()), 3.0f, 0.002f);
    press(engine::Key::E);
    EXPECT_FALSE(Manager_Driving::Instance()->isDriving) << "3.0 is not close enough";
    standBeside(parked, 2.99f);
    press(engine::Key::E);
    EXPECT_TRUE(Manager_Driving::Instance()->isDriving) << "2.99 is";
    EXPECT_EQ(parked.tag(), "RCC_Player");
    EXPECT_FALSE(body().activeSelf());
}

TEST_F(DrivingTest, AHiddenLessonCarCannotBeRidden) {
    boot();
    enterGame();
    engine::GameObject& lessonCar = car("LessonCar_Entry");
    EXPECT_FALSE(lessonCar.activeSelf()) << "hidden until a lesson is booked";
    // A failed EXPECT lets the test run on, so the car is hidden here whatever the scene did and
    // the attempt below still meets a hidden car.
    lessonCar.setActive(false);
    // One metre is well inside the reach tested above, so distance is not what refuses the ride.
    standBeside(lessonCar, 1.0f);
    press(engine::Key::E);
    EXPECT_FALSE(Manager_Driving::Instance()->isDriving);
}

TEST_F(DrivingTest, ALessonCarWithoutABookingIsRefused) {
    boot();
    enterGame();
    // The car is named directly and the player is not moved next to it first, so the refusal comes
    // from the missing booking and not from the reach. The refusal is heard as one play of se4.
    Manager_Driving::Instance()->GetOnCar("LessonCar_Entry");
    EXPECT_FALSE(Manager_Driving::Instance()->isDriving);
    EXPECT_EQ(plays("se4"), 1);
}

TEST_F(DrivingTest, FallingOutOfTheWorldComesBackAtFiftyTwo) {
    boot();
    enterGame();
    // Only the height is replaced by the rescue. The x of 12 and z of 30 must survive to the
    // millimetre, while y may differ from 52 by 0.3 after the frame.
    body().transform().setPosition({12.0f, 5.0f, 30.0f});
    frames(1);
    const glm::vec3 p = body().transform().position();
    EXPECT_NEAR(p.y, 52.0f, 0.3f);
    EXPECT_NEAR(p.x, 12.0f, 1e-3f);
    EXPECT_NEAR(p.z, 30.0f, 1e-3f);
}

TEST_F(DrivingTest, GettingOffPutsThePlayerAtTheMarkerAndSavesAtOnce) {
    boot();
    enterGame();
    Manager_Driving& driving = *Manager_Driving::Instance();
    driving.GetOnCar("Car_Green");
    ASSERT_TRUE(driving.isDriving);
    auto* ride = car("Car_Green").getComponent<Controller_RCCRide>();
    // Read while the player is still in the car, so both the new position and the saved one are
    // compared with the spot the ride offered before getting off.
    const glm::vec3 marker = ride->GetOutPos->position();
    driving.GetOffCar();
    EXPECT_FALSE(driving.isDriving);
    EXPECT_TRUE(body().activeSelf());
    EXPECT_NEAR(glm::distance(body().transform().position(), marker), 0.0f, 1e-3f);
    // No frame runs between GetOffCar and this load, so the position has to be stored within the
    // call itself and not by a later save.
    const auto saved = store().load<kit::TransformRecord>("player_pos", loc());
    ASSERT_TRUE(saved);
    EXPECT_NEAR(glm::distance(saved->position, marker), 0.0f, 1e-3f);
    EXPECT_EQ(car("Car_Green").tag(), "RCC_Ride");

    driving.GetOffCar(); // a stray press while walking
    EXPECT_FALSE(driving.isDriving);
}

TEST_F(DrivingTest, ARestartStandsThePlayerAboveTheSavedSpotAtTheSavedYaw) {
    boot();
    kit::TransformRecord saved;
    saved.position = {10.0f, 50.0f, 140.0f};
    saved.rotation = engine::Transform::yawRotation(135.0f);
    // Stored before the scene is entered, since the placement happens while the scene starts.
    store().save("player_pos", saved, loc());
    enterGame();
    // The player is set 0.1 above the saved height: 50.0 becomes 50.1. The tolerance of 0.05 is
    // narrow enough to fail if the lift were left out.
    EXPECT_NEAR(body().transform().position().y, 50.1f, 0.05f);
    EXPECT_NEAR(body().transform().position().x, 10.0f, 0.05f);
    EXPECT_NEAR(body().transform().yawDeg(), 135.0f, 0.5f);
}

TEST_F(DrivingTest, BadSavedCarDataFallsBackToTheScenePlacement) {
    boot();
    kit::TransformRecord nowhere;
    // NaN makes every ordered comparison false, so a plain "too far away" test would let it
    // through. It needs a check of its own, unlike the finite but huge 9e6 given to the yellow car
    // below.
    nowhere.position = {NAN, 50.0f, 0.0f};
    store().save("player_pos", nowhere, loc());
    kit::TransformRecord far;
    far.position = {9e6f, 50.0f, 0.0f};
    store().save("Car_Yellow_saveTrf", far, loc());
    store().save("isDriving", true);
    // The driving flag is set but the named car is not in the scene, so the start must drop the
    // ride and leave the player walking.
    store().save("DrivingCar_Name", std::optional<std::string>("Car_That_Was_Sold"), SaveData::Settings(SaveFile::Ply));
    store().save("LessonCarNum", std::int32_t{7}, SaveData::Settings(SaveFile::Ply));
    // Capturing starts before the scene is entered because the messages about the bad values are
    // logged while it loads.
    engine::ScopedLogCapture log;
    enterGame();
    Manager_Driving& driving = *Manager_Driving::Instance();
    EXPECT_FALSE(driving.isDriving);
    EXPECT_EQ(driving.LessonCarNum, 0);
    EXPECT_TRUE(body().activeSelf());
    EXPECT_TRUE(std::isfinite(body().transform().position().x));
    // Any limit far below 9e6 shows that the saved position was dropped; 1000 leaves room for
    // wherever the scene places the car.
    EXPECT_LT(glm::length(car("Car_Yellow").transform().position()), 1000.0f);
    EXPECT_TRUE(log.sink.contains("Car_That_Was_Sold"));
    EXPECT_TRUE(log.sink.contains("LessonCarNum"));
}

TEST_F(DrivingTest, ResetFacesMinusTheRecordedYawAndRefillsOnlyOrdinaryCars) {
    boot();
    enterGame();
    struct Case {
        const char* car;
        bool refilled;
    };
    for (const Case c : {Case{"Car_Yellow", true}, Case{"Car_Black", true}}) {
        auto& vc = *car(c.car).getComponent<kit::VehicleController>();
        auto& ride = *car(c.car).getComponent<Controller_RCCRide>();
        // Nearly empties the tank first, so a full tank after ResetPos can only come from the
        // refill.
        vc.setFuel(1.0f);
        ride.ResetPos();
        frames(1);
        float yaw = car(c.car).transform().yawDeg();
        // The car's yaw after a reset is the negative of initRotY. A recorded 90 gives an expected
        // -90, which is the same heading as 270.
        float expected = -ride.initRotY;
        // fmod keeps the sign of its first argument, so one pass is not enough for negative
        // angles: -90 stays -90, adding 360 gives 270, and the second fmod brings sums of 360 or
        // more back below 360.
        auto wrap = [](float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); };
        // Takes the shorter way round the circle. Headings of 359.8 and 0.1 differ by 359.7
        // directly, but by 0.3 across zero, which passes.
        EXPECT_NEAR(std::min(std::abs(wrap(yaw) - wrap(expected)), 360.0f - std::abs(wrap(yaw) - wrap(expected))), 0.0f, 0.5f)
            << c.car;
        EXPECT_NEAR(vc.fuel(), vc.fuelCapacity(), 1e-3f) << c.car;
    }
    // A lesson car keeps its fuel.
    engine::GameObject& lessonCar = car("LessonCar_Entry");
    // Without a booking the lesson car is hidden, so it is switched on by hand; the reset is
    // tested without starting a lesson or riding.
    lessonCar.setActive(true);
    frames(1);
    auto& vc = *lessonCar.getComponent<kit::VehicleController>();
    vc.setFuel(3.0f);
    lessonCar.getComponent<Controller_RCCRide>()->ResetPos();
    EXPECT_NEAR(vc.fuel(), 3.0f, 1e-3f);
}

TEST_F(DrivingTest, HudButtonsCompleteTheFirstLessonsOnlyDuringALesson) {
    boot();
    store().save("isLesson", true, SaveData::Settings(SaveFile::Ply));
    // Ten minutes is far more than this test plays, so the lesson cannot run out between the
    // presses.
    store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
    enterGame();
    Manager_Driving& driving = *Manager_Driving::Instance();
    Manager_Lesson& lessons = *Manager_Lesson::Instance();
    EXPECT_TRUE(car("LessonCar_Entry").activeSelf()) << "the booked class is shown";
    driving.GetOnCar("LessonCar_Entry");
    ASSERT_TRUE(driving.isDriving);
    // Boarding the lesson car is what completes lesson 000, before any pedal is touched.
    EXPECT_TRUE(lessons.CheckDoneLesson("000"));
    EXPECT_FALSE(Controller_UI_RCC::Instance()->FuelMeter->activeSelf()) << "no fuel worries in a lesson";

    // The brake comes first so that lesson 002 can be checked as still open. Each pedal must
    // complete its own lesson, and not both at once.
    press(engine::Key::S); // brake
    EXPECT_TRUE(lessons.CheckDoneLesson("001"));
    EXPECT_FALSE(lessons.CheckDoneLesson("002"));
    press(engine::Key::W); // gas
    EXPECT_TRUE(lessons.CheckDoneLesson("002"));
    press(engine::Key::E); // [Y] gets out
    EXPECT_FALSE(driving.isDriving);
    EXPECT_TRUE(lessons.CheckDoneLesson("003"));
    // The terms add up to 11000. Comparing the exact total catches a lesson that pays twice or not
    // at all, which the completion flags alone would not show.
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), 5000 + 1000 + 1500 + 1000 + 2500);
}

TEST_F(DrivingTest, TheRidePromptShowsOnlyWithinReach) {
    boot();
    enterGame();
    engine::GameObject* prompt = Controller_Player::Instance()->RidePrompt;
    ASSERT_NE(prompt, nullptr);
    // The two distances, 6 and 2, lie on either side of the reach of 3, and the player goes from
    // far to near so the prompt has to switch on, not merely be on from the start.
    standBeside(car("Car_Yellow"), 6.0f);
    frames(1);
    EXPECT_FALSE(prompt->activeSelf());
    standBeside(car("Car_Yellow"), 2.0f);
    frames(1);
    EXPECT_TRUE(prompt->activeSelf());
}

TEST_F(DrivingTest, ChangingTheControlModeWhileDrivingSwapsTheControlAtOnce) {
    boot();
    enterGame();
    Scene_Game& game = *Scene_Game::Instance();
    Manager_Driving::Instance()->GetOnCar("Car_Yellow");
    ASSERT_TRUE(game.UI_CF2_WheelHandle->activeSelf()) << "a first run drives with the wheel";
    // Changing the mode at the wheel must do three things without another ride: show the new
    // control, hide the old one and store the choice in the prefs.
    game.SetControlDriveMode(2);
    EXPECT_TRUE(game.UI_RCC_Buttons->activeSelf());
    EXPECT_FALSE(game.UI_CF2_WheelHandle->activeSelf());
    EXPECT_EQ(engine().prefs().getInt("ControlDriveMode"), 2);
    Manager_Driving::Instance()->GetOffCar();
    EXPECT_TRUE(game.UI_CF2_Joystick->activeSelf()) << "on foot the walking stick is back";
    // With the player on foot the choice must not bring a driving control on screen, so this one
    // stays hidden although its mode is now selected.
    game.SetControlDriveMode(3);
    EXPECT_FALSE(game.UI_RCC_JoyStick->activeInHierarchy()) << "stored, applied on the next ride";
}

TEST_F(DrivingTest, TheDrivingHintNamesTheButtonsOfTheControlOnScreen) {
    // No layout puts an X button at the wheel: the hint leaves the jump out.
    const char* padHint = "[Y] Get out, [A] Break/Reverse, [B]throttle";
    const char* bigHint = "[Y] Get out, [◀ LEFT] [▶ RIGHT] Steer, [BRAKE REVERSE] Stop/Back up, [GO] Drive";
    boot();
    enterGame();
    Scene_Game& game = *Scene_Game::Instance();
    // A reference to the live component, so each check below reads the text as it stands then and
    // needs no new lookup.
    const engine::UiText& hint = *engine().activeScene()->find("ToolTip_txt")->getComponent<engine::UiText>();
    game.SetControlDriveMode(4);
    Manager_Driving::Instance()->GetOnCar("Car_Yellow");
    EXPECT_EQ(hint.text, bigHint);
    game.SetControlDriveMode(1); // from the pause menu, at the wheel
    EXPECT_EQ(hint.text, padHint);
    // The language changes in the middle of a ride, and the hint is next checked after a mode
    // change, which has to build the text again in the new language.
    engine().app().setSystemLanguage("Japanese");
    // These three modes share the pad wording with mode 1; only mode 4 has buttons with names of
    // their own.
    for (int mode : {0, 2, 3}) {
        game.SetControlDriveMode(mode);
        EXPECT_EQ(hint.text, "[Y] 降りる, [A] ブレーキ/バック, [B]アクセル") << mode;
    }
    game.SetControlDriveMode(4);
    EXPECT_EQ(hint.text, "[Y] 降りる, [◀ 左] [▶ 右] ハンドル, [ブレーキ バック] 止まる/下がる, [アクセル] 進む");
    Manager_Driving::Instance()->GetOffCar();
    EXPECT_EQ(hint.text, "[X] ジャンプ, [Y] 乗る, [A] 話す") << "on foot the layout changes nothing";
}

TEST_F(DrivingTest, ThePlainButtonsDriveTheLessonCarAndTheKeysStillDo) {
    boot();
    store().save("isLesson", true, SaveData::Settings(SaveFile::Ply));
    store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
    enterGame();
    engine().splash().skip();
    Scene_Game& game = *Scene_Game::Instance();
    game.SetControlDriveMode(4);
    Manager_Driving& driving = *Manager_Driving::Instance();
    driving.GetOnCar("LessonCar_Entry");
    ASSERT_TRUE(driving.isDriving);
    frames(1);
    EXPECT_TRUE(game.UI_RCC_Plain->activeInHierarchy());
    EXPECT_FALSE(game.UI_RCC_Pedals->activeInHierarchy()) << "the big pedals stand in for the usual ones";
    EXPECT_FALSE(game.UI_CF2_WheelHandle->activeSelf());
    EXPECT_FALSE(game.UI_RCC_Buttons->activeSelf());

    const auto middle = [&](const char* name) {
        // car() finds any scene object by name, so it serves for HUD buttons too. The centre is
        // taken from the button's current box on screen, and the pointer press lands there.
        return engine::UiSystem::screenBox(*car(name).getComponent<engine::UiRect>()).center();
    };
    // Each big button held down, and what the car is asked for while it is.
    const kit::CarControls& asked = driving.CarCC->controls();
    const auto hold = [&](const char* name, int n) {
        const glm::vec2 at = middle(name);
        // The pointer goes down and is not lifted here, so the button stays held for the n frames
        // and through the checks that follow, until letGo.
        frameWith([at](engine::Input& in) { in.pointerDown(0, at); });
        frames(n);
    };
    const auto letGo = [&](const char* name) {
        const glm::vec2 at = middle(name);
        // Lifts the same pointer 0 that hold put down. The calls must come in pairs, since one
        // pointer can hold one button at a time, and the extra frame lets the controls settle
        // before the next press.
        frameWith([at](engine::Input& in) { in.pointerUp(0, at); });
        frames(1);
    };
    const glm::vec3 from = driving.CarCC->transform().position();
    // Holding for 90 frames gives the car time to gather real speed. The other buttons need just
    // 2, because for them only the requested value is checked.
    hold("Plain_Gas", 90);
    EXPECT_FLOAT_EQ(asked.throttle, 1.0f);
    EXPECT_GT(driving.CarCC->speedKmh(), 5.0f) << "the car moves on the accelerator";
    EXPECT_TRUE(Manager_Lesson::Instance()->CheckDoneLesson("002"));
    letGo("Plain_Gas");
    hold("Plain_Left", 2);
    EXPECT_FLOAT_EQ(asked.steer, -1.0f);
    letGo("Plain_Left");
    hold("Plain_Right", 2);
    EXPECT_FLOAT_EQ(asked.steer, 1.0f);
    letGo("Plain_Right");
    hold("Plain_Brake", 2);
    // The brake is a negative throttle, not a separate value: full gas asks for 1, full brake for
    // -1. Steering uses the same range, with -1 for left.
    EXPECT_FLOAT_EQ(asked.throttle, -1.0f);
    EXPECT_TRUE(Manager_Lesson::Instance()->CheckDoneLesson("001"));
    letGo("Plain_Brake");
    EXPECT_GT(glm::distance(driving.CarCC->transform().position(), from), 1.0f);

    // The keyboard drives the same controls.
    frameWith([](engine::Input& in) {
        // Both keys go down in the same frame, so throttle and steering must be answered together
        // and not one at a time.
        in.setKey(engine::Key::W, true);
        in.setKey(engine::Key::D, true);
    });
    EXPECT_FLOAT_EQ(asked.throttle, 1.0f);
    EXPECT_FLOAT_EQ(asked.steer, 1.0f);
    frameWith([](engine::Input& in) {
        in.setKey(engine::Key::W, false);
        in.setKey(engine::Key::D, false);
    });
}

TEST_F(DrivingTest, TheCanyonDebugStartMovesTheResetPointAndBack) {
    boot();
    enterGame();
    Manager_Driving& driving = *Manager_Driving::Instance();
    ASSERT_NE(driving.tmpCstCanyonStart, nullptr);
    driving.GetOnCar("Car_Black");
    auto& ride = *car("Car_Black").getComponent<Controller_RCCRide>();
    // A copy, because SwitchCstCanyon overwrites initPos and the test needs the original value at
    // the end.
    const glm::vec3 home = ride.initPos;
    // The switch only moves the recorded reset point. The car itself goes there when ResetPos is
    // called.
    driving.SwitchCstCanyon();
    ride.ResetPos();
    frames(1);
    EXPECT_LT(glm::distance(car("Car_Black").transform().position(),
                            driving.tmpCstCanyonStart->transform().position() + glm::vec3(0, 0.1f, 0)),
              0.3f);
    // Compared without wrapping, so yawDeg has to report -60 here and not 300. As ResetPos turns
    // to minus initRotY, this heading matches a recorded 60.
    EXPECT_NEAR(car("Car_Black").transform().yawDeg(), -60.0f, 0.5f) << "faces its course";
    driving.SwitchCstCanyon();
    EXPECT_NEAR(glm::distance(ride.initPos, home), 0.0f, 1e-4f) << "back to the saved placement";
}

TEST_F(DrivingTest, OutsideALessonThePedalsCompleteNothing) {
    boot();
    enterGame();
    Manager_Driving::Instance()->GetOnCar("Car_Yellow");
    // The same two presses complete lessons 001 and 002 during a lesson. Here none was seeded, so
    // only the missing lesson makes the difference.
    press(engine::Key::S);
    press(engine::Key::W);
    EXPECT_FALSE(Manager_Lesson::Instance()->CheckDoneLesson("001"));
    EXPECT_FALSE(Manager_Lesson::Instance()->CheckDoneLesson("002"));
}

TEST_F(DrivingTest, TheRideButtonDoesNothingWhileThePauseScreenIsOpen) {
    boot();
    enterGame();
    Scene_Game& game = *Scene_Game::Instance();
    standBeside(car("Car_Yellow"), 2.0f);
    // SetPause is a toggle: this call opens the pause screen and the one below closes it. The
    // player is not moved in between, so the second press of E meets the same car at the same
    // distance.
    game.SetPause();
    press(engine::Key::E);
    EXPECT_FALSE(Manager_Driving::Instance()->isDriving);
    game.SetPause();
    press(engine::Key::E);
    EXPECT_TRUE(Manager_Driving::Instance()->isDriving) << "after closing the pause screen the same press rides";
}

// A restart while driving: the player sits in the saved car, whichever list holds it, and
// no other car is left marked as driven.
TEST_F(DrivingTest, ARestartBoardsTheSavedCarAndOnlyThatOne) {
    struct Case {
        bool lesson;
        const char* saved;
    };
    const char* const allCars[] = {"LessonCar_Entry", "LessonCar_Medium", "LessonCar_Sports", "Car_Yellow",
                                   "Car_Green",       "Car_Black",        "Car_Pink"};
    // Covers an ordinary car during a lesson, the booked car during a lesson, and an ordinary car
    // with no lesson, so the saved name is looked for among both kinds of car.
    for (const Case c : {Case{true, "Car_Green"}, Case{true, "LessonCar_Entry"}, Case{false, "Car_Black"}}) {
        SCOPED_TRACE(c.saved);
        // Each case starts from an empty store; otherwise the marks and the car name written by
        // the previous case would leak into this one.
        wipe();
        boot();
        store().save("isLesson", c.lesson, SaveData::Settings(SaveFile::Ply));
        store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
        store().save("isDriving", true);
        store().save("DrivingCar_Name", std::optional<std::string>(c.saved), SaveData::Settings(SaveFile::Ply));
        for (const char* name : allCars) store().save(std::string(name) + "_isDriving", true); // a stale mark on all
        enterGame();
        Manager_Driving& driving = *Manager_Driving::Instance();
        ASSERT_TRUE(driving.isDriving);
        ASSERT_NE(driving.CarCC, nullptr);
        EXPECT_EQ(driving.CarCC->gameObject().name(), c.saved);
        for (const char* name : allCars) {
            // Exactly one name matches, so the stale marks on the six other cars must be cleared
            // both in the components and in the store, or the next restart would find them again.
            const bool driven = std::string(name) == c.saved;
            EXPECT_EQ(car(name).getComponent<Controller_RCCRide>()->isDriving, driven) << name;
            EXPECT_EQ(store().load<bool>(std::string(name) + "_isDriving"), driven) << name;
        }
        EXPECT_EQ(car("LessonCar_Entry").activeSelf(), c.lesson) << "the booked car waits only in a lesson";
    }
}

TEST_F(DrivingTest, ASavedCarThatRefusesTheRiderLeavesThePlayerWalking) {
    boot();
    store().save("isDriving", true);
    // A lesson car is saved as driven but no lesson is seeded, so boarding is refused even though
    // the car exists in the scene.
    store().save("DrivingCar_Name", std::optional<std::string>("LessonCar_Entry"), SaveData::Settings(SaveFile::Ply));
    enterGame();
    Scene_Game& game = *Scene_Game::Instance();
    Manager_Driving& driving = *Manager_Driving::Instance();
    EXPECT_FALSE(driving.isDriving);
    EXPECT_FALSE(Controller_Player::Instance()->isDriving);
    // A missing value counts as true here and fails the check, so the start must have written
    // false over the saved true.
    EXPECT_FALSE(store().load<bool>("isDriving").value_or(true));
    EXPECT_TRUE(body().activeInHierarchy());
    EXPECT_TRUE(game.UI_CF2_Joystick->activeInHierarchy());
    EXPECT_FALSE(game.UI_RCC->activeSelf());

    const glm::vec3 from = body().transform().position();
    // Real walking is tried as well as the flags, since a ride broken off halfway could leave the
    // player visible but unable to move.
    engine().input().setKey(engine::Key::W, true);
    frames(60);
    engine().input().setKey(engine::Key::W, false);
    EXPECT_GT(glm::distance(body().transform().position(), from), 0.5f) << "the player walks";
    standBeside(car("Car_Yellow"), 2.0f);
    press(engine::Key::E);
    EXPECT_TRUE(driving.isDriving) << "and rides";
}

// While the full-screen ad is up nothing of the game moves: no walking, no riding, no clock.
TEST_F(DrivingTest, AFullScreenAdHoldsTheGameUntilItCloses) {
    boot();
    engine().prefs().setInt("InterstitialCount", 2); // the third start shows the ad
    store().save("isLesson", true, SaveData::Settings(SaveFile::Ply));
    store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
    enterGame();
    Scene_Game& game = *Scene_Game::Instance();
    // Stops the test if no ad is up, because the checks below would then be about ordinary play.
    ASSERT_TRUE(ads->isInterstitialShowing());
    // The booked car is put within reach, so if E does nothing it is the ad that holds it back.
    standBeside(car("LessonCar_Entry"), 2.0f);
    const glm::vec3 from = body().transform().position();
    const float clock = game.LessonTime;
    press(engine::Key::E);
    // W stays down through the ad and after it closes, so the player must start walking again
    // without a fresh key press.
    engine().input().setKey(engine::Key::W, true);
    frames(120);
    EXPECT_FALSE(Manager_Driving::Instance()->isDriving);
    EXPECT_LT(glm::distance(body().transform().position(), from), 0.01f);
    EXPECT_FLOAT_EQ(game.LessonTime, clock);

    ads->simulateClose();
    // Sixty frames are one second of game time, so the clock must go from 600 to about 599. Had it
    // run during the 120 frames under the ad, it would show about 597.
    frames(60);
    EXPECT_NEAR(game.LessonTime, clock - 1.0f, 0.1f) << "the clock goes on from where it stood";
    EXPECT_GT(glm::distance(body().transform().position(), from), 0.3f) << "and the player walks again";
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
}

// The cancel key pauses the game in play and closes the screen on top.
TEST_F(DrivingTest, EscAndStartPauseThePlayAndCloseTheScreenOnTop) {
    boot();
    store().save("isLesson", true, SaveData::Settings(SaveFile::Ply));
    store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
    enterGame();
    Scene_Game& game = *Scene_Game::Instance();
    const auto padStart = [this] {
        engine().input().setPadButton(engine::PadButton::Start, true);
        frames(1);
        engine().input().setPadButton(engine::PadButton::Start, false);
        frames(1);
    };
    press(engine::Key::Escape);
    EXPECT_TRUE(game.UI_Pause->activeSelf()) << "walking";
    press(engine::Key::Escape);
    EXPECT_FALSE(game.UI_Pause->activeSelf());
    EXPECT_FALSE(Manager_Game::Instance()->isPause);

    ASSERT_TRUE(Manager_Driving::Instance()->GetOnCar("LessonCar_Entry"));
    padStart();
    EXPECT_TRUE(game.UI_Pause->activeSelf()) << "driving";
    // The abort question is opened on top of the pause screen. One Escape must then leave both and
    // return to the drive, with the lesson still running and no result shown.
    game.Show_Abort();
    frames(1);
    press(engine::Key::Escape); // the abort question's back button: go on with the lesson
    EXPECT_TRUE(game.isLesson);
    EXPECT_FALSE(game.UI_ResultLesson->activeSelf());
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
    EXPECT_TRUE(Manager_Driving::Instance()->isDriving);

    game.SetReception(true);
    padStart();
    EXPECT_FALSE(game.UI_Reception->activeSelf()) << "the reception closes";
    // Start both closes a screen and opens the pause screen. A press used for closing must be
    // spent, or the pause screen would appear in the reception's place.
    EXPECT_FALSE(game.UI_Pause->activeSelf()) << "and the same press opens nothing else";
}

// Announcements made at the wheel sit clear of every driving control on screen and of each other.
TEST_F(DrivingTest, AtTheWheelAnnouncementsSitClearOfTheDrivingControls) {
    boot();
    enterGame();
    engine::UiCanvas::setScreenSize({1280, 720});
    Scene_Game& game = *Scene_Game::Instance();
    Controller_UI_PopupUnder& under = *Controller_UI_PopupUnder::Instance();
    Controller_UI_PopupCenter& center = *Controller_UI_PopupCenter::Instance();
    const auto overlap = [](const engine::UiBox& a, const engine::UiBox& b) {
        // Strict comparisons, so boxes that merely share an edge do not count as overlapping: one
        // ending at x = 100 and one starting there are clear of each other.
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    // An announcement's panel at its full growth (it grows to 1.1 of its size).
    const auto grown = [](const engine::GameObject& popup) {
        const engine::UiRect& rect = *popup.getComponent<engine::UiRect>();
        const engine::UiBox b = engine::UiSystem::screenBox(rect);
        // The box on screen already includes the current scale, so dividing by it gives the
        // natural size, and 1.1 is then applied. A panel 100 wide at scale 0.5 and one 220 wide at
        // scale 1.1 both give a half width of 110. The scale must not be zero, and x stands for
        // both axes.
        const glm::vec2 half = b.size() * (0.5f * 1.1f / rect.scale.x);
        return engine::UiBox{b.center() - half, b.center() + half};
    };
    // Covers modes 0 to 3; the plain layout, mode 4, is not part of this loop.
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        game.SetControlDriveMode(mode);
        // The car is boarded in the first pass and kept for the rest, so later modes are switched
        // at the wheel.
        if (!Manager_Driving::Instance()->isDriving) {
            ASSERT_TRUE(Manager_Driving::Instance()->GetOnCar("Car_Yellow"));
        }
        under.Show("Mission", "0007");
        center.Show("Start", false);
        frames(60); // both growing
        int checked = 0;
        for (engine::GameObject* popup : {under.Popup, center.Popup}) {
            const engine::UiBox panel = grown(*popup);
            for (const auto& object : engine().activeScene()->objects()) {
                const engine::UiRect* rect = object->getComponent<engine::UiRect>();
                // The controls one can press; full-screen layers aside.
                if (!object->activeInHierarchy() || !object->getComponent<engine::UiPointerTarget>() || !rect ||
                    rect->sizeDelta.x > 600.0f)
                    continue;
                ++checked;
                EXPECT_FALSE(overlap(panel, engine::UiSystem::screenBox(*rect))) << popup->name() << " over " << object->name();
            }
        }
        // The count runs over both panels, so 8 means at least four controls for each. Without it,
        // a scene with no visible controls would pass with nothing compared.
        EXPECT_GE(checked, 8) << "pedals, get-off and the mode's steering control, for both";
        // A course clear shows both at once ("Clear!" and the lesson's reward or the time).
        EXPECT_FALSE(overlap(grown(*under.Popup), grown(*center.Popup)))
            << "the two announcements over each other";
        // Both are closed so that the next mode shows them afresh.
        under.Close();
        center.Close();
    }
}

// On foot the keyboard walks and Shift runs; a pad's stick runs only when pushed fully.
TEST_F(DrivingTest, KeysWalkShiftRunsAndAFullStickRuns) {
    struct Case {
        const char* what;
        // Called with true to hold the input and false to let it go, so the loop below can treat
        // keys and sticks alike.
        std::function<void(engine::Input&, bool)> hold;
        bool runs;
    };
    const Case cases[] = {
        // Away from the school's front doors, into the open yard.
        {"S", [](engine::Input& i, bool on) { i.setKey(engine::Key::S, on); }, false},
        {"Shift+S",
         [](engine::Input& i, bool on) {
             i.setKey(engine::Key::S, on);
             i.setKey(engine::Key::LeftShift, on);
         },
         true},
        {"pad full", [](engine::Input& i, bool on) { i.setPadAxis(engine::PadAxis::LeftY, on ? 1.0f : 0.0f); }, true},
        {"pad half", [](engine::Input& i, bool on) { i.setPadAxis(engine::PadAxis::LeftY, on ? 0.6f : 0.0f); }, false},
    };
    boot();
    enterGame();
    engine().input().setPadConnected(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same spot, so the ground ahead is the same and an earlier walk
        // cannot have carried the player up against something.
        Controller_Player::Instance()->ResetPos();
        frames(2);
        c.hold(engine().input(), true);
        frames(30); // up to speed
        // Measured after the first 30 frames, so the slower start does not pull the average down.
        const glm::vec3 from = body().transform().position();
        frames(60);
        // The distance covers 60 frames, which is one second, so metres moved can be compared
        // directly with the rig's speeds in metres per second.
        const float speed = glm::distance(body().transform().position(), from);
        // Let go before the checks, so no held key or tilted stick reaches the next case.
        c.hold(engine().input(), false);
        frames(2);
        const auto* rig = body().getComponent<kit::PlayerRig>();
        if (c.runs) {
            EXPECT_NEAR(speed, rig->runSpeedMs, 0.5f);
        } else {
            EXPECT_LT(speed, rig->walkSpeedMs + 0.3f);
        }
    }
}

TEST_F(DrivingTest, TheDrivingHudReadsTheSpeedInKmh) {
    // Format works before anything is booted, so it needs no scene. It rounds to whole numbers and
    // drops the sign: 49.6 reads as 50 and -12.2 as 12.
    EXPECT_EQ(Speedometer::Format(0.0f), "<b>0</b> km/h");
    EXPECT_EQ(Speedometer::Format(49.6f), "<b>50</b> km/h");
    EXPECT_EQ(Speedometer::Format(-12.2f), "<b>12</b> km/h") << "reversing reads its speed too";
    boot();
    enterGame();
    ASSERT_TRUE(Manager_Driving::Instance()->GetOnCar("Car_Black"));
    engine::GameObject* readout = engine().activeScene()->find("Speed_Txt");
    ASSERT_NE(readout, nullptr);
    EXPECT_TRUE(readout->activeInHierarchy());
    engine().input().setKey(engine::Key::W, true);
    frames(180);
    engine().input().setKey(engine::Key::W, false);
    const float kmh = Manager_Driving::Instance()->CarCC->speedKmh();
    EXPECT_GT(kmh, 10.0f);
    frames(1);
    // The car is slowing down once W is released, so its speed is read again after the frame. The
    // earlier kmh value may no longer match what the readout shows.
    const float now = Manager_Driving::Instance()->CarCC->speedKmh();
    EXPECT_EQ(readout->getComponent<engine::UiText>()->text, Speedometer::Format(now));
    Manager_Driving::Instance()->GetOffCar();
    EXPECT_FALSE(readout->activeInHierarchy()) << "on foot there is no speed to read";
}

// The plain layout hides the usual pedals: not one drawn frame may show them, from a drive
// resumed at start through keys, the pause menu, getting off and on again.
TEST_F(DrivingTest, ThePlainLayoutNeverShowsTheUsualPedals) {
    boot();
    store().save("isLesson", true, SaveData::Settings(SaveFile::Ply));
    store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
    store().save("isDriving", true);
    store().save("DrivingCar_Name", std::optional<std::string>("LessonCar_Entry"), SaveData::Settings(SaveFile::Ply));
    // Set before any scene loads, so the resumed drive starts in the plain layout and is not
    // switched to it later.
    engine().prefs().setInt(SaveKeys::ControlDriveMode.name, 4);
    std::vector<std::string> shown;
    const auto watch = [&](int n, const std::string& step) {
        for (int i = 0; i < n; ++i) {
            // Frames are run one at a time with a look after each, so pedals that flash up for a
            // single frame are caught. Checking only the final state would miss them.
            frames(1);
            const Scene_Game* g = Scene_Game::TryInstance();
            // The instance and its pedals are tested for null first, because watching begins while
            // the scene may still be starting.
            if (g && g->UI_RCC_Pedals && g->UI_RCC_Pedals->activeInHierarchy())
                shown.push_back(step + " +" + std::to_string(i));
        }
    };
    // The scenes are loaded by hand instead of through enterGame, so that watching can begin right
    // after the game scene loads.
    engine().loadSceneNow("Scene_Init");
    frames(2);
    engine().loadSceneNow("Scene_Game");
    watch(5, "resumed at start");
    engine().splash().skip();
    Scene_Game& game = *Scene_Game::Instance();
    Manager_Driving& driving = *Manager_Driving::Instance();
    ASSERT_TRUE(driving.isDriving);
    ASSERT_EQ(game.ControlDriveMode, 4);
    EXPECT_TRUE(game.UI_RCC_Plain->activeInHierarchy());
    for (const engine::Key key : {engine::Key::W, engine::Key::S, engine::Key::Space}) {
        frameWith([key](engine::Input& in) { in.setKey(key, true); });
        watch(3, "key held");
        frameWith([key](engine::Input& in) { in.setKey(key, false); });
    }
    game.SetPause();
    watch(3, "paused");
    game.SetPause();
    watch(3, "resumed");
    driving.GetOffCar();
    watch(3, "on foot");
    ASSERT_TRUE(driving.GetOnCar("LessonCar_Entry"));
    watch(3, "boarded again");
    // The message is built only when the check fails, and then the list holds at least one entry,
    // so front() has something to return. It names the step and the frame, counted from 0.
    EXPECT_TRUE(shown.empty()) << shown.front();
}

} // namespace
} // namespace Velmora
