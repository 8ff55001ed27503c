// The chase and orbit cameras: their small maths, and the components placing their objects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "kit/camera/orbit_camera.h"
#include "kit/camera/vehicle_camera.h"

using namespace engine;
using namespace kit;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// A pose faces along its local +z axis, the convention the checks in this file depend on.
glm::vec3 forwardOf(const Pose& p) {
    return p.rotation * glm::vec3(0, 0, 1);
}
} // namespace

TEST(VehicleCamera, SitsBehindAndAboveTheCarLookingAtIt) {
    ChaseSettings s;
    // A turned car away from the origin shows that the offset follows the car's heading: behind it
    // is toward -x here, not toward -z.
    const Pose car{{10.0f, 0.0f, 5.0f}, Transform::yawRotation(90.0f)}; // facing +x
    const Pose goal = VehicleCamera::chaseGoal(car, 0.0f, s);
    EXPECT_NEAR(goal.position.x, 10.0f - s.distanceM, 1e-4f);
    EXPECT_NEAR(goal.position.y, s.heightM, 1e-4f);
    EXPECT_NEAR(goal.position.z, 5.0f, 1e-4f);
    const glm::vec3 toLookPoint =
        glm::normalize(car.position + glm::vec3(0, s.lookHeightM, 0) - goal.position);
    EXPECT_GT(glm::dot(forwardOf(goal), toLookPoint), 0.9999f);
    // The direction check above would pass with the camera rolled about its line of sight, so the
    // up axis is checked as well.
    EXPECT_GT((goal.rotation * glm::vec3(0, 1, 0)).y, 0.9f) << "not rolled";
}

TEST(VehicleCamera, BacksOffWithSpeedUpToItsLimit) {
    ChaseSettings s;
    const Pose car{{0, 0, 0}, glm::quat(1, 0, 0, 0)};
    // The car stands at the origin facing +z, so the camera's z is negative and flipping its sign
    // gives the distance behind.
    auto behindM = [&](float kmh) { return -VehicleCamera::chaseGoal(car, kmh, s).position.z; };
    EXPECT_NEAR(behindM(0.0f), s.distanceM, 1e-4f);
    EXPECT_NEAR(behindM(100.0f), s.distanceM + 100.0f * s.distancePerKmhM, 1e-4f);
    EXPECT_NEAR(behindM(-100.0f), behindM(100.0f), 1e-4f) << "reversing counts as speed";
    EXPECT_NEAR(behindM(1000.0f), s.maxDistanceM, 1e-4f);
}

