/*
 * Puts simulated cars into small physics worlds and checks how they drive: top speed, braking,
 * steering, fuel, damage, climbing and looping. Each test builds its own world, adds a Car to it,
 * writes to the fields behind controls() and then steps the world; no test calls an update on the
 * car itself, so world.step() is what advances it. Control values stay as last written, so a pedal
 * pressed in one phase is still down in the next unless the test releases it. Throttle gives drive
 * only after startEngine(). Expectations are mostly bands, while the determinism and kinematic
 * tests compare exact bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/transform.h"
#include "kit/vehicle/car.h"
#include "vehicle/test_tracks.h"

using namespace kit;
using namespace vehicle_test;

namespace {

// The world has to outlive the cars in it. Tests declare Flat before Car, and locals are destroyed
// in reverse order, so the car goes first.
struct Flat {
    engine::PhysicsWorld world;
    Flat() { addGroundPlane(world); }
};

// Rounds to the nearest step instead of truncating: 1.0f / kStep can come out a hair under 60, and
// a plain cast would then run 59 steps.
void run(engine::PhysicsWorld& w, float seconds) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i)
        w.step(kStep);
}

// Steps until the car passes speedKmh; returns the time taken or a negative value.
float accelerateTo(engine::PhysicsWorld& w, Car& car, float speedKmh, float maxS = 60.0f) {
    // The throttle is still at full when this returns, on success and on timeout alike. Callers
    // that want to brake or roll must release it themselves.
    car.controls().throttle = 1.0f;
    for (int i = 0; i < static_cast<int>(maxS / kStep); ++i) {
        w.step(kStep);
        // The step has already been taken, hence i + 1: passing the speed on the very first step
        // gives 1/60 s, not 0. A success is therefore above zero, which is what callers test for.
        if (car.speedKmh() > speedKmh) return static_cast<float>(i + 1) * kStep;
    }
    return -1.0f;
}

// Measured in the ground plane from +z toward +x: forward (0, 0, 1) gives 0, (1, 0, 0) gives 90
// and (-1, 0, 0) gives -90. The result jumps from 180 to -180, so subtracting two headings is only
// meaningful for turns that stay clear of that seam.
float headingDeg(const Car& car) {
    const glm::vec3 f = car.forwardWS();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Any name other than "medium" or "sports" yields the entry tuning, so a misspelt name in a test
// case quietly drives the entry car.
CarTuning tuningByName(const std::string& name) {
    if (name == "medium") return CarTuning::medium();
    if (name == "sports") return CarTuning::sports();
    return CarTuning::entry();
}

} // namespace

struct TopSpeedCase {
    const char* tuning;
    float minKmh; // the band the car must settle in on a long straight
    float maxKmh;
};

class CarTopSpeed : public ::testing::TestWithParam<TopSpeedCase> {};

TEST_P(CarTopSpeed, SettlesInItsBandOnALongStraight) {
    const TopSpeedCase c = GetParam();
    Flat f;
    Car car(f.world, tuningByName(c.tuning), {0, 0.7f, 0});
    car.startEngine();
    car.controls().throttle = 1.0f;
    float maxKmh = 0.0f;
    // 3600 steps of 1/60 s, a full minute of simulated driving.
    for (int i = 0; i < 60 * 60; ++i) {
        f.world.step(kStep);
        // The peak is kept as well as the final speed: the lower bound is checked against where
        // the car ends up, the upper bound against the highest value seen, so an overshoot that
        // later dies down still fails.
        maxKmh = std::max(maxKmh, car.speedKmh());
    }
    EXPECT_GE(car.speedKmh(), c.minKmh);
    EXPECT_LE(maxKmh, c.maxKmh);
    // The expected gear is the last index of gearRatios; a table of six entries would mean gear 5.
    EXPECT_EQ(car.gear(), static_cast<int>(car.tuning().gearRatios.size()) - 1) << "should end in top gear";
    EXPECT_NEAR(car.pose().position.x, 0.0f, 0.5f) << "a straight run stays straight";
}

// The last argument builds the test name suffix from the tuning name. GoogleTest needs these
// suffixes to be unique and made of letters, digits and underscores, so a second case for the same
// tuning would need a longer name.
INSTANTIATE_TEST_SUITE_P(Tunings, CarTopSpeed,
                         ::testing::Values(TopSpeedCase{"entry", 155.0f, 162.5f},
                                           TopSpeedCase{"medium", 195.0f, 202.5f},
                                           TopSpeedCase{"sports", 283.0f, 290.5f}),
                         [](const auto& info) { return std::string(info.param.tuning); });

TEST(Car, SportsCarPasses250KmhWithin25Seconds) {
    Flat f;
    Car car(f.world, CarTuning::sports(), {0, 0.7f, 0});
    car.startEngine();
    // The last argument is the time limit. A car that is too slow makes the helper return -1, so
    // the plain check for a positive time is what enforces the 25 seconds.
    const float t = accelerateTo(f.world, car, 250.0f, 25.0f);
    EXPECT_GT(t, 0.0f);
    RecordProperty("seconds_to_250", std::to_string(t));
}

TEST(Car, SportsCarStaysControllableAt250Kmh) {
    Flat f;
    Car car(f.world, CarTuning::sports(), {0, 0.7f, 0});
    car.startEngine();
    ASSERT_GT(accelerateTo(f.world, car, 252.0f, 30.0f), 0.0f);
    const float heading0 = headingDeg(car);
    float worstSlipDeg = 0.0f;
    car.controls().steer = 1.0f; // full lock, held: the speed-dependent lock must keep it sane
    // Two seconds with the throttle still at full from accelerateTo, so the car is steered under
    // power.
    for (int i = 0; i < 120; ++i) {
        f.world.step(kStep);
        const glm::vec3 v = car.velocityWS();
        // Slip here is the angle between where the car moves and where its nose points; 0 means it
        // tracks perfectly. normalize() needs a non-zero velocity, which holds at this speed.
        // Rounding can push the dot product just past 1, where acos would return NaN, hence the
        // clamp on the next line.
        const float cosSlip = glm::dot(glm::normalize(v), car.forwardWS());
        worstSlipDeg = std::max(worstSlipDeg, glm::degrees(std::acos(std::clamp(cosSlip, -1.0f, 1.0f))));
    }
    const float turnedDeg = headingDeg(car) - heading0;
    EXPECT_GT(turnedDeg, 3.0f) << "the car answers the wheel";
    EXPECT_LT(worstSlipDeg, 6.0f) << "and does not spin";
    // The height of the car's own up vector: 1 is level, and 0.98 allows a tilt of about 11
    // degrees.
    EXPECT_GT((car.pose().rotation * glm::vec3(0, 1, 0)).y, 0.98f) << "and stays on its wheels";
    EXPECT_GT(car.speedKmh(), 200.0f);
}

TEST(Car, PositiveSteerTurnsTowardTheCarsRight) {
    Flat f;
    Car car(f.world, CarTuning::entry(), {0, 0.7f, 0});
    car.startEngine();
    ASSERT_GT(accelerateTo(f.world, car, 30.0f), 0.0f);
    car.controls().steer = 1.0f;
    run(f.world, 1.0f);
    EXPECT_GT(headingDeg(car), 10.0f); // heading +90 faces +x, the car's right at the start
    EXPECT_GT(car.pose().position.x, 0.5f);
}

TEST(Car, BrakingFrom100KmhStopsWithinAPlausibleDistance) {
    // The world is rebuilt for each tuning, so no car meets the one tested before it.
    for (const char* name : {"entry", "medium", "sports"}) {
        Flat f;
        Car car(f.world, tuningByName(name), {0, 0.7f, 0});
        car.startEngine();
        ASSERT_GT(accelerateTo(f.world, car, 100.0f), 0.0f);
        const glm::vec3 start = car.pose().position;
        car.controls().throttle = 0.0f;
        car.controls().brake = 1.0f;
        int steps = 0;
        // Ends at walking-pace zero (0.5 km/h) rather than exactly 0, and gives up after 600
        // steps, or 10 seconds. The check on steps below tells a real stop from a timeout.
        while (car.speedKmh() > 0.5f && steps < 600) {
            f.world.step(kStep);
            ++steps;
        }
        const float distanceM = glm::distance(start, car.pose().position);
        EXPECT_LT(steps, 600) << name;
        // From 100 km/h (27.8 m/s), v * v / (2 * d) turns the 30 to 50 m band into a mean
        // deceleration between about 12.9 and 7.7 m/s².
        EXPECT_GT(distanceM, 30.0f) << name << ": brakes are not instant";
        EXPECT_LT(distanceM, 50.0f) << name;
        EXPECT_NEAR(car.pose().position.x, 0.0f, 0.3f) << name << ": the car stops straight";
        RecordProperty(std::string(name) + "_brake_100_m", std::to_string(distanceM));
    }
}

TEST(Car, EngineOffGivesNoDrive) {
    Flat f;
    Car car(f.world, CarTuning::medium(), {0, 0.7f, 0});
    // The pedal stays down to the end of the test, so starting and stopping the engine is the only
    // thing that changes between the phases.
    car.controls().throttle = 1.0f;
    run(f.world, 3.0f);
    EXPECT_LT(car.speedKmh(), 0.5f);
    EXPECT_FALSE(car.engineRunning());
    car.startEngine();
    run(f.world, 3.0f);
    EXPECT_GT(car.speedKmh(), 30.0f);
    car.stopEngine();
    const float before = car.speedKmh();
    run(f.world, 2.0f);
    EXPECT_LT(car.speedKmh(), before) << "rolls out, no more drive";
}

TEST(Car, ReverseBacksUpAtLimitedSpeed) {
    Flat f;
    Car car(f.world, CarTuning::entry(), {0, 0.7f, 0});
    car.startEngine();
    // Negative throttle is the request for reverse; there is no separate gear control. The speed
    // checks below compare with positive limits although the car moves toward -z, so speedKmh() is
    // expected to carry no sign.
    car.controls().throttle = -1.0f;
    run(f.world, 10.0f);
    EXPECT_EQ(car.gear(), -1);
    EXPECT_LT(car.pose().position.z, -10.0f);
    EXPECT_LE(car.speedKmh(), car.tuning().reverseTopSpeedKmh + 1.0f);
    EXPECT_GT(car.speedKmh(), car.tuning().reverseTopSpeedKmh - 5.0f);
}

TEST(Car, HandbrakeStopsTheCar) {
    Flat f;
    Car car(f.world, CarTuning::entry(), {0, 0.7f, 0});
    car.startEngine();
    ASSERT_GT(accelerateTo(f.world, car, 50.0f), 0.0f);
    car.controls().throttle = 1.0f; // the handbrake wins over the pedal
    car.controls().handbrake = true;
    run(f.world, 5.0f);
    EXPECT_LT(car.speedKmh(), 1.0f);
}

// Three cars share one world, 10 m apart, so a single run gives them the same time: one idles, one
// is at full throttle, and one has its pedal down with the engine off.
TEST(Car, FuelRunsDownWithThrottleAndAnEmptyTankStopsTheDrive) {
    Flat f;
    Car idle(f.world, CarTuning::entry(), {0, 0.7f, 0});
    Car flooring(f.world, CarTuning::entry(), {10, 0.7f, 0});
    Car off(f.world, CarTuning::entry(), {20, 0.7f, 0});
    idle.startEngine();
    flooring.startEngine();
    flooring.controls().throttle = 1.0f;
    off.controls().throttle = 1.0f;
    EXPECT_FLOAT_EQ(idle.fuelL(), idle.fuelCapacityL()) << "delivered full";
    run(f.world, 10.0f);
    const float usedIdle = idle.fuelCapacityL() - idle.fuelL();
    const float usedFlooring = flooring.fuelCapacityL() - flooring.fuelL();
    // Must hold for the next check to mean much: with no idle consumption, ten times it would be
    // zero and any use at all would pass.
    EXPECT_GT(usedIdle, 0.0f);
    EXPECT_GT(usedFlooring, 10.0f * usedIdle);
    EXPECT_FLOAT_EQ(off.fuelL(), off.fuelCapacityL()) << "a stopped engine burns nothing";

    // Out of fuel at speed: the car rolls out.
    flooring.setFuelL(0.0f);
    // The throttle is still at full here, so the loss of speed comes from the empty tank and not
    // from a lifted pedal.
    const float atEmpty = flooring.speedKmh();
    run(f.world, 3.0f);
    EXPECT_LT(flooring.speedKmh(), atEmpty - 3.0f);
    EXPECT_FLOAT_EQ(flooring.fuelL(), 0.0f);

    // An empty tank from a standstill goes nowhere.
    Car dry(f.world, CarTuning::entry(), {30, 0.7f, 0});
    dry.setFuelL(0.0f);
    dry.startEngine();
    dry.controls().throttle = 1.0f;
    run(f.world, 3.0f);
    EXPECT_LT(dry.speedKmh(), 0.5f);

    // setFuelL() limits the value at both ends: 1000 becomes the capacity and -3 becomes 0.
    dry.setFuelL(1000.0f);
    EXPECT_FLOAT_EQ(dry.fuelL(), dry.fuelCapacityL()) << "the tank holds its capacity only";
    dry.setFuelL(-3.0f);
    EXPECT_FLOAT_EQ(dry.fuelL(), 0.0f);
}

TEST(Car, KinematicCarIsNotMovedWhenHit) {
    Flat f;
    Car car(f.world, CarTuning::medium(), {0, 0.7f, 0});
    run(f.world, 1.0f); // settle on the springs
    car.setKinematic(true);
    EXPECT_TRUE(car.isKinematic());
    const engine::Pose before = car.pose();

    engine::BodyDef crate;
    crate.type = engine::BodyType::Dynamic;
    crate.mass = 2000.0f;
    // Starts 6 m to the side at 12 m/s, so it arrives after roughly half a second, and the
    // two-second run covers both the hit and the rebound.
    crate.position = {-6.0f, 0.8f, 0.0f};
    crate.shape = engine::ShapeDef::box({0.5f, 0.5f, 0.5f});
    const engine::BodyId box = f.world.createBody(crate);
    f.world.setLinearVelocity(box, {12.0f, 0.0f, 0.0f});
    run(f.world, 2.0f);

    const engine::Pose after = car.pose();
    // Compares bytes, not nearness: a kinematic car may not shift by even the last bit of a float
    // when two tonnes run into it.
    EXPECT_EQ(std::memcmp(&before.position, &after.position, sizeof(glm::vec3)), 0);
    EXPECT_EQ(std::memcmp(&before.rotation, &after.rotation, sizeof(glm::quat)), 0);
    EXPECT_LT(f.world.pose(box).position.x, -0.8f) << "the crate bounced off";

    // Back to dynamic: simulated again, the same crate now shoves it.
    car.setKinematic(false);
    car.startEngine();
    car.controls().throttle = 1.0f;
    run(f.world, 2.0f);
    EXPECT_GT(car.pose().position.z, before.position.z + 3.0f);
}

TEST(Car, KinematicCarIgnoresItsControls) {
    Flat f;
    Car car(f.world, CarTuning::entry(), {0, 0.7f, 0});
    // Made kinematic before the first step, so it does not even settle on its springs. That is why
    // the position can be compared with its starting value.
    car.setKinematic(true);
    car.startEngine();
    car.controls().throttle = 1.0f;
    const float fuel = car.fuelL();
    run(f.world, 2.0f);
    EXPECT_FLOAT_EQ(car.speedKmh(), 0.0f);
    EXPECT_FLOAT_EQ(car.pose().position.z, 0.0f);
    // The engine was started and the pedal is down, yet a kinematic car is expected to burn no
    // fuel.
    EXPECT_FLOAT_EQ(car.fuelL(), fuel);
}

TEST(Car, SameInputsGiveBitIdenticalPosesAfterTenSeconds) {
    // The inputs depend on the step number alone and never on the car, so a difference between the
    // runs can only come from the simulation. At 60 steps a second the throttle is held for 6 s,
    // the handbrake is pulled from about 6.7 to 7 s, and the brake comes on at 8 s, with the
    // steering weaving throughout.
    auto drive = [](engine::PhysicsWorld& w, Car& car) {
        for (int i = 0; i < 600; ++i) {
            CarControls& c = car.controls();
            c.throttle = i < 360 ? 1.0f : 0.0f;
            c.brake = i >= 480 ? 0.6f : 0.0f;
            c.steer = std::sin(static_cast<float>(i) * 0.02f);
            c.handbrake = i >= 400 && i < 420;
            w.step(kStep);
        }
    };
    engine::Pose poses[2];
    float fuel[2];
    // World and car are rebuilt in each pass, so nothing carries over. Inside this loop the name
    // run is the counter and hides the run() helper.
    for (int run = 0; run < 2; ++run) {
        Flat f;
        // A 0.1 grade over 30 m climbs 3 m. The strip begins at z = -5, so the car, placed at z =
        // -20, first drives on the plane.
        addRamp(f.world, 0.1f, 30.0f, 5.0f); // some uneven ground to make it interesting
        Car car(f.world, CarTuning::sports(), {0, 0.7f, -20.0f});
        car.startEngine();
        drive(f.world, car);
        poses[run] = car.pose();
        fuel[run] = car.fuelL();
    }
    EXPECT_EQ(std::memcmp(&poses[0], &poses[1], sizeof(engine::Pose)), 0);
    EXPECT_EQ(std::memcmp(&fuel[0], &fuel[1], sizeof(float)), 0);
    EXPECT_GT(glm::length(poses[0].position), 20.0f) << "the script really drove";
}

TEST(Car, RepairPutsAWreckBackOnItsWheels) {
    Flat f;
    Car car(f.world, CarTuning::entry(), {0, 0.7f, 0});
    const glm::quat yaw30 = engine::Transform::yawRotation(30.0f);
    // The right-hand rotation applies first: the car rolls over about its own nose axis and is
    // then yawed, so it lies upside down but still points at 30 degrees. In the other order the
    // heading would come out as -30.
    car.teleport({5.0f, 1.5f, 5.0f}, yaw30 * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
    run(f.world, 2.0f); // lands on its roof
    // Without a car that is really on its roof, the checks after repair() would prove nothing.
    ASSERT_LT((car.pose().rotation * glm::vec3(0, 1, 0)).y, -0.5f);
    car.repair();
    EXPECT_FLOAT_EQ(car.health(), 1.0f);
    EXPECT_FLOAT_EQ(car.speedKmh(), 0.0f);
    // A second of simulation before the upright check, so the car has to stay on its wheels and
    // not merely be placed on them.
    run(f.world, 1.0f);
    EXPECT_GT((car.pose().rotation * glm::vec3(0, 1, 0)).y, 0.99f);
    EXPECT_NEAR(headingDeg(car), 30.0f, 1.0f) << "keeps the heading it had";
    EXPECT_NEAR(car.pose().position.x, 5.0f, 0.2f);
    EXPECT_NEAR(car.pose().position.z, 5.0f, 0.2f);
    EXPECT_TRUE(car.wheel(0).inContact);
}

TEST(Car, HeavyCrashCostsHealth) {
    Flat f;
    engine::BodyDef wall;
    wall.position = {0.0f, 1.0f, 40.0f};
    wall.shape = engine::ShapeDef::box({5.0f, 1.0f, 0.5f});
    f.world.createBody(wall);
    Car car(f.world, CarTuning::medium(), {0, 0.7f, 0});
    car.startEngine();
    car.controls().throttle = 1.0f;
    // Covering 40 m from rest in 6 s takes a mean acceleration of only about 2.2 m/s², so the car
    // has time to reach the wall.
    run(f.world, 6.0f);
    EXPECT_LT(car.health(), 0.9f);
    car.repair();
    EXPECT_FLOAT_EQ(car.health(), 1.0f);
}

TEST(Car, WheelsLookThroughTriggerVolumesOnTheRoad) {
    Flat f;
    engine::BodyDef gate;
    gate.isTrigger = true;
    gate.position = {0.0f, 0.05f, 20.0f};
    gate.shape = engine::ShapeDef::box({5.0f, 0.05f, 20.0f}); // a thin pad lying on the road
    f.world.createBody(gate);
    Car car(f.world, CarTuning::entry(), {0, 0.7f, 0});
    run(f.world, 1.0f);
    // Height after settling on the springs, the baseline for the rise measured below.
    const float restY = car.pose().position.y;
    car.startEngine();
    car.controls().throttle = 0.3f;
    float highest = restY;
    // The step limit ends the loop for a car that does not get there; the position check after it
    // then reports the failure.
    while (car.pose().position.z < 35.0f && f.world.stepCount() < 3000) {
        f.world.step(kStep);
        // Keeps the highest point of the whole crossing, since a short hop would be gone by the
        // end.
        highest = std::max(highest, car.pose().position.y);
    }
    EXPECT_GT(car.pose().position.z, 35.0f);
    EXPECT_LT(highest - restY, 0.03f) << "the wheels stood on the pad instead of the road";
}

struct ClimbCase {
    const char* tuning;
    float grade; // rise over run
};

class CarClimb : public ::testing::TestWithParam<ClimbCase> {};

TEST_P(CarClimb, ClimbsTheGradeFromAStandstillAtItsFoot) {
    const ClimbCase c = GetParam();
    engine::PhysicsWorld world;
    const float rampM = 40.0f;
    // There is no ground plane in this world, only the strip, so a car that leaves it sideways
    // falls. The run-up begins at z = -10 and the car at -3, which leaves it almost no momentum
    // for the climb.
    addRamp(world, c.grade, rampM, 10.0f);
    Car car(world, tuningByName(c.tuning), {0, 0.7f, -3.0f});
    car.startEngine();
    car.controls().throttle = 1.0f;
    for (int i = 0; i < 60 * 20 && car.pose().position.z < rampM + 5.0f; ++i)
        world.step(kStep);
    EXPECT_GT(car.pose().position.z, rampM + 5.0f) << "over the top";
    // The top lies at grade times length, such as 0.5 * 40 = 20 m, and the chassis must be above
    // that.
    EXPECT_GT(car.pose().position.y, c.grade * rampM);
}

INSTANTIATE_TEST_SUITE_P(Tunings, CarClimb,
                         ::testing::Values(ClimbCase{"entry", 0.5f}, ClimbCase{"medium", 0.6f},
                                           ClimbCase{"sports", 0.8f}),
                         [](const auto& info) { return std::string(info.param.tuning); });

struct LoopCase {
    const char* tuning;
    float radiusM;
    float runUpM; // full throttle from a standstill this far before the loop
};

class CarLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(CarLoop, GoesOverTheTopOfTheLoop) {
    const LoopCase c = GetParam();
    engine::PhysicsWorld world;
    addGroundPlane(world);
    addLoop(world, c.radiusM, 0.0f);
    Car car(world, tuningByName(c.tuning), {0, 0.7f, -c.runUpM});
    car.startEngine();
    car.controls().throttle = 1.0f;
    // Angle around the loop from its foot (0) over the top (180), while riding on it.
    float reachedDeg = 0.0f;
    float entryKmh = 0.0f;
    for (int i = 0; i < 60 * 40 && reachedDeg < 290.0f; ++i) {
        world.step(kStep);
        const glm::vec3 p = car.pose().position;
        // Zero marks "not yet recorded", so the speed is taken once, on the first step past the
        // foot at z = 0. It only serves the failure message.
        if (entryKmh == 0.0f && p.z > 0.0f) entryKmh = car.speedKmh();
        const float fromCentre = glm::length(glm::vec2(p.z, p.y - c.radiusM));
        // With the centre at height R, the foot gives atan2(0, R) = 0, the far side (z = R, y = R)
        // gives 90 and the top (y = 2R) gives 180. On the way down z is negative and atan2
        // returns, for example, -90, which the next line turns into 270.
        float deg = glm::degrees(std::atan2(p.z, c.radiusM - p.y));
        if (deg < 0.0f) deg += 360.0f;
        // Riding means being inside the circle and within 1.5 m of the track. The height limit
        // leaves out the flat approach, where the car is also close to the circle near its foot.
        const bool onLoop = p.y > 1.0f && fromCentre > c.radiusM - 1.5f && fromCentre < c.radiusM;
        // Progress counts only in small forward moves. A car just short of the foot reads about
        // 350 degrees, which is far more than 20 ahead of 0 and is ignored, so the top cannot be
        // skipped.
        if (onLoop && deg > reachedDeg && deg < reachedDeg + 20.0f) reachedDeg = deg;
    }
    EXPECT_GE(reachedDeg, 270.0f) << "entered at " << entryKmh << " km/h";
    EXPECT_GT(car.health(), 0.9f) << "no crash on the way";
}

INSTANTIATE_TEST_SUITE_P(Tunings, CarLoop,
                         ::testing::Values(LoopCase{"entry", 12.0f, 120.0f}, LoopCase{"entry", 15.0f, 300.0f},
                                           LoopCase{"medium", 15.0f, 120.0f},
                                           LoopCase{"medium", 20.0f, 300.0f},
                                           LoopCase{"sports", 15.0f, 120.0f},
                                           LoopCase{"sports", 20.0f, 300.0f}),
                         [](const auto& info) {
                             // One tuning appears with several loops, so the radius and run-up
                             // join the name, as in entry_r12_runup120. Both are cut to whole
                             // metres, so cases differing only by a fraction would clash.
                             return std::string(info.param.tuning) + "_r" +
                                    std::to_string(static_cast<int>(info.param.radiusM)) + "_runup" +
                                    std::to_string(static_cast<int>(info.param.runUpM));
                         });

TEST(Car, BeingPutElsewhereAtSpeedIsNoCrash) {
    Flat f;
    Car car(f.world, CarTuning::medium(), {0, 0.7f, 0});
    car.startEngine();
    ASSERT_GT(accelerateTo(f.world, car, 100.0f), 0.0f);
    // What the physics system does when game code moves a driven car's transform.
    f.world.teleport(car.body(), {0.0f, 0.7f, -50.0f}, glm::quat(1, 0, 0, 0));
    car.controls().throttle = 0.0f;
    run(f.world, 0.5f);
    EXPECT_FLOAT_EQ(car.health(), 1.0f);

    // Parked (kinematic) at speed and released again: it wakes up at rest, undamaged.
    ASSERT_GT(accelerateTo(f.world, car, 60.0f), 0.0f);
    // Switched while doing over 60 km/h, so the speed is lost without any impact, and that must
    // not be taken for a crash.
    car.setKinematic(true);
    run(f.world, 0.5f);
    car.setKinematic(false);
    run(f.world, 0.5f);
    EXPECT_FLOAT_EQ(car.health(), 1.0f);
}
