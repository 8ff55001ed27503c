// Whole runs of the real scenes, headless: a fresh install through boot and title into the
// school, the interstitial pacing over three launches, and a walk to a car, a drive and a
// restart of the program that finds everything where it was left.
#include "game/game_fixture.h"
#include "scenario/run_program.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sys/wait.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_text.h"
#include "game/core/SaveData.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "game/scenes/Scene_Start.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "kit/rig/player_rig.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {
namespace {

// Drives the game in-process, a frame at a time, through the fixture's engine, and checks live
// objects. launchIntoSchool() needs boot() before it and leaves the game scene active. The first
// test repeats that pair to act out three launches over the same stored prefs. The second plays by
// simulated pad and keys, notes where player and car ended, then starts the real program on the
// same data folder and compares the places it logs.
class SchoolDayTest : public testing::GameFixture {
protected:
    // Boot scene until the splash hands over, then Start on the title, then the game scene.
    void launchIntoSchool() {
        engine().loadSceneNow("Scene_Init");
        // Steps until the title appears, for at most 400 frames, so a stuck boot fails the
        // assertion below instead of hanging.
        for (int i = 0; i < 400 && engine().activeSceneName() != "Scene_Start"; ++i) frames(1);
        ASSERT_EQ(engine().activeSceneName(), "Scene_Start");
        frames(30);
        Scene_Start::Instance()->onTap_Btn_Start(false);
        frames(1);
        ASSERT_EQ(engine().activeSceneName(), "Scene_Game");
        frames(3);
    }
};

TEST_F(SchoolDayTest, AFreshInstallArrivesAtTheSchoolAndEveryThirdLaunchShowsAnAd) {
    boot();
    launchIntoSchool();
    Scene_Game& game = *Scene_Game::Instance();
    EXPECT_EQ(game.medal_txt->text, "5000");
    EXPECT_EQ(game.ControlDriveMode, 1);
    EXPECT_EQ(Controller_UI_ToolTip::Instance()->ToolTip_txt->text,
              "Go to the reception to ride the training car.[X] Jump, [A] Talk");
    EXPECT_EQ(engine().prefs().getInt("InterstitialCount"), 1);
    EXPECT_FALSE(game.UI_FirstBlinder->activeSelf());

    // The count goes on from 1 to 2, so prefs outlive boot(); an ad is due only when it reaches 3.
    boot();
    launchIntoSchool();
    EXPECT_EQ(engine().prefs().getInt("InterstitialCount"), 2);
    EXPECT_EQ(ads->count("showInterstitial"), 0);

    boot();
    launchIntoSchool();
    EXPECT_EQ(engine().prefs().getInt("InterstitialCount"), 3);
    EXPECT_EQ(ads->count("showInterstitial"), 1);
    EXPECT_TRUE(Scene_Game::Instance()->UI_FirstBlinder->activeSelf()) << "the cover waits for the ad";
    // Waiting alone must not lift the cover: it is still up after 120 frames and goes only once
    // the ad is closed.
    frames(120);
    EXPECT_TRUE(Scene_Game::Instance()->UI_FirstBlinder->activeSelf());
    ads->simulateClose();
    frames(2);
    EXPECT_FALSE(Scene_Game::Instance()->UI_FirstBlinder->activeSelf());
}

using testing::RunResult;

// "name: x, y, z yaw Y" as the game logs a restored place.
std::optional<glm::vec4> restoredPlace(const std::string& log, const std::string& name) {
    // The groups are x, y, z and yaw, with yaw returned in w: "player_pos: 1.5, 50.0, -20.25 yaw
    // 90" gives (1.5, 50, -20.25, 90). The name goes into the pattern unescaped, so it must hold
    // no regex marks. The first match in the log wins.
    std::smatch m;
    const std::regex line(name + R"(: (-?[\d.]+), (-?[\d.]+), (-?[\d.]+) yaw (-?[\d.]+))");
    if (!std::regex_search(log, m, line)) return std::nullopt;
    return glm::vec4(std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4]));
}

