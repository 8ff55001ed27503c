// The drawn frame of the real game on the GL renderer (offscreen driver, software GL unless a
// GPU is there): the title, the school grounds on foot and at the wheel, at each quality
// level. Prints per scene and level the median and p99 of the whole frame (logic, drawing,
// the copy to the window), then, timed pass by pass, where the time goes and how often each
// pixel is shaded. Run it on two cores as the goal asks: scripts/renderer_goals.sh.
//
//   bench_render_game [--frames N] [--levels 0,1,2,3] [--scenes title,walking,driving] [--window WxH]
//                     [--scale S]
//                     [--no-passes] [--series] [--floor]
//
// --series also prints each case's frame times in order, how often the kept shadow map was redrawn
// in them (whole, slid on, touched up), and the slowest timed frames pass by pass.
// --floor times the least a frame costs at this size on this GL (clear and present, one to four
// full-screen passes of a constant colour, the highest level's shape with trivial shaders),
// shapes taking turns frame by frame; alone it times only that (add --scenes for both).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/gl_frame_floor.h"
#include "backend/gl_renderer.h"
#include "backend/sdl_platform.h"
#include "engine/core/game_object.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"

#include "game_run.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int frames = 300;
    std::vector<int> levels{0, 1, 2, 3};
    std::string scenes = "title,walking,driving";
    float scale = 0.0f; // > 0: the 3D part at this share of the window, whatever the level says
    int width = 1280, height = 720;
    bool passes = true;
    bool series = false;
    bool floor = false;
    bool scenesGiven = false;
};

// One game on the shared window, drawn by the renderer at the given quality level.
class DrawnGame {
  public:
    DrawnGame(backend::GlRenderer& renderer, int level, float scale)
        : m_renderer(renderer), m_level(level), m_scale(scale) {
        m_run.attachRenderer(&renderer);
        m_run.engine().loadSceneNow(Velmora::content::kBootScene);
    }

    // One whole frame as the game's loop runs it; returns its wall time in ms.
    double frame() {
        const auto t0 = Clock::now();
        m_run.frame();
        m_renderer.applyQualityLevel(m_level);
        if (m_scale > 0.0f && m_renderer.frameCost().renderScale != m_scale) {
            backend::FrameCost cost = backend::GlRenderer::costOfLevel(m_level);
            cost.renderScale = m_scale;
            m_renderer.setFrameCost(cost);
        }
        m_run.engine().render();
        m_renderer.finish();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool reach(const std::string& scene, int maxFrames) {
        for (int i = 0; i < maxFrames && engine().activeSceneName() != scene; ++i) frame();
        return engine().activeSceneName() == scene;
    }
    engine::Engine& engine() { return m_run.engine(); }

  private:
    backend::GlRenderer& m_renderer;
    int m_level;
    float m_scale;
    benchgame::GameRun m_run;
};

struct Shot {
    std::vector<double> ms;
    std::array<double, backend::GlPassTimer::Count> passMs{};
    std::array<double, backend::GlPassTimer::Count> passSamples{};
    int passFrames = 0;
    // Per timed frame: its passes, for the slowest frames' breakdown.
    std::vector<std::array<double, backend::GlPassTimer::Count>> framePasses;
    engine::RenderStats stats;
    backend::GlScenePass::KeptShadowCounts kept; // in the timed frames
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(std::ceil(p * v.size())) - 1);
    return v[i];
}

// The scene set up by `enter`, then frames timed while `each` plays its input.
using Enter = std::function<bool(DrawnGame&)>;
using Each = std::function<void(DrawnGame&, int)>;

bool toTitle(DrawnGame& g) { return g.reach("Scene_Start", 600) && (g.frames(30), true); }

bool toSchool(DrawnGame& g) {
    if (!toTitle(g)) return false;
    if (Velmora::Scene_Start* title = Velmora::Scene_Start::TryInstance()) title->onTap_Btn_Start(false);
    if (!g.reach("Scene_Game", 120)) return false;
    g.frames(60);
    return true;
}

bool toWheel(DrawnGame& g) {
    if (!toSchool(g)) return false;
    Velmora::Manager_Driving* driving = Velmora::Manager_Driving::TryInstance();
    if (!driving || !driving->GetOnCar("Car_Pink")) return false;
    g.engine().input().setKey(engine::Key::W, true);
    g.frames(30);
    return true;
}

// On foot: the stick turns slowly round, so the player walks a wide circle over the forecourt
// and the view sweeps the school, the grounds and the sky.
void walkCircle(DrawnGame& g, int frame) {
    const float a = static_cast<float>(frame) * 0.01f;
    engine::Input& in = g.engine().input();
    in.setPadConnected(true);
    in.setPadAxis(engine::PadAxis::LeftX, 0.6f * std::sin(a));
    in.setPadAxis(engine::PadAxis::LeftY, -0.6f * std::cos(a));
}