TEST(VehicleCamera, FollowingIsFrameRateIndependent) {
    // The second argument acts as a half-life: after 0.1 s with a lag of 0.1 s, half of the gap is
    // closed.
    EXPECT_NEAR(VehicleCamera::followFactor(0.1f, 0.1f), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(VehicleCamera::followFactor(0.0f, 0.1f), 0.0f);
    EXPECT_FLOAT_EQ(VehicleCamera::followFactor(0.016f, 0.0f), 1.0f) << "no lag at all";
    ChaseSettings s;
    const Pose from{{0, 0, 0}, glm::quat(1, 0, 0, 0)};
    const Pose to{{10, 0, 0}, Transform::yawRotation(60.0f)};
    const Pose once = VehicleCamera::follow(from, to, 1.0f / 30.0f, s);
    // The second half step starts from the result of the first. What remains of the gap after two
    // steps of 1/60 s must match one step of 1/30 s, which a fixed share per frame would not give.
    const Pose twice =
        VehicleCamera::follow(VehicleCamera::follow(from, to, 1.0f / 60.0f, s), to, 1.0f / 60.0f, s);
    EXPECT_NEAR(once.position.x, twice.position.x, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(glm::dot(once.rotation, twice.rotation)), 1.0f, 1e-5f);
    EXPECT_GT(once.position.x, 0.0f);
    EXPECT_LT(once.position.x, 10.0f);
}

TEST(VehicleCamera, LookRotationCopesWithLookingStraightDown) {
    // The view direction is parallel to the up vector, so their cross product is zero and
    // normalising it would give NaN.
    const glm::quat q = VehicleCamera::lookRotation({0, -1, 0}, {0, 1, 0});
    EXPECT_NEAR((q * glm::vec3(0, 0, 1)).y, -1.0f, 1e-5f);
    EXPECT_FALSE(std::isnan(q.w));
}

TEST(VehicleCamera, ComponentChasesItsTargetAndSettles) {
    Engine engine;
    engine.registerScene("S", [](Scene& s) {
        GameObject& car = s.createObject("car");
        car.transform().setPosition({0, 0, 50});
        GameObject& rig = s.createObject("rig");
        // The target is held as a reference to the object, not a copied position, so moving the
        // car later moves the goal too.
        rig.addComponent<VehicleCamera>().target = car.ref();
    });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    GameObject* car = engine.find("car");
    GameObject* rig = engine.find("rig");
    engine.tick(kFrame);
    // With no earlier pose to follow from, the first tick goes straight to the goal. The bounds
    // further down use a distance of 6 m: 50 - 6 = 44 here and 60 - 6 = 54 after the jump.
    EXPECT_NEAR(rig->transform().position().z, 50.0f - ChaseSettings{}.distanceM, 1e-3f)
        << "first frame snaps";
    car->transform().setPosition({0, 0, 60});
    engine.tick(kFrame);
    const float z = rig->transform().position().z;
    EXPECT_GT(z, 44.0f);
    EXPECT_LT(z, 54.0f - 1.0f) << "lags behind a jump";
    // 120 frames are two seconds, long enough for the remaining gap to shrink below 1 cm.
    for (int i = 0; i < 120; ++i)
        engine.tick(kFrame);
    EXPECT_NEAR(rig->transform().position().z, 54.0f, 1e-2f);
}

struct ClampCase {
    float angle, min, max, expected;
};

class OrbitClamp : public ::testing::TestWithParam<ClampCase> {};

// Angles past 360 either way are first brought back by one turn, so -370 becomes -10 and 370
// becomes 10. -350 is still within a turn, so it is not read as +10 but clamped to -20.
TEST_P(OrbitClamp, WrapsOnceThenClamps) {
    const ClampCase c = GetParam();
    EXPECT_FLOAT_EQ(OrbitCamera::clampAngle(c.angle, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrbitClamp,
    ::testing::Values(ClampCase{30.0f, -20.0f, 80.0f, 30.0f}, ClampCase{95.0f, -20.0f, 80.0f, 80.0f},
                      ClampCase{-45.0f, -20.0f, 80.0f, -20.0f}, ClampCase{-370.0f, -360.0f, 360.0f, -10.0f},
                      ClampCase{370.0f, -360.0f, 360.0f, 10.0f}, ClampCase{-350.0f, -20.0f, 80.0f, -20.0f}));

TEST(OrbitCamera, PoseLooksAtTheTargetFromItsDistance) {
    const glm::vec3 target{1.0f, 2.0f, 3.0f};
    const Pose p = OrbitCamera::orbitPose(target, 40.0f, 30.0f, 10.0f);
    EXPECT_NEAR(glm::distance(p.position, target), 10.0f, 1e-4f);
    EXPECT_GT(glm::dot(forwardOf(p), glm::normalize(target - p.position)), 0.9999f);
    EXPECT_GT(p.position.y, target.y) << "positive pitch looks down from above";
}

class OrbitCameraScene : public ::testing::Test {
  protected:
    // The camera is placed 10 m behind the spot on the z axis, which gives the distance of 10 and
    // the yaw of 0 that the tests expect. It uses EXPECT because gtest's fatal assertions cannot
    // be used in a constructor.
    OrbitCameraScene() {
        engine.registerScene("Showroom", [](Scene& s) {
            GameObject& spot = s.createObject("spot");
            spot.transform().setPosition({0, 1, 0});
            GameObject& cam = s.createObject("cam");
            cam.transform().setPosition({0, 1, -10});
            cam.addComponent<OrbitCamera>().target = spot.ref();
        });
        EXPECT_TRUE(engine.loadSceneNow("Showroom"));
        cam = engine.find("cam")->getComponent<OrbitCamera>();
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 60 does not lose
        // a frame.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            engine.tick(kFrame);
    }
    Engine engine;
    // Points into the loaded scene, so it is valid only while that scene stays loaded.
    OrbitCamera* cam = nullptr;
};

TEST_F(OrbitCameraScene, TurnsByItselfAt125DegreesPerSecond) {
    run(0.05f); // start reads the placed yaw (0)
    const float x0 = cam->x;
    run(1.0f);
    EXPECT_NEAR(cam->x - x0, 125.0f, 1.0f);
    // Turning must not change the radius: the camera stays at the 10 m it was placed at.
    EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(0, 1, 0)), 10.0f, 1e-3f);
}

TEST_F(OrbitCameraScene, DraggingUpLowersThePitchWithinLimitsAndPausesTheTurn) {
    run(0.1f);
    cam->y = 10.0f;
    cam->drag({0.0f, 2.0f});
    // The expected change is 2 x 120 x 0.02 = 4.8, so the pitch goes from 10 to 5.2.
    EXPECT_NEAR(cam->y, 10.0f - 2.0f * 120.0f * 0.02f, 1e-4f);
    cam->drag({0.0f, 100.0f});
    EXPECT_FLOAT_EQ(cam->y, cam->yMinLimit);
    // Far more than the whole range in the other direction, so the pitch must stop at the upper
    // limit.
    cam->drag({0.0f, -1000.0f});
    EXPECT_FLOAT_EQ(cam->y, cam->yMaxLimit);
    cam->drag({1.0f, 0.0f});
    // Taken after the sideways drag, which has already moved the yaw, so the next checks see just
    // the camera's own turning.
    const float afterDrag = cam->x;
    EXPECT_FALSE(cam->selfTurn);
    run(0.9f);
    EXPECT_FLOAT_EQ(cam->x, afterDrag) << "stands still after a drag";
    // Together with the 0.9 s above this makes 1.2 s since the drag, which is past the one-second
    // pause and leaves some frames for turning.
    run(0.3f);
    EXPECT_TRUE(cam->selfTurn);
    EXPECT_GT(cam->x, afterDrag) << "and turns again a second later";
}
