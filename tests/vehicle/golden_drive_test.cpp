// One fixed drive whose end state is pinned, so a change to the car, its tuning, the autopilot
// or the physics wrapper that moves the car shows up here even when every behaviour test still
// passes. The determinism tests compare two runs of the same build; this compares builds.
//
// When a change moves the car on purpose, run this test, copy the new hash from the failure
// message into the table below and say so in the commit message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "kit/autopilot/autopilot.h"
#include "kit/vehicle/car.h"
#include "vehicle/test_tracks.h"

using namespace kit;
using namespace vehicle_test;

namespace {

// A hump (up a 10 % grade, across, down again), then an S-bend on flat ground and a stop.
constexpr float kHumpHeightM = 3.0f;

float humpHeightAt(float z) {
    if (z <= 0.0f || z >= 90.0f) return 0.0f;
    if (z < 30.0f) return kHumpHeightM * z / 30.0f;
    if (z <= 60.0f) return kHumpHeightM;
    return kHumpHeightM * (90.0f - z) / 30.0f;
}

void addTrack(engine::PhysicsWorld& world) {
    addGroundPlane(world);
    addStrip(world, {{0, 0, -40}, {0, 0, 0}, {0, kHumpHeightM, 30}, {0, kHumpHeightM, 60}, {0, 0, 90}, {0, 0, 100}},
             8.0f);
}

std::vector<glm::vec3> route() {
    std::vector<glm::vec3> pts;
    glm::vec3 p(0.0f, 0.0f, -35.0f);
    float heading = 0.0f; // radians, 0 = +z, positive toward +x
    auto advance = [&](float lengthM, float curvature) {
        const int n = static_cast<int>(std::ceil(lengthM));
        const float ds = lengthM / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            heading += curvature * ds;
            p += glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * ds;
            p.y = humpHeightAt(p.z);
            pts.push_back(p);
        }
    };
    pts.push_back(p);
    advance(140.0f, 0.0f);
    const float radiusM = 40.0f;
    const float arcM = glm::radians(45.0f) * radiusM;
    advance(arcM, 1.0f / radiusM);
    advance(arcM, -1.0f / radiusM);
    advance(60.0f, 0.0f);
    return pts;
}

// Millimetres, milli-units of rotation and speed: tight enough to catch any real drift, loose
// enough that the last bits of a float do not decide it.
std::int64_t quantised(float value, float scale = 1000.0f) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(value) * scale));
}

struct EndState {
    std::string text; // what the hash is taken of, shown when it differs
    std::uint64_t hash = 0;
};

// The end state, after the trace of the drive (one pose a second), which catches drift that the
// autopilot would steer out of by the end.
EndState describe(const Car& car, int steps, const std::string& trace) {
    std::ostringstream out;
    const engine::Pose p = car.pose();
    const glm::vec3 v = car.velocityWS();
    out << "steps " << steps << " pos " << quantised(p.position.x) << ' ' << quantised(p.position.y) << ' '
        << quantised(p.position.z) << " rot " << quantised(p.rotation.w) << ' ' << quantised(p.rotation.x) << ' '
        << quantised(p.rotation.y) << ' ' << quantised(p.rotation.z) << " vel " << quantised(v.x) << ' '
        << quantised(v.y) << ' ' << quantised(v.z) << " gear " << car.gear() << " fuel_ml "
        << quantised(car.fuelL()) << " health " << quantised(car.health());
    for (int i = 0; i < Car::kWheelCount; ++i) {
        const WheelState w = car.wheel(i);
        out << " wheel" << i << ' ' << w.inContact << ' ' << quantised(w.compressionM);
    }
    EndState s;
    s.text = out.str();
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (char c : trace + s.text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    s.hash = h;
    return s;
}

struct GoldenCase {
    const char* tuning;
    std::uint64_t hash;
};

class GoldenDrive : public ::testing::TestWithParam<GoldenCase> {};

} // namespace

TEST_P(GoldenDrive, EndsWhereItAlwaysHas) {
    const std::string name = GetParam().tuning;
    const CarTuning tuning =
        name == "sports" ? CarTuning::sports() : name == "medium" ? CarTuning::medium() : CarTuning::entry();
    engine::PhysicsWorld world;
    addTrack(world);
    const std::vector<glm::vec3> path = route();
    Car car(world, tuning, {0.0f, 0.7f, -35.0f});
    car.startEngine();
    Autopilot pilot;
    ASSERT_TRUE(pilot.setPath(path));
    int steps = 0;
    std::string trace;
    for (; steps < 60 * 60 && !pilot.finished(); ++steps) {
        pilot.drive(car, kStep);
        world.step(kStep);
        if (steps % 60 == 59) {
            const glm::vec3 at = car.pose().position;
            trace += std::to_string(quantised(at.x)) + ',' + std::to_string(quantised(at.y)) + ',' +
                     std::to_string(quantised(at.z)) + ';';
        }
    }
    // Two more seconds standing, so the suspension and gearbox settle into the pinned state.
    for (int i = 0; i < 120; ++i, ++steps) {
        pilot.drive(car, kStep);
        world.step(kStep);
    }
    ASSERT_TRUE(pilot.finished()) << "the drive no longer reaches its end";
    ASSERT_LT(glm::distance(car.pose().position, path.back()), 3.0f);
    const EndState end = describe(car, steps, trace);
    EXPECT_EQ(end.hash, GetParam().hash) << "end state: " << end.text << "\nnew hash: 0x" << std::hex << end.hash
                                         << "ull";
}

INSTANTIATE_TEST_SUITE_P(Tunings, GoldenDrive,
                         ::testing::Values(GoldenCase{"entry", 0xa8e68d2522fa0910ull}, GoldenCase{"medium", 0x9e8de6b5dc3f194eull},
                                           GoldenCase{"sports", 0xe47e95f510714b69ull}),
                         [](const auto& info) { return std::string(info.param.tuning); });
