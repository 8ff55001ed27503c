// One engine frame with 1000 components that do nothing, and with 1000 that each move
// their transform: the base cost the game's own components pay per frame.
#include <benchmark/benchmark.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace {

class Idle : public engine::Component {};

class Mover : public engine::Component {
public:
    void update() override {
        transform().translate({0.01f, 0.0f, 0.0f});
        transform().rotateYawDeg(1.0f);
    }
};

template <class C> void frameWith1000(benchmark::State& state) {
    engine::Engine e;
    e.registerScene("Bench", [](engine::Scene& s) {
        // Appending (not "o" + to_string) sidesteps a false -Wrestrict of GCC 12 at -O3.
        for (int i = 0; i < 1000; ++i) {
            std::string name = "o";
            name += std::to_string(i);
            s.createObject(std::move(name)).addComponent<C>();
        }
    });
    e.loadSceneNow("Bench");
    e.tick(1.0f / 60.0f);
    for (auto _ : state) e.tick(1.0f / 60.0f);
}

void BM_FrameWith1000IdleComponents(benchmark::State& state) { frameWith1000<Idle>(state); }
void BM_FrameWith1000MovingComponents(benchmark::State& state) { frameWith1000<Mover>(state); }
BENCHMARK(BM_FrameWith1000IdleComponents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith1000MovingComponents)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
