// From nothing to the title: wall time from creating the engine to the boot scene's first
// frame and to the title scene's first frame, headless (frames are not paced, so the two
// seconds of splash cost only the CPU time of their frames), on a fresh install and on a
// later start. With an offscreen GL context, the frame time and draw calls of the title and
// of the game scene at 1280x720.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "backend/gl_renderer.h"
#include "backend/sdl_platform.h"
#include "content/game_services.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/scenes/Scene_Start.h"
#include "kit/ads/fake_ads.h"
#include "kit/analytics/analytics.h"
#include "kit/analytics/memory_analytics_sink.h"
#include "kit/build_settings.h"
#include "kit/save/save_store.h"

#include "game_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kW = 1280, kH = 720;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

fs::path benchDir(const char* what) {
    return fs::temp_directory_path() /
           ("velmora-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
}

using benchgame::GameRun;

// Arg 0: a fresh install every time. Arg 1: a later start (the folder holds the saves of a
// previous run, so the files are read and their keys derived).
void BM_BootToTitle(benchmark::State& state) {
    engine::Log::setConsoleEcho(false);
    const bool laterStart = state.range(0) == 1;
    const fs::path dir = benchDir("boot");
    fs::remove_all(dir);
    if (laterStart) {
        fs::create_directories(dir);
        GameRun first(dir);
        first.engine().loadSceneNow("Scene_Init");
        int frames = 0;
        first.untilTitle(frames);
        first.frame();
    }
    double setupMs = 0, bootFrameMs = 0, titleMs = 0, splashFrames = 0;
    int n = 0;
    bool ok = true;
    for (auto _ : state) {
        if (!laterStart) {
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
        const auto t0 = Clock::now();
        auto run = std::make_unique<GameRun>(dir);
        const double setup = msSince(t0);
        run->engine().loadSceneNow("Scene_Init");
        run->frame();
        const double boot = msSince(t0);
        int frames = 0;
        ok = run->untilTitle(frames) && ok;
        run->frame(); // the title's first frame
        const double title = msSince(t0);
        state.SetIterationTime(title / 1000.0);
        run.reset(); // teardown (and the last writes) stay out of the figure
        setupMs += setup;
        bootFrameMs += boot;
        titleMs += title;
        splashFrames += frames;
        ++n;
    }
    fs::remove_all(dir);
    if (!ok) state.SkipWithError("the title never became active");
    state.counters["setup_ms"] = setupMs / n;
    state.counters["to_first_boot_frame_ms"] = bootFrameMs / n;
    state.counters["to_title_first_frame_ms"] = titleMs / n;
    state.counters["splash_frames"] = splashFrames / n;
}
BENCHMARK(BM_BootToTitle)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// ---- Drawn frames on an offscreen GL context ----

struct Drawn {
    std::unique_ptr<backend::SdlPlatform> platform;
    std::unique_ptr<backend::GlRenderer> renderer;
};

Drawn openOffscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // a display named by the caller wins
    backend::PlatformOptions po;
    po.widthPx = kW;
    po.heightPx = kH;
    po.hidden = true;
    po.vsync = false;
    Drawn d;
    d.platform = backend::SdlPlatform::create(po);
    if (d.platform) d.renderer = backend::GlRenderer::create(*d.platform);
    return d;
}

// The app's windowed frame: tick, apply the quality level, draw (and wait for the GPU, so the
// figure is the frame's, not just the submission's).
void drawnFrame(GameRun& run, backend::GlRenderer& renderer) {
    run.frame();
    renderer.applyQualityLevel(run.engine().app().qualityLevel());
    run.engine().render();
    renderer.finish();
}

// Arg 0: the title. Arg 1: the game scene, walking, after pressing Start.
void BM_DrawnFrame(benchmark::State& state) {
    engine::Log::setConsoleEcho(false);
    const bool game = state.range(0) == 1;
    Drawn d = openOffscreen();
    if (!d.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const fs::path dir = benchDir("drawn");
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        GameRun run(dir);
        run.engine().setRenderer(d.renderer.get());
        run.engine().loadSceneNow("Scene_Init");
        int frames = 0;
        if (!run.untilTitle(frames)) {
            state.SkipWithError("the title never became active");
            return;
        }
        if (game) {
            for (int i = 0; i < 30; ++i)
                drawnFrame(run, *d.renderer);
            if (Velmora::Scene_Start* title = Velmora::Scene_Start::TryInstance())
                title->onTap_Btn_Start(false);
            run.frame();
            if (run.engine().activeSceneName() != "Scene_Game") {
                state.SkipWithError("Start did not lead into Scene_Game");
                return;
            }
        }
        for (int i = 0; i < 60; ++i)
            drawnFrame(run, *d.renderer); // shaders, uploads, the glyph atlas
        double renderMsSum = 0.0;
        int n = 0;
        std::vector<double> frameMs;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            run.frame();
            const auto t1 = Clock::now();
            d.renderer->applyQualityLevel(run.engine().app().qualityLevel());
            run.engine().render();
            d.renderer->finish();
            const double frameS = std::chrono::duration<double>(Clock::now() - t0).count();
            state.SetIterationTime(frameS);
            frameMs.push_back(frameS * 1000.0);
            renderMsSum += std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
            ++n;
        }
        const engine::RenderStats st = d.renderer->lastStats();
        state.counters["draw_calls"] = st.drawCalls;
        state.counters["triangles"] = st.triangles;
        state.counters["items"] = st.items;
        state.counters["render_ms"] = n ? renderMsSum / n : 0.0;
        if (!frameMs.empty()) {
            const auto mid = frameMs.begin() + static_cast<std::ptrdiff_t>(frameMs.size() / 2);
            std::nth_element(frameMs.begin(), mid, frameMs.end());
            state.counters["frame_med_ms"] = *mid;
        }
        state.counters["quality"] = run.engine().app().qualityLevel();
        state.counters["msaa"] = d.renderer->msaaSamples();
        state.counters["shadows"] = d.renderer->shadowsEnabled();
    }
    fs::remove_all(dir);
}
// Fixed counts: each run opens a context and boots the game, so no trial runs.
BENCHMARK(BM_DrawnFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
