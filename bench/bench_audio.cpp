// Start-up cost of the game's sound: parsing and synthesising all clips from assets/audio,
// the same served from the clip cache, and the biggest single song on its own.
#include "backend/audio/recipe_json.h"
#include "backend/audio/sound_bank.h"
#include "backend/audio/synth.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void BM_SoundBankLoadAll(benchmark::State& state) {
    double renderMs = 0.0;
    for (auto _ : state) {
        const auto bank = backend::SoundBank::load(backend::SoundBank::defaultDir());
        benchmark::DoNotOptimize(bank.clips().data());
        renderMs = bank.renderMs();
    }
    state.counters["renderMs"] = renderMs;
}
BENCHMARK(BM_SoundBankLoadAll)->Unit(benchmark::kMillisecond);

// Every start after the first: all clips come back from the on-disk cache.
void BM_SoundBankLoadCached(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-clip-cache";
    const backend::ClipCache cache(dir);
    backend::SoundBank::load(backend::SoundBank::defaultDir(), &cache); // fill it
    int cached = 0;
    for (auto _ : state) {
        const auto bank = backend::SoundBank::load(backend::SoundBank::defaultDir(), &cache);
        benchmark::DoNotOptimize(bank.clips().data());
        cached = bank.cachedCount();
    }
    state.counters["cachedClips"] = cached;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SoundBankLoadCached)->Unit(benchmark::kMillisecond);

void BM_RenderGameSceneSong(benchmark::State& state) {
    std::ifstream in(backend::SoundBank::defaultDir() / "bgm0.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto recipe = backend::RecipeJson::parse("bgm0", text.str());
    if (!recipe.music) {
        state.SkipWithError(recipe.error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto clip = backend::Synth().renderMusic(*recipe.music);
        benchmark::DoNotOptimize(clip.samples().data());
    }
}
BENCHMARK(BM_RenderGameSceneSong)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
