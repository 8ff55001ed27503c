// The car showroom as its scene builds it: browsing wraps both ways, the camera turns by
// itself and by hand within its limits, and a car taken for a drive comes back to the spot.
#include "game/game_fixture.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "game/core/Manager_Game.h"
#include "game/driving/Controller_UI_Showroom.h"
#include "game/driving/RCC_CameraCarSelection_VLM.h"
#include "game/driving/RCC_CarSelection_VLM.h"
#include "game/scenes/Scene_Game.h"
#include "kit/vehicle/player_vehicle.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {
namespace {

// Loads the showroom scene and calls its car selection directly, while the camera is turned by
// simulated pointer input and the chosen car driven by a simulated key. Browsing changes which car
// is current without registering it; SelectVehicle() registers it and starts its engine, and
// DeSelectVehicle() undoes both. open() has to come before any look at the selection or its
// camera, since both are found in the loaded scene. Two tests go in through
// Controller_UI_Showroom::Open instead, to check what is carried over from the scene before.
class ShowroomTest : public testing::GameFixture {
  protected:
    RCC_CarSelection_VLM& open() {
        boot();
        engine().loadSceneNow("Scene_Init");
        EXPECT_TRUE(engine().loadSceneNow(Controller_UI_Showroom::kScene));
        frames(2);
        return *engine().findObjectOfType<RCC_CarSelection_VLM>();
    }
};

TEST_F(ShowroomTest, ReachedFromTheFrozenPauseMenuItOpensInPlay) {
    boot();
    enterGameScene();
    Scene_Game::Instance()->SetPause();
    // Checked first so that the later expectations mean something: the pause must really be in
    // force before the showroom is seen to lift it.
    ASSERT_TRUE(Manager_Game::Instance()->isPause);
    Controller_UI_Showroom::Open(engine(), "Scene_Game");
    frames(3);
    ASSERT_NE(Controller_UI_Showroom::TryInstance(), nullptr);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine().audio().masterVolume(), 1.0f);
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
}

TEST_F(ShowroomTest, BrowsingShowsOneCarAtATimeAndWrapsBothWays) {
    RCC_CarSelection_VLM& s = open();
    ASSERT_EQ(s._spawnedVehicles.size(), 3u);
    auto shownCount = [&] {
        int n = 0;
        for (const auto& car : s._spawnedVehicles) n += car->gameObject().activeSelf() ? 1 : 0;
        return n;
    };
    struct Step {
        void (RCC_CarSelection_VLM::*op)();
        int expected;
    };
    // Starting at car 0 of three, going back wraps to 2 and going on wraps to 0. Two more steps
    // reach 2 again and the last wraps once more, so both ends are crossed.
    for (const Step step : {Step{&RCC_CarSelection_VLM::PreviousVehicle, 2}, Step{&RCC_CarSelection_VLM::NextVehicle, 0},
                            Step{&RCC_CarSelection_VLM::NextVehicle, 1}, Step{&RCC_CarSelection_VLM::NextVehicle, 2},
                            Step{&RCC_CarSelection_VLM::NextVehicle, 0}}) {
        (s.*step.op)();
        EXPECT_EQ(s.selectedIndex, step.expected);
        EXPECT_EQ(shownCount(), 1);
        EXPECT_TRUE(s.ShownVehicle()->gameObject().activeSelf());
        EXPECT_EQ(kit::PlayerVehicle::of(engine()).current(), s.ShownVehicle());
        EXPECT_FALSE(kit::PlayerVehicle::of(engine()).isRegistered()) << "browsing registers nothing";
    }
}