Shot measure(backend::GlRenderer& renderer, int level, float scale, const Enter& enter, const Each& each,
             int frames) {
    Shot shot;
    DrawnGame game(renderer, level, scale);
    if (!enter(game)) return shot;
    const backend::GlScenePass::KeptShadowCounts before = renderer.keptShadowCounts();
    for (int i = 0; i < frames; ++i) {
        each(game, i);
        shot.ms.push_back(game.frame());
    }
    shot.stats = renderer.lastStats();
    const backend::GlScenePass::KeptShadowCounts after = renderer.keptShadowCounts();
    shot.kept = {after.whole - before.whole, after.slid - before.slid, after.touchedUp - before.touchedUp};
    return shot;
}

void addPasses(Shot& shot, backend::GlRenderer& timed, int level, float scale, const Enter& enter,
               const Each& each, int frames) {
    DrawnGame game(timed, level, scale);
    if (!enter(game)) return;
    for (int i = 0; i < frames; ++i) {
        each(game, i);
        game.frame();
        const backend::GlPassTimer* t = timed.passTimer();
        std::array<double, backend::GlPassTimer::Count> passes{};
        for (int p = 0; p < backend::GlPassTimer::Count; ++p) {
            shot.passMs[p] += t->milliseconds()[p];
            shot.passSamples[p] += t->samples()[p];
            passes[p] = t->milliseconds()[p];
        }
        shot.framePasses.push_back(passes);
        ++shot.passFrames;
    }
}

constexpr const char* kUsage =
    "usage: bench_render_game [--frames N] [--levels 0,1,2,3] [--scenes title,walking,driving]\n"
    "                         [--window WxH] [--scale S] [--no-passes] [--series] [--floor]\n"
    "Times the drawn frame (median, p99, pass by pass); run it on two cores: scripts/renderer_goals.sh\n";

// A mistyped option must not start a minute-long run on every core, so anything unknown stops.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (a == "--frames") o.frames = std::max(10, std::atoi(next)), ++i;
        else if (a == "--window") std::sscanf(next, "%dx%d", &o.width, &o.height), ++i;
        else if (a == "--no-passes") o.passes = false;
        else if (a == "--series") o.series = true;
        else if (a == "--floor") o.floor = true;
        else if (a == "--scenes") o.scenes = next, o.scenesGiven = true, ++i;
        else if (a == "--scale") o.scale = static_cast<float>(std::atof(next)), ++i;
        else if (a == "--levels") {
            o.levels.clear();
            for (const char* p = next; *p; ++p)
                if (*p >= '0' && *p <= '9') o.levels.push_back(*p - '0');
            ++i;
        } else {
            std::fprintf(stderr, "bench_render_game: unknown option %s\n%s", a.c_str(), kUsage);
            std::exit(2);
        }
    }
    if (o.floor && !o.scenesGiven) o.scenes.clear();
    return o;
}

// The frame floor's shapes take turns, so a change in the machine's load falls on all alike.
void printFloor(backend::SdlPlatform& platform, const Options& opt) {
    auto floor = backend::GlFrameFloor::create(platform, {opt.width, opt.height});
    if (!floor) {
        std::printf("\nframe floor: could not set up (see the log)\n");
        return;
    }
    using Shape = backend::GlFrameFloor::Shape;
    constexpr int kShapes = backend::GlFrameFloor::kShapes;
    std::array<std::vector<double>, kShapes> ms;
    for (int i = 0; i < 10 + opt.frames; ++i)
        for (int s = 0; s < kShapes; ++s) {
            const double t = floor->frame(static_cast<Shape>(s));
            if (i >= 10) ms[s].push_back(t);
        }
    std::printf("\nFrame floor at %dx%d, %d frames each, trivial shaders:\n%-24s %9s %9s\n", opt.width, opt.height,
                opt.frames, "frame", "median", "p99");
    for (int s = 0; s < kShapes; ++s)
        std::printf("%-24s %6.2f ms %6.2f ms\n", backend::GlFrameFloor::name(static_cast<Shape>(s)),
                    percentile(ms[s], 0.5), percentile(ms[s], 0.99));
    std::fflush(stdout);
}

void printSeries(const std::vector<std::pair<std::string, Shot>>& shots) {
    for (const auto& shot : shots) {
        // Named, not a structured binding: older compilers cannot capture those in a lambda.
        const std::string& name = shot.first;
        const Shot& s = shot.second;
        std::printf("\n%s frames, ms:", name.c_str());
        for (std::size_t i = 0; i < s.ms.size(); ++i) std::printf("%s%.1f", i % 20 ? " " : "\n  ", s.ms[i]);
        std::printf("\n%s kept shadow in those frames: drawn whole %d, slid on %d, touched up %d", name.c_str(),
                    s.kept.whole, s.kept.slid, s.kept.touchedUp);
        std::vector<std::size_t> order(s.framePasses.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto total = [&](std::size_t i) {
            double t = 0.0;
            for (double v : s.framePasses[i]) t += v;
            return t;
        };
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return total(a) > total(b); });
        std::printf("\n%s timed frames, opaque / shadow map ms:", name.c_str());
        for (std::size_t i = 0; i < s.framePasses.size(); ++i)
            std::printf("%s%.1f/%.1f", i % 12 ? " " : "\n  ", s.framePasses[i][backend::GlPassTimer::Opaque],
                        s.framePasses[i][backend::GlPassTimer::Shadow]);
        std::printf("\n%s slowest timed frames, ms per pass:\n", name.c_str());
        for (std::size_t k = 0; k < std::min<std::size_t>(5, order.size()); ++k) {
            std::printf("  frame %3zu %6.1f:", order[k], total(order[k]));
            for (double v : s.framePasses[order[k]]) std::printf(" %6.2f", v);
            std::printf("\n");
        }
    }
}

long peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv) {
    const Options opt = parse(argc, argv);
    engine::Log::setConsoleEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    backend::PlatformOptions po;
    po.widthPx = opt.width;
    po.heightPx = opt.height;
    po.hidden = true;
    po.vsync = false;
    auto platform = backend::SdlPlatform::create(po);
    if (!platform) {
        std::fprintf(stderr, "no window: the offscreen video driver gave no GL context\n");
        return 1;
    }
    // As the game draws when it takes no screenshots: the last pass goes into the window.
    backend::RendererOptions gameOptions;
    gameOptions.keepFrames = false;
    auto renderer = backend::GlRenderer::create(*platform, gameOptions);
    backend::RendererOptions timedOptions = gameOptions;
    timedOptions.timePasses = true;
    auto timed = opt.passes ? backend::GlRenderer::create(*platform, timedOptions) : nullptr;
    if (!renderer || (opt.passes && !timed)) {
        std::fprintf(stderr, "the renderer could not start\n");
        return 1;
    }
    const char* lp = std::getenv("LP_NUM_THREADS");
    cpu_set_t mask;
    const int cores = sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : 0;
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("Drawn frame at %dx%d, %d frames per case, %d cores, LP_NUM_THREADS=%s, load %.1f\n", opt.width,
                opt.height, opt.frames, cores, lp ? lp : "-", load[0]);

    if (opt.floor) printFloor(*platform, opt);

    struct Case {
        const char* name;
        Enter enter;
        Each each;
    };
    const Case cases[] = {
        {"title", toTitle, [](DrawnGame&, int) {}},
        {"walking", toSchool, walkCircle},
        {"driving", toWheel, [](DrawnGame&, int) {}},
    };
    if (!opt.scenes.empty())
        std::printf("\n%-8s %5s %9s %9s %6s %7s\n", "scene", "level", "median", "p99", "draws", "tris");
    std::vector<std::pair<std::string, Shot>> shots;
    for (const Case& c : cases)
        for (int level : opt.levels) {
            if (("," + opt.scenes + ",").find("," + std::string(c.name) + ",") == std::string::npos) continue;
            Shot s = measure(*renderer, level, opt.scale, c.enter, c.each, opt.frames);
            if (s.ms.empty()) {
                std::printf("%-8s %5d   (did not reach the scene)\n", c.name, level);
                continue;
            }
            std::printf("%-8s %5d %6.1f ms %6.1f ms %6d %7d\n", c.name, level, percentile(s.ms, 0.5),
                        percentile(s.ms, 0.99), s.stats.drawCalls, s.stats.triangles);
            std::fflush(stdout);
            if (opt.passes) addPasses(s, *timed, level, opt.scale, c.enter, c.each, std::min(opt.frames, 120));
            shots.emplace_back(std::string(c.name) + " q" + std::to_string(level), std::move(s));
        }

    if (opt.passes && !shots.empty()) {
        const double pixels = static_cast<double>(opt.width) * opt.height;
        std::printf("\nPer pass, ms per frame (each pass waited for), and samples shaded per pixel:\n%-11s", "");
        for (int p = 0; p < backend::GlPassTimer::Count; ++p)
            std::printf(" %11s", backend::GlPassTimer::name(static_cast<backend::GlPassTimer::Pass>(p)));
        std::printf("\n");
        for (const auto& [name, s] : shots) {
            if (s.passFrames == 0) continue;
            std::printf("%-11s", name.c_str());
            for (int p = 0; p < backend::GlPassTimer::Count; ++p) std::printf(" %11.2f", s.passMs[p] / s.passFrames);
            std::printf("\n%-11s", "  samples/px");
            for (int p = 0; p < backend::GlPassTimer::Count; ++p) {
                const double perPx = s.passSamples[p] / s.passFrames / pixels;
                if (perPx > 0.0) std::printf(" %11.2f", perPx);
                else std::printf(" %11s", "");
            }
            std::printf("\n");
        }
    }
    if (opt.series) printSeries(shots);
    std::printf("\nPeak resident memory of this process: %ld MB\n", peakRssMb());
    timed.reset();
    renderer.reset();
    platform.reset();
    return 0;
}
