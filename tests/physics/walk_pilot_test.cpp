// The walking pilot steers the real rig through the gamepad stick and the controls' "Move"
// binding, as a player's pad would: it follows a corridor round a corner whatever way the
// view looks, runs when asked, and says it is stuck when a wall blocks the way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "kit/autopilot/walk_pilot.h"
#include "kit/controls/touch_controls.h"
#include "kit/rig/player_rig.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void addBox(Scene& s, glm::vec3 centre, glm::vec3 size) {
    GameObject& go = s.createObject("wall");
    go.transform().setPosition(centre);
    go.addComponent<Collider>().setBox(size);
}

// An L-shaped corridor 2 m wide: north from the origin to z = 10, then east to x = 10.
// Cutting the corner runs into its inner wall.
void corridor(Scene& s) {
    addBox(s, {-1.2f, 1, 5.5f}, {0.4f, 2, 11.0f}); // west wall, up to the far end
    addBox(s, {4.5f, 1, 11.2f}, {11.0f, 2, 0.4f}); // north wall
    addBox(s, {1.2f, 1, 3.9f}, {0.4f, 2, 7.8f});   // east wall, up to the corner
    addBox(s, {5.6f, 1, 8.0f}, {8.8f, 2, 0.4f});   // south wall of the east arm
}

const std::vector<glm::vec3> kRoute = {{0, 0, 9.5f}, {9.5f, 0, 9.5f}};

class WalkPilotTest : public ::testing::Test {
  protected:
    WalkPilotTest() {
        engine.addSystem(std::make_unique<PhysicsSystem>());
        controls = &kit::TouchControls::install(engine);
    }

    void build(const std::function<void(Scene&)>& extra) {
        engine.registerScene("Yard", [extra](Scene& s) {
            addBox(s, {0, -0.5f, 0}, {200, 1, 200});
            s.createObject("player").addComponent<kit::PlayerRig>();
            extra(s);
        });
        ASSERT_TRUE(engine.loadSceneNow("Yard"));
        rig = engine.find("player")->getComponent<kit::PlayerRig>();
    }

    // Frames until the pilot stops walking (or the limit); the stick goes in through the pad.
    int walk(float maxSeconds) {
        int frames = 0;
        for (; frames < static_cast<int>(maxSeconds * 60.0f); ++frames) {
            engine.input().beginFrame();
            kit::WalkPilot::holdPadStick(engine.input(), pilot.update(*rig, kFrame), controls->padDeadZone);
            const glm::vec2 move = controls->stick("Move");
            EXPECT_NEAR(glm::length(move - pilot.stick()), 0.0f, 1e-3f) << "the pad must read back as the stick";
            rig->setControls({move, pilot.running(), false});
            engine.tick(kFrame);
            if (pilot.status() != kit::WalkStatus::Walking) break;
        }
        return frames;
    }
    glm::vec3 feet() const { return rig->gameObject().transform().position(); }

    Engine engine;
    kit::TouchControls* controls = nullptr;
    kit::PlayerRig* rig = nullptr;
    kit::WalkPilot pilot;
};

TEST_F(WalkPilotTest, FollowsACorridorRoundACornerWhicheverWayTheViewLooks) {
    build(corridor);
    for (float viewYaw : {0.0f, 90.0f, -135.0f}) {
        SCOPED_TRACE(viewYaw);
        rig->teleport({0, 0, 0.5f}, 0.0f);
        rig->setViewYawDeg(viewYaw);
        ASSERT_TRUE(pilot.setPath(kRoute));
        const int frames = walk(20.0f);
        EXPECT_EQ(pilot.status(), kit::WalkStatus::Arrived);
        EXPECT_LT(glm::length(glm::vec2(feet().x - 9.5f, feet().z - 9.5f)), pilot.settings().arriveRadiusM + 0.05f);
        // About 18.5 m at a walk: no long detour along the walls.
        EXPECT_LT(frames * kFrame, 18.5f / (rig->walkSpeedMs * pilot.settings().walkStick) + 1.5f);
        EXPECT_EQ(pilot.stick(), glm::vec2(0.0f)); // lets go once there
    }
}

TEST_F(WalkPilotTest, RunsWhenAskedAndGetsThereSooner) {
    build(corridor);
    auto timeTaken = [&](bool run) {
        rig->teleport({0, 0, 0.5f}, 0.0f);
        pilot.setPath(kRoute);
        pilot.setRun(run);
        const int frames = walk(20.0f);
        EXPECT_EQ(pilot.status(), kit::WalkStatus::Arrived);
        return frames;
    };
    const int walking = timeTaken(false);
    const int running = timeTaken(true);
    EXPECT_LT(running * 2, walking);
}

TEST_F(WalkPilotTest, ReportsStuckWhenAWallBlocksTheWayAndLetsGo) {
    build([](Scene& s) {
        corridor(s);
        addBox(s, {0, 1, 5.0f}, {2.0f, 2, 0.4f}); // across the north arm
    });
    rig->teleport({0, 0, 0.5f}, 0.0f);
    ASSERT_TRUE(pilot.setPath(kRoute));
    const int frames = walk(20.0f);
    EXPECT_EQ(pilot.status(), kit::WalkStatus::Stuck);
    EXPECT_LT(feet().z, 5.0f); // never through the wall
    // Reaching the wall takes under 2 s; then the stuck time runs.
    EXPECT_NEAR(frames * kFrame, 2.0f + pilot.settings().stuckAfterS, 1.0f);
    EXPECT_EQ(pilot.stick(), glm::vec2(0.0f));
    EXPECT_EQ(pilot.update(*rig, kFrame), glm::vec2(0.0f)); // and stays let go
}

TEST(WalkPilot, RefusesBadPathsAndTellsFloorsApart) {
    kit::WalkPilot pilot;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(pilot.setPath({}));
    EXPECT_FALSE(pilot.setPath({{0, 0, 1}, {nan, 0, 2}}));
    EXPECT_EQ(pilot.status(), kit::WalkStatus::Idle);
    EXPECT_EQ(pilot.update({0, 0, 0}, 0.0f, kFrame), glm::vec2(0.0f));

    // Standing right under a point one floor up is not being there.
    ASSERT_TRUE(pilot.setPath({{0, 3.5f, 0}}));
    pilot.update({0, 0, 0}, 0.0f, kFrame);
    EXPECT_EQ(pilot.status(), kit::WalkStatus::Walking);
    pilot.update({0, 3.4f, 0.2f}, 0.0f, kFrame);
    EXPECT_EQ(pilot.status(), kit::WalkStatus::Arrived);

    // Walking pace stays below full stick; the stick points at the target relative to the view.
    ASSERT_TRUE(pilot.setPath({{10, 0, 0}}));
    const glm::vec2 s = pilot.update({0, 0, 0}, 90.0f, kFrame); // the view faces +x
    EXPECT_NEAR(s.x, 0.0f, 1e-5f);
    EXPECT_NEAR(s.y, pilot.settings().walkStick, 1e-5f);
}

} // namespace
