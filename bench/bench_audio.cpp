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

// What the first play of a song costs the frame that starts it: the song read back from
// the cache as the 16-bit samples the mixer plays.
void BM_ReadSongBackFromCache(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-song-cache";
    const backend::ClipCache cache(dir);
    backend::SoundBank::load(backend::SoundBank::defaultDir(), &cache); // fill it
    std::ifstream in(backend::SoundBank::defaultDir() / "bgm1.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::uint64_t key = backend::ClipCache::keyOf(text.str());
    double mb = 0.0;
    for (auto _ : state) {
        const auto song = cache.loadSamples("bgm1", key);
        if (!song) {
            state.SkipWithError("bgm1 is not in the cache");
            break;
        }
        mb = static_cast<double>(song->pcm.size() * sizeof(std::int16_t)) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(song->pcm.data());
    }
    state.counters["song_mb"] = mb;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadSongBackFromCache)->Unit(benchmark::kMillisecond);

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