TEST_F(ShowroomTest, DraggingTurnsTheCameraWithinItsLimitsAndSelfTurnResumesAfterASecond) {
    open();
    frames(130); // the start-up card takes the first press while it shows
    RCC_CameraCarSelection_VLM& cam = *engine().findObjectOfType<RCC_CameraCarSelection_VLM>();
    const float yaw = cam.x;
    frames(30);
    // 30 frames are half a second, about 62 degrees at that speed, so 50 leaves some room.
    EXPECT_GT(cam.x, yaw + 50.0f) << "turns by itself at about 125 degrees a second";

    // A drag upward on the screen (window pixels, y down) lowers the pitch, never below the limit.
    frameWith([](engine::Input& in) { in.pointerDown(0, {900, 600}); });
    frameWith([](engine::Input& in) { in.pointerMove(0, {900, 200}); });
    EXPECT_FLOAT_EQ(cam.y, cam.yMinLimit);
    // Still the same press: the pointer went from y 600 up to 200 and now down to 1000 without
    // being lifted. Both moves are long enough to run into a limit, so the pitch must equal it
    // exactly.
    frameWith([](engine::Input& in) { in.pointerMove(0, {900, 1000}); });
    EXPECT_FLOAT_EQ(cam.y, cam.yMaxLimit);
    frameWith([](engine::Input& in) { in.pointerUp(0, {900, 1000}); });
    const float still = cam.x;
    // The pause lasts about 60 frames. After 50 the yaw must be untouched; 20 more leave roughly
    // 10 frames of turning, about 20 degrees, well over the 10 asked for.
    frames(50);
    EXPECT_FLOAT_EQ(cam.x, still) << "stands still for a second after the drag";
    frames(20);
    EXPECT_GT(cam.x, still + 10.0f);
    EXPECT_FLOAT_EQ(RCC_CameraCarSelection_VLM::ClampAngle(-400, -20, 80), -20);
    // 370 becomes 10 because whole turns are taken off before the limits apply; clamping alone
    // would give 80. In the line above, -400 comes down to -40 and is then held at -20.
    EXPECT_FLOAT_EQ(RCC_CameraCarSelection_VLM::ClampAngle(370, -20, 80), 10);
}

TEST_F(ShowroomTest, ADrivenCarIsPutBackStoppedOnTheSpot) {
    RCC_CarSelection_VLM& s = open();
    s.NextVehicle();
    s.SelectVehicle();
    kit::VehicleController& car = *s.ShownVehicle();
    EXPECT_TRUE(kit::PlayerVehicle::of(engine()).isRegistered());
    EXPECT_TRUE(car.engineRunning());
    EXPECT_EQ(engine().prefs().getInt("SelectedRCCVehicle"), 1);
    EXPECT_FALSE(engine().findObjectOfType<RCC_CameraCarSelection_VLM>()->enabled()) << "the chase camera takes over";

    engine().input().setKey(engine::Key::W, true);
    frames(120);
    engine().input().setKey(engine::Key::W, false);
    // Taken from the spawn marker and not from the car, so the same point serves to show that the
    // car drove off and that it was put back.
    const glm::vec3 spot = s.spawnPosition->transform().position();
    EXPECT_GT(glm::length(car.transform().position() - spot), 3.0f) << "the keys drive the chosen car";

    s.DeSelectVehicle();
    frames(1);
    EXPECT_FALSE(kit::PlayerVehicle::of(engine()).isRegistered());
    EXPECT_FALSE(car.engineRunning());
    EXPECT_FALSE(car.canControl());
    // Only the distance on the ground is compared; the height is left out, so a car resting
    // slightly above or below the marker still passes.
    EXPECT_LT(glm::length(glm::vec2(car.transform().position().x - spot.x, car.transform().position().z - spot.z)),
              0.1f);
    EXPECT_LT(car.speedKmh(), 1.0f);
    const glm::vec3 ahead = car.transform().forward(), spotAhead = s.spawnPosition->transform().forward();
    // A dot product above 0.99 allows about 8 degrees between the car's heading and the marker's.
    EXPECT_GT(glm::dot(glm::vec2(ahead.x, ahead.z), glm::vec2(spotAhead.x, spotAhead.z)), 0.99f);
    EXPECT_TRUE(engine().findObjectOfType<RCC_CameraCarSelection_VLM>()->enabled());
}

TEST_F(ShowroomTest, OpeningIsHeardAndBackReturnsToTheSceneItWasOpenedFrom) {
    boot();
    engine().loadSceneNow("Scene_Init");
    for (const char* from : {"Scene_Start", "Scene_Game"}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(engine().loadSceneNow(from));
        frames(2);
        // The list of played sounds keeps growing across both passes of the loop, so the press is
        // checked as one more than the count just before it.
        const int taps = plays("se13");
        Controller_UI_Showroom::Open(engine(), from);
        frames(2);
        ASSERT_EQ(engine().activeSceneName(), Controller_UI_Showroom::kScene);
        EXPECT_EQ(plays("se13"), taps + 1) << "the press is heard as the scene changes";
        Controller_UI_Showroom::Instance()->Exit();
        frames(2);
        EXPECT_EQ(engine().activeSceneName(), from);
    }
}

} // namespace
} // namespace Velmora
