// Frame cost of the GL renderer on the offscreen driver: 200 lit cubes on a ground at
// 1280x720, with and without the shadow map and multisampling, and a text-heavy HUD.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/gl_renderer.h"
#include "backend/sdl_platform.h"
#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"

namespace {

// Kept as integers for the window size; the projection casts kW to float before dividing, since
// 1280 / 720 in integers would give an aspect of 1 instead of about 1.78.
constexpr int kW = 1280, kH = 720;

// The frame's items name meshes by the ids that this same registry handed out, so the four members
// are filled and passed to render() together.
struct Scene {
    engine::MeshRegistry meshes;
    engine::TextureRegistry textures;
    engine::RenderFrame frame;
    engine::UiDrawList ui;
};

void buildCubes(Scene& s) {
    const engine::MeshId cube = s.meshes.add(engine::MeshBuilder::box({1.5f, 1.5f, 1.5f}));
    const engine::MeshId ground = s.meshes.add(engine::MeshBuilder::grid(400, 400, 8, 8));
    engine::RenderFrame& f = s.frame;
    f.hasCamera = true;
    f.camera.positionWS = {0, 18, -40};
    f.camera.view = glm::lookAtLH(f.camera.positionWS, glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
    // The LH_NO form pairs with lookAtLH above and maps depth to -1..1, the default clip range of
    // OpenGL.
    f.camera.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(kW) / kH, 0.3f, 1000.0f);
    f.items.push_back({ground, {{0.45f, 0.6f, 0.4f, 1}}, glm::mat4(1.0f), 0});
    // Four materials: four instanced batches of 50.
    const glm::vec4 colours[4] = {
        {0.9f, 0.9f, 0.9f, 1}, {0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.5f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}};
    // Ten rows of twenty: cube 57 is column 17, row 2, so it stands at x = 21, z = 8. Colours go
    // by i % 4, which gives each of the four exactly 50 cubes.
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p(float(i % 20) * 3.0f - 30.0f, 0.75f, float(i / 20) * 4.0f);
        // Neighbouring cubes differ in colour, so equal materials reach the renderer interleaved
        // and not already grouped.
        f.items.push_back({cube, {colours[i % 4]}, glm::translate(glm::mat4(1.0f), p), 0});
    }
}

void buildHud(Scene& s) {
    s.ui.screenSizePx = {kW, kH};
    for (int i = 0; i < 12; ++i) {
        engine::UiRectCmd r;
        // Rows are 45 px high at a 55 px pitch; the last one, i = 11, spans 625 to 670 and still
        // fits the 720 px height.
        r.minPx = {20.0f, 20.0f + 55.0f * i};
        r.maxPx = {420.0f, 65.0f + 55.0f * i};
        r.color = {0.05f, 0.08f, 0.15f, 0.8f};
        r.cornerRadiusPx = 10.0f;
        s.ui.addRect(r);
        engine::UiTextCmd t;
        t.minPx = r.minPx + glm::vec2(10, 0);
        t.maxPx = r.maxPx - glm::vec2(10, 0);
        // Odd rows carry bold and colour tags with Japanese text, even rows a size tag with Latin
        // text that differs from row to row.
        t.richText = i % 2 ? "<b>メダル</b>：<color=#FFD040>5000</color>"
                           : "Lesson 0" + std::to_string(i) + " <size=20>250 km/h</size>";
        t.fontSizePx = 28.0f;
        t.alignH = engine::TextAlignH::Left;
        s.ui.addText(t);
    }
}

void runFrames(benchmark::State& state, const backend::RendererOptions& options, bool hud) {
    engine::Log::setConsoleEcho(false);
    // Has to be set before the platform is created, because SDL reads the variable when its video
    // part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    backend::PlatformOptions po;
    po.widthPx = kW;
    po.heightPx = kH;
    po.hidden = true;
    // With vsync on, the loop would measure the display's refresh interval instead of the work.
    po.vsync = false;
    auto platform = backend::SdlPlatform::create(po);
    if (!platform) {
        // The early return matters: SkipWithError only marks the run as failed and does not leave
        // the function.
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto renderer = backend::GlRenderer::create(*platform, options);
    if (!renderer) {
        state.SkipWithError("renderer failed");
        return;
    }
    Scene s;
    buildCubes(s);
    if (hud) buildHud(s);
    for (int i = 0; i < 10; ++i)
        renderer->render(s.frame, s.ui, s.meshes, s.textures); // shaders, uploads
    // Drains what the warm-up frames queued, so that none of it is charged to the first timed
    // frame.
    renderer->finish();
    for (auto _ : state) {
        renderer->render(s.frame, s.ui, s.meshes, s.textures);
        // GL may return from drawing calls before the work is done; waiting inside the loop puts
        // the whole frame into the measured time.
        renderer->finish();
    }
    // Figures of the last frame alone, not a sum. The scene never changes between frames, so one
    // stands for the rest.
    const engine::RenderStats st = renderer->lastStats();
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["items"] = st.items;
    // Reset by hand so the renderer goes before the platform it was created on, and also before
    // the scene, which as the last local would otherwise be destroyed first.
    renderer.reset();
    platform.reset();
}

void BM_Cubes200_ShadowsMsaa4(benchmark::State& state) {
    runFrames(state, {}, false);
}

void BM_Cubes200_Plain(benchmark::State& state) {
    backend::RendererOptions o;
    o.msaaSamples = 0;
    o.scene.shadows = false;
    runFrames(state, o, false);
}

// Differs from the plain case only in shadows and from the default case only in multisampling, so
// subtracting either neighbour isolates one cost.
void BM_Cubes200_ShadowsNoMsaa(benchmark::State& state) {
    backend::RendererOptions o;
    o.msaaSamples = 0;
    runFrames(state, o, false);
}

// Drawing only: no copy to the window and no swap.
void BM_Cubes200_PlainNoPresent(benchmark::State& state) {
    backend::RendererOptions o;
    o.msaaSamples = 0;
    o.scene.shadows = false;
    o.present = false;
    runFrames(state, o, false);
}

// Same options as the first case, so the difference between the two is the cost of 12 panels and
// 12 rich texts.
void BM_Cubes200_WithHud(benchmark::State& state) {
    runFrames(state, {}, true);
}

} // namespace

BENCHMARK(BM_Cubes200_ShadowsMsaa4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Cubes200_ShadowsNoMsaa)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Cubes200_Plain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Cubes200_PlainNoPresent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Cubes200_WithHud)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
