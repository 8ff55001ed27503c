// One frame of the game scene, headless (logic and physics, no drawing): the player walking,
// and the player driving Car_Yellow with the throttle held. Frames are timed one by one so
// the save-cycle frames (positions on one frame, the clocks on the next) can be compared with
// the ordinary frames of the same run; the comparison is reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/game_services.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/SaveData.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "game/scenes/Scene_Start.h"
#include "kit/ads/fake_ads.h"
#include "kit/analytics/analytics.h"
#include "kit/analytics/memory_analytics_sink.h"
#include "kit/build_settings.h"
#include "kit/rig/player_rig.h"
#include "kit/save/save_store.h"
#include "kit/vehicle/vehicle_controller.h"

#include "game_run.h"

namespace {

using benchgame::GameRun;
using Clock = std::chrono::steady_clock;

// A stretch of play, then back to the start spot: the run stays in the same part of the world
// whatever the number of iterations. Ten seconds on foot; five in the car, which from its bay
// at full throttle meets the school's boundary wall after about six.
constexpr int kWalkEpisodeFrames = 600;
constexpr int kDriveEpisodeFrames = 300;

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}
double maxOf(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Runs the timed frames. A frame is a clocks-save frame when the stored lesson clock changed
// during it, and the frame before it is the positions-save frame (the cycle saves positions
// first, the clocks on the next frame). Frames right after a reset belong to neither class.
// `after` runs after every frame, outside the timing.
template <class Reset, class After>
void timeFrames(benchmark::State& state, GameRun& run, Reset reset, After after, int episodeFrames) {
    const kit::SaveSettings tim = Velmora::SaveData::Settings(Velmora::SaveFile::Tim);
    auto lessonClock = [&] { return run.store().load<float>("LessonTime", tim); };
    std::vector<double> us;
    std::vector<char> afterReset;
    std::vector<std::size_t> clockFrames;
    std::optional<float> clock = lessonClock();
    int inEpisode = 0;
    for (auto _ : state) {
        const bool resetNow = inEpisode == episodeFrames;
        if (resetNow) {
            reset();
            inEpisode = 0;
        }
        ++inEpisode;
        const auto t0 = Clock::now();
        run.frame();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
        afterReset.push_back(resetNow ? 1 : 0);
        after();
        const std::optional<float> now = lessonClock();
        if (now != clock) clockFrames.push_back(us.size() - 1);
        clock = now;
    }

    std::vector<char> kind(us.size(), 0); // 0 ordinary, 1 positions, 2 clocks, 3 after a reset
    for (std::size_t i = 0; i < us.size(); ++i)
        if (afterReset[i]) kind[i] = 3;
    for (std::size_t f : clockFrames) {
        kind[f] = 2;
        if (f > 0) kind[f - 1] = 1;
    }
    std::vector<double> ordinary, positions, clocks;
    for (std::size_t i = 0; i < us.size(); ++i) {
        if (kind[i] == 0) ordinary.push_back(us[i]);
        if (kind[i] == 1) positions.push_back(us[i]);
        if (kind[i] == 2) clocks.push_back(us[i]);
    }
    const double ordinaryMed = medianOf(ordinary);
    state.counters["frame_med_us"] = medianOf(us);
    state.counters["ordinary_med_us"] = ordinaryMed;
    state.counters["ordinary_max_us"] = maxOf(ordinary);
    state.counters["possave_n"] = static_cast<double>(positions.size());
    state.counters["possave_med_us"] = medianOf(positions);
    state.counters["possave_max_us"] = maxOf(positions);
    state.counters["clocksave_med_us"] = medianOf(clocks);
    state.counters["clocksave_max_us"] = maxOf(clocks);
    if (ordinaryMed > 0.0) {
        state.counters["possave_ratio_med"] = medianOf(positions) / ordinaryMed;
        state.counters["possave_ratio_max"] = maxOf(positions) / ordinaryMed;
        state.counters["clocksave_ratio_med"] = medianOf(clocks) / ordinaryMed;
    }
}

// The lesson clock runs, so the second frame of the save cycle has its work to do; an hour
// on it, so the lesson does not end during the run.
void runLessonClock() {
    Velmora::Scene_Game* game = Velmora::Scene_Game::Instance();
    game->isLesson = true;
    game->LessonTime = 3600.0f;
}

void BM_GameFrameWalking(benchmark::State& state) {
    GameRun run;
    if (!run.enterGame()) {
        state.SkipWithError("the title did not lead into Scene_Game");
        return;
    }
    engine::GameObject* body = Velmora::Scene_Game::Instance()->Player;
    auto* rig = body ? body->getComponent<kit::PlayerRig>() : nullptr;
    if (!rig) {
        state.SkipWithError("no player rig in Scene_Game");
        return;
    }
    runLessonClock();
    const glm::vec3 startWS = body->transform().position();
    const float startYawDeg = body->transform().yawDeg();
    // Back, away from the school's front wall (the player starts facing it, 5 m away), through
    // the game's own input.
    run.engine().input().setKey(engine::Key::S, true);
    run.frames(60);
    timeFrames(
        state, run, [&] { rig->teleport(startWS, startYawDeg); }, [] {}, kWalkEpisodeFrames);
    state.counters["walked_m"] = glm::distance(body->transform().position(), startWS);
}
BENCHMARK(BM_GameFrameWalking)
    ->UseManualTime()
    ->Iterations(3600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_GameFrameDriving(benchmark::State& state, const char* carName) {
    GameRun run;
    if (!run.enterGame()) {
        state.SkipWithError("the title did not lead into Scene_Game");
        return;
    }
    Velmora::Manager_Driving* driving = Velmora::Manager_Driving::Instance();
    driving->GetOnCar(carName);
    if (!driving->isDriving || !driving->CarCC) {
        state.SkipWithError("could not board the car");
        return;
    }
    runLessonClock();
    kit::VehicleController& car = *driving->CarCC;
    const glm::vec3 startWS = car.transform().position();
    const glm::quat startRot = car.transform().rotation();
    // The accelerator key holds the throttle through the game's input (the drive input writes
    // the controls every frame); they are set directly too, so the first step after boarding
    // or a reset has them.
    run.engine().input().setKey(engine::Key::W, true);
    auto hold = [&] { car.controls().throttle = 1.0f; };
    hold();
    run.frames(60);
    double topKmh = 0.0;
    timeFrames(
        state, run,
        [&] {
            car.teleport(startWS, startRot);
            hold();
        },
        [&] { topKmh = std::max(topKmh, static_cast<double>(car.speedKmh())); }, kDriveEpisodeFrames);
    state.counters["kmh_at_end"] = car.speedKmh();
    state.counters["kmh_top"] = topKmh;
}
// Car_Yellow leaves its bay towards the school; Car_Pink (same tuning, parked the other way
// round) towards the open grounds.
BENCHMARK_CAPTURE(BM_GameFrameDriving, Car_Yellow, "Car_Yellow")
    ->UseManualTime()
    ->Iterations(3600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrameDriving, Car_Pink, "Car_Pink")
    ->UseManualTime()
    ->Iterations(3600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
