// One 1/60 s physics step of a yard like the game's: 200 static boxes, a few dynamic bodies,
// trigger volumes and the on-foot character walking, inside a running engine. A second case
// times the bare world step without the engine's bookkeeping.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "kit/rig/player_rig.h"

namespace {

// Passed to registerScene by both cases, so each run gets a freshly built yard with the same
// layout.
void buildYard(engine::Scene& s) {
    using namespace engine;
    GameObject& ground = s.createObject("ground");
    // The box is 1 high and centred at -0.5, which puts its top face at y = 0, the level
    // everything else stands on.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<Collider>().setBox({400, 1, 400});
    for (int i = 0; i < 200; ++i) {
        GameObject& box = s.createObject("building");
        // Twenty columns by ten rows, 9 apart: box 47 is column 7, row 2, so x = -27 and z = 24.
        // The first row's near face is at z = 4, clear of the zones, which end at z = 1.5.
        const float x = static_cast<float>(i % 20) * 9.0f - 90.0f;
        const float z = static_cast<float>(i / 20) * 9.0f + 6.0f;
        box.transform().setPosition({x, 1.5f, z});
        box.addComponent<Collider>().setBox({4, 3, 4});
    }
    for (int i = 0; i < 6; ++i) {
        GameObject& crate = s.createObject("crate");
        // Odd crates start with their underside 1 above the ground and have to fall; even ones
        // start touching it.
        crate.transform().setPosition(
            {static_cast<float>(i) * 1.5f - 4.0f, 0.5f + static_cast<float>(i % 2), -4});
        crate.addComponent<Collider>().setBox(glm::vec3(1.0f));
        crate.addComponent<RigidBody>().massKg = 30.0f;
    }
    for (int i = 0; i < 4; ++i) {
        GameObject& zone = s.createObject("zone");
        // Centres at x = -9, -3, 3 and 9 on the player's own z = 0 line, with gaps of 3 between
        // zones. The player starts at -12, short of the first zone's edge at -10.5.
        zone.transform().setPosition({static_cast<float>(i) * 6.0f - 9.0f, 1, 0});
        zone.addComponent<Collider>().setBox({3, 2, 3}).setTrigger(true);
    }
    GameObject& player = s.createObject("player");
    player.setTag("Player");
    player.transform().setPosition({-12, 0, 0});
    player.addComponent<kit::PlayerRig>();
}

void BM_FixedStepYardWithRig(benchmark::State& state) {
    engine::Log::setConsoleEcho(false);
    engine::Engine eng;
    auto& physics = eng.addSystem(std::make_unique<engine::PhysicsSystem>());
    eng.registerScene("Yard", buildYard);
    eng.loadSceneNow("Yard");
    auto* rig = eng.find("player")->getComponent<kit::PlayerRig>();
    rig->setViewYawDeg(90.0f);
    for (int i = 0; i < 60; ++i)
        eng.tick(1.0f / 60.0f); // settle the crates
    int frame = 0;
    for (auto _ : state) {
        // Walk back and forth through the trigger zones so enters and leaves keep happening.
        const float dir = (frame++ / 240) % 2 == 0 ? 1.0f : -1.0f;
        // The direction flips every 240 iterations, four simulated seconds. frame was already
        // incremented above, so the last flag is first set on the 90th iteration, not the first.
        rig->setControls({{0.0f, dir}, true, frame % 90 == 0});
        eng.tick(1.0f / 60.0f);
    }
    state.counters["steps"] = static_cast<double>(physics.stepCount());
}
BENCHMARK(BM_FixedStepYardWithRig)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WorldStepOnly(benchmark::State& state) {
    engine::Log::setConsoleEcho(false);
    engine::Engine eng;
    auto& physics = eng.addSystem(std::make_unique<engine::PhysicsSystem>());
    eng.registerScene("Yard", buildYard);
    eng.loadSceneNow("Yard");
    // Warm-up through the full engine, outside the timed loop.
    for (int i = 0; i < 60; ++i)
        eng.tick(1.0f / 60.0f);
    for (auto _ : state) {
        physics.world().step(1.0f / 60.0f);
        benchmark::DoNotOptimize(physics.world().takeTriggerEvents());
    }
}
BENCHMARK(BM_WorldStepOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// Defines main, so it must sit outside the unnamed namespace.
BENCHMARK_MAIN();
