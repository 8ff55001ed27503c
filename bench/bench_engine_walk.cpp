// The engine's per-frame walk: one headless frame (start, fixed step, update, late update) of a
// scene with N idle components (no per-frame hooks) and 50 that update. The frame should stay
// flat as N grows: idle components cost nothing per frame.
#include <benchmark/benchmark.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

class Idle : public engine::Component {};

class Ticking : public engine::Component {
  public:
    void update() override { ++frames; }
    void fixedUpdate() override { ++steps; }
    long frames = 0, steps = 0;
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    engine::Log::setConsoleEcho(false);
    const int idle = static_cast<int>(state.range(0));
    engine::Engine eng;
    eng.registerScene("Walk", [idle](engine::Scene& s) {
        // Idle components on objects of a few each, under a handful of parents, as a scene's are.
        engine::GameObject* group = nullptr;
        for (int i = 0; i < idle; ++i) {
            if (i % 200 == 0) group = &s.createObject("group");
            engine::GameObject& go = s.createObject("prop", group);
            go.addComponent<Idle>();
        }
        for (int i = 0; i < 50; ++i)
            s.createObject("ticking").addComponent<Ticking>();
    });
    eng.loadSceneNow("Walk");
    eng.tick(1.0f / 60.0f);
    for (auto _ : state)
        eng.tick(1.0f / 60.0f);
    state.counters["components"] = idle + 50;
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
