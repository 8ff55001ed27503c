/*
 * Drives simulated cars along paths and checks both the driving and the speed plan behind it. A
 * path goes in through setPath(); then, on each step, drive() works the car directly, or plan()
 * feeds a gamepad whose input is read back as the player's controls, and the physics world is
 * stepped after that. Tests that need no car query the planned speed or call update() with
 * hand-made input. The driving loops end after a fixed number of steps, so a car that gets stuck
 * fails the finished() check instead of hanging the run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "kit/autopilot/autopilot.h"
#include "kit/autopilot/pad_driver.h"
#include "kit/controls/car_input.h"
#include "kit/controls/touch_controls.h"
#include "kit/vehicle/car.h"
#include "vehicle/test_tracks.h"

using namespace kit;
using namespace vehicle_test;

namespace {

// Centreline of an S: a straight, a right-hand arc, a left-hand arc, a straight (1 m points).
std::vector<glm::vec3> sRoad(float radiusM, float arcDeg) {
    std::vector<glm::vec3> pts;
    glm::vec3 p(0.0f);
    float heading = 0.0f; // radians, 0 = +z, positive toward +x
    auto advance = [&](float lengthM, float curvature) {
        // Rounding up keeps each step at 1 m or less while the steps still add up to the full
        // length. An 80 m radius over 70 degrees gives 97.7 m, so 98 steps of about 0.997 m.
        const int n = static_cast<int>(std::ceil(lengthM));
        for (int i = 0; i < n; ++i) {
            const float ds = lengthM / static_cast<float>(n);
            // The heading changes before the point moves. Over an arc the changes add up to length
            // times curvature, which is the arc's angle, so the two opposite arcs cancel and the
            // last straight runs parallel to the first.
            heading += curvature * ds;
            p += glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * ds;
            pts.push_back(p);
        }
    };
    // The starting point is added once here. advance() adds just the end of each step, so the
    // joints between sections are not doubled.
    pts.push_back(p);
    advance(80.0f, 0.0f);
    const float arcM = glm::radians(arcDeg) * radiusM;
    advance(arcM, 1.0f / radiusM);
    advance(arcM, -1.0f / radiusM);
    advance(100.0f, 0.0f);
    return pts;
}

// Measures in the ground plane and ignores height, so a car's ride height does not count as being
// off the road. With fewer than two points there is no segment, and the result stays at 1e30.
float distanceToPolyline(glm::vec3 p, const std::vector<glm::vec3>& line) {
    float best = 1e30f;
    const glm::vec2 q(p.x, p.z);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z);
        const glm::vec2 ab = b - a;
        // Clamping t keeps the nearest point on the segment, so past the end of the road the
        // distance is taken to its last point. The 1e-6 floor avoids dividing by zero when two
        // points coincide.
        const float t = std::clamp(glm::dot(q - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
        best = std::min(best, glm::distance(q, a + ab * t));
    }
    return best;
}

// Any other name, "entry" included, gets the entry tuning.
CarTuning tuningByName(const std::string& name) {
    if (name == "medium") return CarTuning::medium();
    if (name == "sports") return CarTuning::sports();
    return CarTuning::entry();
}

} // namespace

class AutopilotSRoad : public ::testing::TestWithParam<const char*> {};

TEST_P(AutopilotSRoad, FollowsA10MetreRoadAt60KmhAndStopsAtTheEnd) {
    const std::vector<glm::vec3> road = sRoad(80.0f, 70.0f);
    const float halfRoadM = 5.0f;
    engine::PhysicsWorld world;
    addGroundPlane(world);
    Car car(world, tuningByName(GetParam()), {0, 0.7f, 0});
    car.startEngine();
    Autopilot pilot;
    ASSERT_TRUE(pilot.setPath(road));

    // Added to the worst distance of the car's centre, so the road check is about the car's side,
    // not its middle.
    const float carHalfWidthM = car.tuning().chassisHalfExtentsM.x;
    float worstOffM = 0.0f;
    float slowestInCurvesKmh = 1e9f;
    float lastDistance = 0.0f;
    bool monotonic = true;
    // Up to 3600 steps; the loop normally ends earlier, when the pilot reports that it has
    // finished.
    for (int i = 0; i < 60 * 60 && !pilot.finished(); ++i) {
        pilot.drive(car, kStep);
        world.step(kStep);
        worstOffM = std::max(worstOffM, distanceToPolyline(car.pose().position, road));
        // The curve window below starts at 100 m, 20 m into the first arc, and ends at 80 + 2 x
        // 97.7 = 275.5 m, where the second arc ends.
        const float d = pilot.distanceAlongM();
        // The two arcs, skipping the first metres where the car still settles on the line.
        if (d > 100.0f && d < 80.0f + 2.0f * glm::radians(70.0f) * 80.0f)
            slowestInCurvesKmh = std::min(slowestInCurvesKmh, car.speedKmh());
        // Allows the distance along the path to slip back by 5 cm in a step, so small jitter in
        // the nearest point does not count as going backwards.
        monotonic = monotonic && d >= lastDistance - 0.05f;
        lastDistance = d;
    }
    EXPECT_TRUE(pilot.finished());
    EXPECT_LT(worstOffM + carHalfWidthM, halfRoadM) << "worst distance from the centreline " << worstOffM;
    EXPECT_GT(slowestInCurvesKmh, 55.0f);
    EXPECT_TRUE(monotonic);
    EXPECT_NEAR(pilot.progress(), 1.0f, 0.01f);
    EXPECT_LT(glm::distance(car.pose().position, road.back()), 3.0f);
    EXPECT_LT(car.speedKmh(), 2.0f);
    // Puts the figure in the test report even when the test passes, where a slow worsening can be
    // noticed.
    RecordProperty("worst_off_centre_m", std::to_string(worstOffM));
}

INSTANTIATE_TEST_SUITE_P(Tunings, AutopilotSRoad, ::testing::Values("entry", "medium", "sports"),
                         [](const auto& info) { return std::string(info.param); });

// Played on the gamepad (analog steering, on/off pedals) and read back through the player's
// controls, the same plan still keeps to the road and stops at its end without reversing.
TEST(Autopilot, PlayedOnTheGamepadItStillFollowsTheRoadAndStops) {
    const std::vector<glm::vec3> road = sRoad(60.0f, 60.0f);
    engine::PhysicsWorld world;
    addGroundPlane(world);
    Car car(world, CarTuning::entry(), {0, 0.7f, 0});
    car.startEngine();
    // This engine is never ticked. It supplies the input state that the pad driver writes and the
    // controls read, so the loop has to call beginFrame() itself.
    engine::Engine game;
    TouchControls& controls = TouchControls::install(game);
    Autopilot pilot(AutopilotSettings{.targetSpeedKmh = 40.0f});
    ASSERT_TRUE(pilot.setPath(road));
    PadDriver pad;
    float worstOffM = 0.0f;
    float slowestAfterStartKmh = 1e9f;
    for (int i = 0; i < 60 * 60 && !pilot.finished(); ++i) {
        game.input().beginFrame();
        // The order matters: the plan is put on the pad, read back through the controls in the
        // same step, and then physics runs, so the car acts on the current plan. The driver is
        // given the controls' own dead zone so both work with the same value.
        pad.hold(game.input(), pilot.plan(car, kStep), controls.padDeadZone);
        car.controls() = readCarControls(controls, SteerSource::Wheel);
        world.step(kStep);
        worstOffM = std::max(worstOffM, distanceToPolyline(car.pose().position, road));
        // The road is about 306 m long, so this window runs from 60 m to about 245 m and leaves
        // out both pulling away and braking at the end.
        if (pilot.distanceAlongM() > 60.0f && pilot.progress() < 0.8f)
            slowestAfterStartKmh = std::min(slowestAfterStartKmh, car.speedKmh());
    }
    pad.release(game.input());
    EXPECT_TRUE(pilot.finished());
    EXPECT_LT(worstOffM, 1.0f);
    EXPECT_GT(slowestAfterStartKmh, 30.0f) << "pulsed pedals still hold the speed";
    EXPECT_LT(glm::distance(car.pose().position, road.back()), 3.0f);
    EXPECT_GT(car.forwardSpeedKmh(), -1.0f) << "the brake pulses at the end must not reverse the car";
    // After release() the controls must read no throttle, so the pad is not left held once the
    // drive is over.
    EXPECT_EQ(readCarControls(controls, SteerSource::Wheel).throttle, 0.0f);
}

TEST(Autopilot, PlansToSlowDownBeforeASharpCornerAndToStopAtTheEnd) {
    Autopilot pilot;
    // 100 m straight, a square corner, 100 m straight.
    ASSERT_TRUE(pilot.setPath({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}}, {80.0f, 80.0f, 80.0f}));
    EXPECT_NEAR(pilot.lengthM(), 200.0f, 1e-3f);
    EXPECT_NEAR(pilot.plannedSpeedKmhAt(20.0f), 80.0f, 0.5f);
    EXPECT_LT(pilot.plannedSpeedKmhAt(100.0f), 40.0f) << "a right angle is taken slowly";
    // Taken 20 m before the corner: the lower corner speed has to reach back along the straight,
    // not start at the corner itself.
    EXPECT_LT(pilot.plannedSpeedKmhAt(80.0f), 80.0f) << "braking starts before the corner";
    EXPECT_GT(pilot.plannedSpeedKmhAt(80.0f), pilot.plannedSpeedKmhAt(100.0f));
    EXPECT_FLOAT_EQ(pilot.plannedSpeedKmhAt(200.0f), 0.0f);
    // Braking at the planned 4 m/s^2 from 80 km/h needs about 62 m.
    EXPECT_NEAR(pilot.plannedSpeedKmhAt(200.0f - 62.0f), 80.0f, 4.0f);
}

TEST(Autopilot, DoesNotSlowDownForALoopOrACrest) {
    // Run-up, then a vertical 15 m loop (turning about a level axis all the way round).
    std::vector<glm::vec3> path{{0, 0, -200}, {0, 0, 0}};
    // Sixty steps of 5 degrees go 300 degrees round. Each also moves 0.2 m sideways, so the way
    // out does not cross the way in.
    for (int i = 1; i <= 60; ++i) {
        const float a = glm::radians(300.0f) * static_cast<float>(i) / 60.0f;
        path.push_back({0.2f * static_cast<float>(i), 15.0f * (1.0f - std::cos(a)), 15.0f * std::sin(a)});
    }
    path.push_back(path.back() + glm::vec3(0, -0.5f, -400.0f));
    Autopilot pilot;
    // The same speed at every waypoint, so any dip in the plan would come from how it treats the
    // bends.
    ASSERT_TRUE(pilot.setPath(path, std::vector<float>(path.size(), 110.0f)));
    // The top is half a circumference past the 200 m run-up, at about 247 m. The sideways drift
    // adds roughly half a metre, which this leaves out.
    const float loopTopM = 200.0f + 3.14159f * 15.0f;
    EXPECT_NEAR(pilot.plannedSpeedKmhAt(loopTopM), 110.0f, 0.5f);
    EXPECT_NEAR(pilot.plannedSpeedKmhAt(205.0f), 110.0f, 0.5f);
}

TEST(Autopilot, DrivesThroughACorkscrewLoopAndOut) {
    engine::PhysicsWorld world;
    addGroundPlane(world);
    const float radiusM = 15.0f;
    const std::vector<glm::vec3> loop = addCorkscrewLoop(world, radiusM, 5.0f, 0.0f);
    Car car(world, CarTuning::medium(), {0, 0.7f, -250.0f});
    car.startEngine();
    // The path runs at the height of the car's centre: inside the loop, towards its middle.
    std::vector<glm::vec3> path{{0, 0.6f, -250.0f}};
    for (const glm::vec3& p : loop) {
        // Works in the loop's y-z plane and leaves out the sideways shift. At the bottom it points
        // up and gives a height of 0.6 m; at the top, 30 m up, it points down and gives 29.4 m.
        const glm::vec3 towardCentre = glm::normalize(glm::vec3(0, radiusM, 0) - glm::vec3(0, p.y, p.z));
        path.push_back(p + towardCentre * 0.6f);
    }
    path.push_back({5.0f, 0.6f, 150.0f});
    Autopilot pilot;
    ASSERT_TRUE(pilot.setPath(path, std::vector<float>(path.size(), 115.0f)));
    float highest = 0.0f;
    for (int i = 0; i < 60 * 40 && !pilot.finished(); ++i) {
        pilot.drive(car, kStep);
        world.step(kStep);
        highest = std::max(highest, car.pose().position.y);
    }
    EXPECT_TRUE(pilot.finished());
    // The limit is 28 m. A car on the planned line peaks near 29.4 m, so falling off early would
    // not reach it.
    EXPECT_GT(highest, 2.0f * radiusM - 2.0f) << "went over the top";
    EXPECT_NEAR(car.pose().position.x, 5.0f, 1.5f) << "and left on the way out";
    EXPECT_GT(car.pose().position.z, 100.0f);
    EXPECT_GT(car.health(), 0.9f);
}

TEST(Autopilot, RefusesPathsItCannotDrive) {
    Autopilot pilot;
    EXPECT_FALSE(pilot.setPath({}));
    EXPECT_FALSE(pilot.setPath({{1, 0, 1}}));
    EXPECT_FALSE(pilot.setPath({{1, 0, 1}, {1, 0, 1}})) << "two copies of one point";
    EXPECT_FALSE(pilot.setPath({{0, 0, 0}, {0, 0, 10}}, {30.0f})) << "a speed per waypoint or none";
    EXPECT_FALSE(pilot.hasPath());
    // Still answers with usable controls when no path was accepted: no throttle and full brake.
    const CarControls c = pilot.update(AutopilotInput{});
    EXPECT_FLOAT_EQ(c.throttle, 0.0f);
    EXPECT_FLOAT_EQ(c.brake, 1.0f) << "no path: stand still";
}

TEST(Autopilot, SteersTowardThePathFromEitherSide) {
    Autopilot pilot;
    ASSERT_TRUE(pilot.setPath({{0, 0, 0}, {0, 0, 200}}));
    AutopilotInput in;
    in.forwardSpeedMps = 10.0f;
    in.positionWS = {-3.0f, 0.0f, 10.0f}; // left of the line, facing along it
    EXPECT_GT(pilot.update(in).steer, 0.0f);
    // The car is about to jump to the other side of the line, so progress from the first update is
    // cleared before the second.
    pilot.restart();
    in.positionWS = {3.0f, 0.0f, 10.0f};
    EXPECT_LT(pilot.update(in).steer, 0.0f);
    // Reports the error of the latest update(). It is positive to the right of the path, the side
    // where the steering is negative.
    EXPECT_NEAR(pilot.crossTrackErrorM(), 3.0f, 1e-3f);
}
