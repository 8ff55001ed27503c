// Cost of one fixed physics step with cars in it: one driven car circling among parked
// (kinematic) cars and static boxes, as on the practice grounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"
#include "kit/autopilot/autopilot.h"
#include "kit/vehicle/car.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The world is declared before the cars so that it is destroyed after them; they are built on it
// and must not outlive it.
struct Grounds {
    engine::PhysicsWorld world;
    std::vector<std::unique_ptr<kit::Car>> parked;
    std::unique_ptr<kit::Car> driven;
    kit::Autopilot pilot;

    Grounds(int parkedCars, int boxes) {
        engine::BodyDef ground;
        ground.shape = engine::ShapeDef::plane({0, 1, 0}, 0.0f);
        world.createBody(ground);
        for (int i = 0; i < boxes; ++i) {
            engine::BodyDef box;
            // A ring of buildings well outside the driven car's circle.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(boxes);
            // Box 0 of 200 stands at (0, 2, 120) and box 50 at about (120, 2, 0). With no boxes
            // the loop body never runs, so the division by their number is never reached.
            box.position = {std::sin(a) * 120.0f, 2.0f, std::cos(a) * 120.0f};
            box.shape = engine::ShapeDef::box({2.0f, 2.0f, 2.0f});
            world.createBody(box);
        }
        for (int i = 0; i < parkedCars; ++i) {
            // Ten cars fill x = -40 to 32 at z = -60, while the driven circle comes no nearer than
            // z = -40.
            auto car =
                std::make_unique<kit::Car>(world, kit::CarTuning::medium(),
                                           glm::vec3(-40.0f + 8.0f * static_cast<float>(i), 0.6f, -60.0f));
            car->setKinematic(true);
            parked.push_back(std::move(car));
        }
        driven = std::make_unique<kit::Car>(world, kit::CarTuning::sports(), glm::vec3(0.0f, 0.6f, 0.0f));
        driven->startEngine();
        // Laps of a 40 m circle at 60 km/h, inside the ring of boxes and clear of the parked row.
        std::vector<glm::vec3> laps;
        // Thirty laps of 72 points, 5 degrees apart. Point 0 is the origin, where the driven car
        // starts, and point 18 is about (40, 0, 40), so the circle's centre is (40, 0, 0).
        for (int i = 0; i <= 30 * 72; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 72.0f;
            laps.push_back({40.0f - 40.0f * std::cos(a), 0.0f, 40.0f * std::sin(a)});
        }
        pilot.setPath(laps);
        // Ten simulated seconds, spent in the constructor and therefore outside the timed loop.
        for (int i = 0; i < 600; ++i)
            step(); // up to speed
    }

    // A finished path is restarted first, so the car keeps lapping however many iterations are
    // run. The pilot then acts on the car before the world advances by the same step.
    void step() {
        if (pilot.finished()) pilot.restart();
        pilot.drive(*driven, kStep);
        world.step(kStep);
    }
};

void BM_VehicleStep(benchmark::State& state) {
    Grounds g(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        g.step();
        benchmark::DoNotOptimize(g.driven->speedKmh());
    }
    // Shows that the car was really moving, since a stalled one would make the step look cheaper.
    state.counters["driven_kmh"] = g.driven->speedKmh();
}
// Parked cars, then boxes: the first two runs differ only by the ten cars, the last two only by
// the 200 boxes.
BENCHMARK(BM_VehicleStep)->Args({10, 200})->Args({0, 200})->Args({0, 0})->Unit(benchmark::kMicrosecond);

// Times the pilot's steering decision alone, with a made-up position and no physics world.
void BM_AutopilotUpdate(benchmark::State& state) {
    std::vector<glm::vec3> path;
    for (int i = 0; i <= 2000; i += 5)
        path.push_back({std::sin(i * 0.01f) * 50.0f, 0.0f, static_cast<float>(i)});
    kit::Autopilot pilot;
    pilot.setPath(path);
    kit::AutopilotInput in;
    in.forwardSpeedMps = 16.0f;
    float z = 0.0f;
    for (auto _ : state) {
        // One metre to the side of the path, so the pilot has an offset to correct.
        in.positionWS = {std::sin(z * 0.01f) * 50.0f + 1.0f, 0.0f, z};
        // At 16 m/s a 60 Hz step covers about 0.27 m. Wrapping after 1900 stays short of the
        // path's end at 2000, and the exact test for zero below works because the wrap assigns
        // that very value.
        z = z > 1900.0f ? 0.0f : z + 0.27f;
        if (z == 0.0f) pilot.restart();
        benchmark::DoNotOptimize(pilot.update(in));
    }
}
BENCHMARK(BM_AutopilotUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