// The shorter way round between two headings in degrees: 359 and 1 differ by 358, so the gap is
// 360 - 358 = 2. fmod drops whole turns first, so 725 and 5 give 0.
float angleGap(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST_F(SchoolDayTest, WalkToACarDriveAHundredMetresGetOutAndFindItAllAfterARestart) {
    boot();
    launchIntoSchool();
    engine::Input& input = engine().input();
    Manager_Driving& driving = *Manager_Driving::Instance();
    engine::GameObject& car = *engine().activeScene()->find("Car_Pink");
    engine::GameObject& body = *Scene_Game::Instance()->Player;
    auto& rig = *body.getComponent<kit::PlayerRig>();

    // Walk there with the gamepad stick, steering by what the player sees.
    input.setPadConnected(true);
    for (int i = 0; i < 60 * 60; ++i) {
        const glm::vec3 to = car.transform().position() - body.transform().position();
        // Only the ground distance counts, so a height difference between the two origins cannot
        // keep the walk going.
        if (glm::length(glm::vec2(to.x, to.z)) < 2.3f) break;
        // The bearing to the car, measured from +Z towards +X, less the view's yaw, because the
        // stick moves the player relative to the view. With the car dead ahead rel is 0 and the
        // stick reads (0, -1), forward being negative Y; at 90 degrees it reads (1, 0). It is
        // worked out again each frame as the view and player move.
        const float rel = std::atan2(to.x, to.z) - glm::radians(rig.viewYawDeg());
        input.setPadAxis(engine::PadAxis::LeftX, std::sin(rel));
        input.setPadAxis(engine::PadAxis::LeftY, -std::cos(rel));
        frames(1);
    }
    // Centres the stick so that nothing pushes the player on while the distance is checked.
    input.setPadAxis(engine::PadAxis::LeftX, 0.0f);
    input.setPadAxis(engine::PadAxis::LeftY, 0.0f);
    frames(5);
    ASSERT_LT(glm::distance(car.transform().position(), body.transform().position()), 3.0f) << "walked to the car";

    // Held for one frame and then released, so the game sees a single press.
    input.setPadButton(engine::PadButton::Y, true);
    frames(1);
    input.setPadButton(engine::PadButton::Y, false);
    frames(1);
    ASSERT_TRUE(driving.isDriving);
    ASSERT_EQ(driving.CarCC, car.getComponent<kit::VehicleController>());

    const glm::vec3 start = car.transform().position();
    input.setKey(engine::Key::W, true);
    // Measures the straight line from the start, not the road covered, and gives up after 1800
    // frames.
    for (int i = 0; i < 60 * 30 && glm::distance(car.transform().position(), start) < 100.0f; ++i) frames(1);
    input.setKey(engine::Key::W, false);
    EXPECT_GE(glm::distance(car.transform().position(), start), 100.0f);
    input.setKey(engine::Key::S, true);
    // Brakes until the car is almost still; the 30 frames after the key is released let it settle
    // before the player gets out.
    for (int i = 0; i < 60 * 15 && driving.CarCC->speedKmh() > 0.5f; ++i) frames(1);
    input.setKey(engine::Key::S, false);
    frames(30);

    input.setKey(engine::Key::E, true);
    frames(1);
    input.setKey(engine::Key::E, false);
    frames(10);
    ASSERT_FALSE(driving.isDriving);
    // Copied by value before stop(), so the comparisons below do not depend on this run's live
    // objects.
    const glm::vec3 carAt = car.transform().position();
    const float carYaw = car.transform().yawDeg();
    const glm::vec3 playerAt = body.transform().position();
    const float playerYaw = body.transform().yawDeg();
    stop();

    // A new process on the same data folder.
    const RunResult next = testing::runProgram("velmora --headless --frames 260 --autostart --data-dir " + dir().string());
    ASSERT_EQ(next.exitCode, 0) << next.output;
    const auto player = restoredPlace(next.output, "player_pos");
    // Without the log line there is no value, and the checks below dereference it.
    ASSERT_TRUE(player) << next.output;
    EXPECT_LT(glm::distance(glm::vec3(*player), playerAt), 0.25f);
    // Compared through angleGap because equal headings can be written a turn apart: 359.8 and 0.1
    // are 0.3 degrees apart, not 359.7.
    EXPECT_LT(angleGap(player->w, playerYaw), 1.0f);
    const auto parked = restoredPlace(next.output, "Car_Pink_saveTrf");
    ASSERT_TRUE(parked) << next.output;
    EXPECT_LT(glm::distance(glm::vec3(*parked), carAt), 0.5f);
    EXPECT_LT(angleGap(parked->w, carYaw), 2.0f);
}

} // namespace
} // namespace Velmora
