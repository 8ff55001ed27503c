// Draws small scenes through the real GL renderer into an offscreen window and checks the
// pixels a player would look at: sky, sunlit and shaded sides, the UI panel and its text.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"
#include "render/render_test_support.h"

namespace {

using namespace rendertest;
using engine::MeshBuilder;

constexpr int kW = 640, kH = 360;

engine::UiRectCmd rect(glm::vec2 mn, glm::vec2 mx, glm::vec4 color, float radiusPx = 0.0f,
                       std::string texture = {}) {
    engine::UiRectCmd r;
    r.minPx = mn;
    r.maxPx = mx;
    r.color = color;
    r.cornerRadiusPx = radiusPx;
    r.texture = std::move(texture);
    return r;
}

// Runs once on a desktop GL 3.3 core context and once on GLES 3.0: the shaders must draw
// the same on both.
class GlRendererTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        platform = offscreenPlatform(kW, kH, GetParam());
        ASSERT_NE(platform, nullptr) << "offscreen SDL video driver unavailable";
        ASSERT_EQ(platform->isGles(), GetParam());
        renderer = backend::GlRenderer::create(*platform);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        renderer.reset(); // GL objects go while the context still exists
        platform.reset();
    }
    std::string shotName(const std::string& base) const { return base + (GetParam() ? "_gles.png" : ".png"); }

    engine::RenderFrame cameraFrame(glm::vec3 eye, glm::vec3 target) const {
        engine::RenderFrame f;
        f.hasCamera = true;
        f.camera.positionWS = eye;
        f.camera.view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
        f.camera.fovYDeg = 60.0f;
        f.camera.nearClip = 0.3f;
        f.camera.farClip = 500.0f;
        f.camera.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(kW) / kH, 0.3f, 500.0f);
        // The sun shines along +x, down and toward -z: a box's -x face is lit, its -z face is not.
        f.light.directionWS = glm::normalize(glm::vec3(1.0f, -1.0f, -0.3f));
        return f;
    }

    static glm::vec2 project(const engine::RenderFrame& f, glm::vec3 p) {
        const glm::vec4 c = f.camera.projection * f.camera.view * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        return {(ndc.x * 0.5f + 0.5f) * kW, (0.5f - ndc.y * 0.5f) * kH};
    }

    std::unique_ptr<backend::SdlPlatform> platform;
    std::unique_ptr<backend::GlRenderer> renderer;
    engine::MeshRegistry meshes;
    engine::TextureRegistry textures;
};

TEST_P(GlRendererTest, SceneWithBoxesAndAJapanesePanelLooksRight) {
    const engine::MeshId ground = meshes.add(MeshBuilder::grid(200, 200, 4, 4), "ground");
    const engine::MeshId box = meshes.add(MeshBuilder::box({2, 2, 2}), "box");
    engine::RenderFrame f = cameraFrame({-6, 4, -8}, {0, 1, 0});
    f.items.push_back({ground, {{0.45f, 0.6f, 0.4f, 1}}, glm::mat4(1.0f), 0});
    const engine::Material boxMat{{0.9f, 0.9f, 0.9f, 1}};
    f.items.push_back({box, boxMat, glm::translate(glm::mat4(1.0f), {0, 1, 0}), 0});
    f.items.push_back({box, boxMat, glm::translate(glm::mat4(1.0f), {5, 1, 6}), 0});
    f.items.push_back({box, {{0.9f, 0.3f, 0.2f, 1}}, glm::translate(glm::mat4(1.0f), {-4, 1, 8}), 0});

    engine::UiDrawList ui;
    ui.screenSizePx = {kW, kH};
    ui.addRect(rect({16, 16}, {336, 136}, {0.05f, 0.08f, 0.15f, 0.85f}, 14.0f));
    const glm::vec2 enMin{28, 26}, enMax{324, 70}, jaMin{28, 76}, jaMax{324, 126};
    ui.addText({enMin, enMax, "<b>Driving</b> <color=#FFD040>School</color>", 30.0f, glm::vec4(1),
                engine::TextAlignH::Left, engine::TextAlignV::Middle});
    ui.addText({jaMin, jaMax, "教習所へようこそ", 30.0f, glm::vec4(1), engine::TextAlignH::Left,
                engine::TextAlignV::Middle});
    // A bright rounded button on the right.
    ui.addRect(rect({470, 290}, {620, 340}, {1.0f, 0.0f, 1.0f, 1.0f}, 25.0f));

    renderer->render(f, ui, meshes, textures);
    const backend::RgbaImage img = renderer->readLastFrame();
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    ASSERT_TRUE(renderer->saveScreenshot(outPath(shotName("render_scene"))));

    // Sky: the top row shows the zenith side of the gradient (blue well above red).
    const glm::vec3 sky = meanPixel(img, {kW * 0.75f, 3});
    EXPECT_GT(sky.b, 0.75f);
    EXPECT_GT(sky.b - sky.r, 0.2f);
    const glm::vec3 expectSky = glm::mix(f.sky.horizon, f.sky.zenith, 0.5f);
    EXPECT_NEAR(sky.g, expectSky.g, 0.15f);

    // The box's sunlit -x face is clearly brighter than its shaded -z face.
    const glm::vec3 lit = meanPixel(img, project(f, {-1.0f, 1.0f, 0.0f}));
    const glm::vec3 shaded = meanPixel(img, project(f, {0.0f, 1.0f, -1.0f}));
    EXPECT_GT(luminance(lit), luminance(shaded) + 0.2f)
        << "lit " << luminance(lit) << " shaded " << luminance(shaded);
    EXPECT_GT(luminance(shaded), 0.15f); // ambient keeps shade readable

    // Text: white ink inside each label rect; the panel around it stays dark.
    auto countInk = [&](glm::vec2 mn, glm::vec2 mx) {
        int n = 0;
        for (int y = int(mn.y); y < int(mx.y); ++y)
            for (int x = int(mn.x); x < int(mx.x); ++x)
                n += luminance(pixel(img, x, y)) > 0.7f;
        return n;
    };
    EXPECT_GT(countInk(enMin, enMax), 150);
    EXPECT_GT(countInk(jaMin, jaMax), 250);
    EXPECT_EQ(countInk({20, 130}, {330, 134}), 0);
    // The coloured word comes out in its colour.
    int golden = 0;
    for (int y = int(enMin.y); y < int(enMax.y); ++y)
        for (int x = int(enMin.x); x < int(enMax.x); ++x) {
            const glm::vec3 p = pixel(img, x, y);
            golden += p.r > 0.8f && p.g > 0.6f && p.b < 0.45f;
        }
    EXPECT_GT(golden, 40);

    // Rounded corners cut the button's corner; its middle is solid.
    const glm::vec3 mid = pixel(img, 545, 315), corner = pixel(img, 471, 291);
    EXPECT_GT(mid.r, 0.95f);
    EXPECT_LT(mid.g, 0.05f);
    EXPECT_FALSE(corner.r > 0.95f && corner.g < 0.05f && corner.b > 0.95f);

    const engine::RenderStats s = renderer->lastStats();
    EXPECT_EQ(s.items, 4);
    EXPECT_GE(s.triangles, 2 * 16 + 3 * 12);
}

TEST_P(GlRendererTest, ItemsSharingMeshAndMaterialAreOneInstancedDraw) {
    const engine::MeshId box = meshes.add(MeshBuilder::box({1, 1, 1}));
    engine::RenderFrame f = cameraFrame({0, 30, -60}, {0, 0, 0});
    f.light.castShadows = false;
    for (int i = 0; i < 50; ++i)
        f.items.push_back({box,
                           {{0.8f, 0.8f, 0.8f, 1}},
                           glm::translate(glm::mat4(1.0f), {float(i % 10) * 3 - 15, 0, float(i / 10) * 3}),
                           0});
    engine::UiDrawList noUi;
    renderer->render(f, noUi, meshes, textures);
    engine::RenderStats s = renderer->lastStats();
    EXPECT_EQ(s.items, 50);
    EXPECT_EQ(s.drawCalls, 2); // sky + one instanced batch
    EXPECT_EQ(s.triangles, 50 * 12);

    // A second material is a second batch; an item behind the camera is culled.
    f.items[7].material.color = {1, 0, 0, 1};
    f.items.push_back({box, {{0.8f, 0.8f, 0.8f, 1}}, glm::translate(glm::mat4(1.0f), {0, 30, -80}), 0});
    renderer->render(f, noUi, meshes, textures);
    s = renderer->lastStats();
    EXPECT_EQ(s.items, 50);
    EXPECT_EQ(s.drawCalls, 3);
}

// Detailed meshes far away are drawn from coarser copies: far fewer triangles, the same picture
// give or take a pixel along the outlines; near ones keep every triangle.
TEST_P(GlRendererTest, FarDetailedMeshesDrawFewerTrianglesAndLookTheSame) {
    const engine::MeshData ball = MeshBuilder::sphere(0.5f, 32, 24);
    const int ballTriangles = static_cast<int>(ball.indices.size() / 3);
    const engine::MeshId mesh = meshes.add(ball);
    const engine::MeshId ground = meshes.add(MeshBuilder::grid(400, 400, 8, 8));
    backend::RendererOptions allDetail;
    allDetail.scene.farCopies = false;
    std::unique_ptr<backend::GlRenderer> reference = backend::GlRenderer::create(*platform, allDetail);
    ASSERT_NE(reference, nullptr);
    engine::UiDrawList noUi;
    engine::RenderFrame f = cameraFrame({0, 1.6f, -4}, {0, 1, 20});
    f.items.push_back({ground, {{0.45f, 0.6f, 0.4f, 1}}, glm::mat4(1.0f), 0});
    const glm::vec4 colours[3] = {{0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.5f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}};
    // The nearest, 2 m away, then two a row from 10 m to 75 m away.
    f.items.push_back({mesh, {colours[0]}, glm::translate(glm::mat4(1.0f), {0, 0.5f, -2}), 0});
    for (int i = 0; i < 12; ++i)
        f.items.push_back({mesh, {colours[i % 3]},
                           glm::translate(glm::mat4(1.0f), {(i % 2 ? 1.0f : -1.0f) * (1.0f + 0.3f * float(i)), 0.5f,
                                                            6.0f + float(i * i) * 0.45f}),
                           0});
    reference->render(f, noUi, meshes, textures);
    const backend::RgbaImage full = reference->readLastFrame();
    const int fullTriangles = reference->lastStats().triangles;
    renderer->render(f, noUi, meshes, textures);
    const backend::RgbaImage far = renderer->readLastFrame();
    backend::PngIo::write(outPath(shotName("far_copies")), far);
    EXPECT_LT(renderer->lastStats().triangles, fullTriangles * 2 / 3);
    EXPECT_GE(renderer->lastStats().triangles, ballTriangles) << "the nearest keeps all its triangles";
    ASSERT_EQ(far.rgba.size(), full.rgba.size());
    int off = 0;
    double sum = 0.0;
    for (std::size_t i = 0; i < far.rgba.size(); i += 4)
        for (std::size_t k = 0; k < 3; ++k) {
            const int d = std::abs(int(far.rgba[i + k]) - int(full.rgba[i + k]));
            sum += d;
            off += d > 48 ? 1 : 0;
        }
    EXPECT_LT(sum / double(far.rgba.size() / 4 * 3), 0.1) << "mean difference per channel";
    EXPECT_LT(off, 100) << "channels far off: a few outline pixels at most";
    reference.reset();
}

TEST_P(GlRendererTest, MeshesReleasedFromTheRegistryLeaveTheGpu) {
    std::vector<engine::MeshId> scene;
    for (int i = 0; i < 5; ++i) scene.push_back(meshes.add(MeshBuilder::box({1, 1, 1 + float(i)})));
    const engine::MeshId shared = meshes.add(MeshBuilder::box({2, 2, 2}));
    engine::RenderFrame f = cameraFrame({0, 10, -30}, {0, 0, 0});
    for (engine::MeshId id : scene) f.items.push_back({id, {{0.8f, 0.8f, 0.8f, 1}}, glm::mat4(1.0f), 0});
    f.items.push_back({shared, {{0.8f, 0.8f, 0.8f, 1}}, glm::mat4(1.0f), 0});
    engine::UiDrawList noUi;
    renderer->render(f, noUi, meshes, textures);
    EXPECT_EQ(renderer->meshesHeld(), 6u);

    for (engine::MeshId id : scene) meshes.release(id);
    f.items.resize(1);
    f.items[0].mesh = shared;
    renderer->render(f, noUi, meshes, textures);
    EXPECT_EQ(renderer->meshesHeld(), 1u);
    EXPECT_EQ(renderer->lastStats().triangles, 12) << "the mesh that stayed still draws";
}

// The renderer takes drawn-only meshes as they are registered; they still draw, whole and
// cell by cell, after their vertices left the registry.
TEST_P(GlRendererTest, MeshesTakenAheadDrawWithoutTheirVertices) {
    meshes.setUploader([this](const engine::MeshRegistry& m, engine::MeshId id) { return renderer->uploadMesh(m, id); });
    const engine::MeshId ground =
        meshes.add(MeshBuilder::grid(400, 400, 40, 40), "ground", engine::CpuCopy::UntilUploaded);
    const engine::MeshId box = meshes.add(MeshBuilder::box({2, 2, 2}), "box", engine::CpuCopy::UntilUploaded);
    EXPECT_TRUE(meshes.cpuCopyReleased(ground));
    EXPECT_TRUE(meshes.cpuCopyReleased(box));
    EXPECT_EQ(renderer->meshesHeld(), 2u);

    engine::RenderFrame f = cameraFrame({-6, 4, -8}, {0, 1, 0});
    f.light.castShadows = false;
    f.items.push_back({ground, {{0.45f, 0.6f, 0.4f, 1}}, glm::mat4(1.0f), 0});
    f.items.push_back({box, {{0.9f, 0.2f, 0.2f, 1}}, glm::translate(glm::mat4(1.0f), {0, 1, 0}), 0});
    engine::UiDrawList noUi;
    renderer->render(f, noUi, meshes, textures);
    EXPECT_GT(renderer->lastStats().triangles, 12) << "the ground's cells in view are drawn";
    const backend::RgbaImage img = renderer->readLastFrame();
    const glm::vec3 onBox = meanPixel(img, project(f, {0, 1, 0}));
    EXPECT_GT(onBox.r, onBox.g + 0.2f) << "the box is missing";
    const glm::vec3 onGround = meanPixel(img, project(f, {-3, 0, 6}));
    EXPECT_GT(onGround.g, onGround.b) << "the ground is missing";
    meshes.setUploader({});
}

// Also when the caster is part of one big mesh (a site merged into one), which the renderer
// culls cell by cell: the cells out of view are not drawn, the pole's still throws its shadow.
TEST_P(GlRendererTest, CastersOutsideTheViewStillShadowIt) {
    const engine::MeshData groundData = MeshBuilder::grid(400, 400, 40, 40), poleData = MeshBuilder::box({2, 30, 2});
    const engine::MeshId ground = meshes.add(groundData);
    const engine::MeshId pole = meshes.add(poleData);
    const engine::MeshId site = meshes.add(MeshBuilder::merge(
        {{&groundData, glm::mat4(1.0f)}, {&poleData, glm::translate(glm::mat4(1.0f), {0, 15, -40})}}));
    const int siteTriangles = static_cast<int>(meshes.get(site)->indices.size() / 3);
    engine::UiDrawList noUi;
    engine::RenderFrame f = cameraFrame({0, 6, -10}, {0, 0, 0});
    f.light.directionWS = glm::normalize(glm::vec3(0, -1, 2)); // long shadows toward +z
    const engine::Material grey{{0.8f, 0.8f, 0.8f, 1}};
    f.items.push_back({ground, grey, glm::mat4(1.0f), 0});
    renderer->render(f, noUi, meshes, textures);
    const float sunlit = luminance(meanPixel(renderer->readLastFrame(), project(f, {0, 0, 0})));
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "one merged mesh" : "separate items");
        // A tall pole well behind the camera: not drawn, but its shadow reaches the view's centre.
        f.items.clear();
        if (merged) {
            f.items.push_back({site, grey, glm::mat4(1.0f), 0});
        } else {
            f.items.push_back({ground, grey, glm::mat4(1.0f), 0});
            f.items.push_back({pole, grey, glm::translate(glm::mat4(1.0f), {0, 15, -40}), 0});
        }
        renderer->render(f, noUi, meshes, textures);
        EXPECT_EQ(renderer->lastStats().items, 1);
        if (merged) {
            EXPECT_LT(renderer->lastStats().triangles, siteTriangles * 3 / 4);
        }
        const backend::RgbaImage img = renderer->readLastFrame();
        const float shadowed = luminance(meanPixel(img, project(f, {0, 0, 0})));
        EXPECT_LT(shadowed, sunlit - 0.15f) << "sunlit " << sunlit << " shadowed " << shadowed;
        // Beside the shadow the ground is drawn and lit, out to the sides and far ahead.
        for (const glm::vec3 p : {glm::vec3(-12, 0, 10), glm::vec3(12, 0, 10), glm::vec3(0, 0, 150)})
            EXPECT_NEAR(luminance(meanPixel(img, project(f, p))), sunlit, 0.12f) << p.x << " " << p.z;
    }
}

// Casters marked still keep their shadow in a map of its own that is redrawn only when one
// of them (or the light's box) changes; the moving ones are drawn over it each frame. The
// picture must be the one drawing every caster each frame gives, whatever moves.
TEST_P(GlRendererTest, StillCastersShadowAsIfDrawnEveryFrame) {
    const engine::MeshId ground = meshes.add(MeshBuilder::grid(200, 200, 8, 8));
    const engine::MeshId pole = meshes.add(MeshBuilder::box({0.6f, 4.0f, 0.6f}));
    const engine::MeshId walker = meshes.add(MeshBuilder::capsule(0.3f, 1.0f));
    const engine::Material grey{{0.8f, 0.8f, 0.8f, 1}};
    engine::UiDrawList noUi;
    auto frameWith = [&](glm::vec3 polePos, glm::vec3 walkerPos, bool polesStill, bool walkerStill, glm::vec3 walked) {
        engine::RenderFrame f = cameraFrame(glm::vec3(-4, 7, -9) + walked, glm::vec3(1, 0, 1) + walked);
        f.items.push_back({ground, grey, glm::mat4(1.0f), 0, polesStill});
        f.items.push_back({pole, grey, glm::translate(glm::mat4(1.0f), polePos), 0, polesStill});
        f.items.push_back({walker, {{0.9f, 0.3f, 0.3f, 1}}, glm::translate(glm::mat4(1.0f), walkerPos), 0,
                           walkerStill});
        return f;
    };
    auto draw = [&](const engine::RenderFrame& f) {
        renderer->render(f, noUi, meshes, textures);
        return renderer->readLastFrame();
    };
    auto largestDifference = [](const backend::RgbaImage& a, const backend::RgbaImage& b) {
        int most = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) most = std::max(most, std::abs(a.rgba[i] - b.rgba[i]));
        return most;
    };
    struct Step {
        const char* what;
        glm::vec3 pole, walker;
        bool polesStill, walkerStill;
        glm::vec3 walked{0.0f}; // the camera's way from its start
    };
    // In this order: the kept map is made, read alone, drawn over, then outdated by a still caster moving.
    const Step steps[] = {
        {"everything still", {0, 2, 0}, {2, 0.8f, -1}, true, true},
        {"the walker moves", {0, 2, 0}, {2, 0.8f, -1}, true, false},
        {"the walker moved on", {0, 2, 0}, {3, 0.8f, 1}, true, false},
        {"the camera walked a little", {0, 2, 0}, {3, 0.8f, 1}, true, false, {0.7f, 0, 0.4f}},
        {"and further", {0, 2, 0}, {3, 0.8f, 1}, true, false, {2.5f, 0, 1.5f}},
        {"a still pole was put elsewhere", {-1, 2, 2}, {3, 0.8f, 1}, true, false, {2.5f, 0, 1.5f}},
        {"it has stopped again", {-1, 2, 2}, {3, 0.8f, 1}, true, true, {2.5f, 0, 1.5f}},
        {"the camera walked far", {-1, 2, 2}, {1, 0.8f, 13}, true, true, {-2, 0, 12}},
    };
    for (int level : {2, 3}) {
        renderer->applyQualityLevel(level);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.what) + ", level " + std::to_string(level));
            const engine::RenderFrame kept = frameWith(s.pole, s.walker, s.polesStill, s.walkerStill, s.walked);
            const backend::RgbaImage withKept = draw(kept);
            const backend::RgbaImage everyFrame = draw(frameWith(s.pole, s.walker, false, false, s.walked));
            EXPECT_LE(largestDifference(withKept, everyFrame), 1);
            // The shadows are there to compare: the walker's falls beside it, away from the sun.
            const glm::vec3 sun = glm::normalize(kept.light.directionWS);
            const glm::vec3 shade = s.walker + sun * (0.8f / -sun.y);
            const float lit = luminance(meanPixel(everyFrame, project(kept, glm::vec3(-3, 0, -3) + s.walked)));
            EXPECT_LT(luminance(meanPixel(withKept, project(kept, shade), 1)), lit - 0.15f);
        }
    }
}

// As the camera walks on, the kept shadow slides with it, drawing only the strips it newly
// covers into a map that wraps round: every way it goes, the picture stays the one drawing every
// caster each frame gives, and a still caster put elsewhere, as it stands or as it slides, is
// not left behind.
TEST_P(GlRendererTest, KeptShadowSlidesWithTheCameraAndStaysTrue) {
    const engine::MeshId ground = meshes.add(MeshBuilder::grid(400, 400, 8, 8));
    const engine::MeshId pole = meshes.add(MeshBuilder::box({0.6f, 4.0f, 0.6f}));
    const engine::MeshId walker = meshes.add(MeshBuilder::box({1.2f, 3.0f, 1.2f}));
    const engine::Material grey{{0.8f, 0.8f, 0.8f, 1}};
    engine::UiDrawList noUi;
    renderer->applyQualityLevel(3);
    // Poles every 6 m over the ground the camera walks round, so every strip has shadows in it.
    std::vector<glm::vec3> poles;
    for (float x = -30.0f; x <= 60.0f; x += 6.0f)
        for (float z = -30.0f; z <= 60.0f; z += 6.0f)
            poles.push_back({x, 2.0f, z});
    auto frameAt = [&](glm::vec3 walked, bool still) {
        engine::RenderFrame f = cameraFrame(glm::vec3(-4, 7, -9) + walked, glm::vec3(1, 0, 1) + walked);
        f.items.push_back({ground, grey, glm::mat4(1.0f), 0, still});
        for (const glm::vec3& p : poles) f.items.push_back({pole, grey, glm::translate(glm::mat4(1.0f), p), 0, still});
        // Someone walking along, never still: drawn over the kept shadow, which must lose the
        // shadow they threw where they were.
        f.items.push_back({walker, grey, glm::translate(glm::mat4(1.0f), glm::vec3(2, 1.5f, 3) + walked), 0, false});
        return f;
    };
    // Pixels off by more than a step between the two ways of drawing. Not none: a vertical edge
    // lies along a column of the light's texels, and where it falls almost on their centres
    // the column flips with the last bit of the box's position (drawing every caster each frame
    // from one place or the next does that too). A strip left out or a texel off shows in
    // thousands of pixels.
    const int tolerated = kW * kH / 200;
    auto differing = [&](glm::vec3 walked) {
        renderer->render(frameAt(walked, true), noUi, meshes, textures);
        const backend::RgbaImage kept = renderer->readLastFrame();
        renderer->render(frameAt(walked, false), noUi, meshes, textures);
        const backend::RgbaImage everyFrame = renderer->readLastFrame();
        int n = 0;
        for (std::size_t i = 0; i < kept.rgba.size(); i += 4)
            n += std::max({std::abs(kept.rgba[i] - everyFrame.rgba[i]), std::abs(kept.rgba[i + 1] - everyFrame.rgba[i + 1]),
                           std::abs(kept.rgba[i + 2] - everyFrame.rgba[i + 2])}) > 1;
        return n;
    };
    // A square of 30 m a side in steps of 2 m: the window slides both ways along both of the
    // light's axes and wraps round its map.
    glm::vec3 walked(0.0f);
    EXPECT_LE(differing(walked), tolerated) << "at the start";
    const glm::vec3 sides[] = {{2, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {0, 0, -2}};
    for (const glm::vec3& step : sides)
        for (int i = 0; i < 15; ++i) {
            walked += step;
            EXPECT_LE(differing(walked), tolerated) << "walked to " << walked.x << ", " << walked.z;
        }
    const backend::GlScenePass::KeptShadowCounts walkedRound = renderer->keptShadowCounts();
    EXPECT_GE(walkedRound.slid, 8);
    EXPECT_LE(walkedRound.whole, 1);

    // A pole in view put elsewhere while the camera stands: redrawn where its shadow was and is.
    *std::find(poles.begin(), poles.end(), glm::vec3(0, 2, 6)) += glm::vec3(1.5f, 0, 1.5f);
    EXPECT_LE(differing(walked), tolerated) << "a pole moved";
    EXPECT_EQ(renderer->keptShadowCounts().touchedUp, walkedRound.touchedUp + 1);
    EXPECT_EQ(renderer->keptShadowCounts().whole, walkedRound.whole);

    // One put elsewhere in the frame the window slides: drawn whole again.
    *std::find(poles.begin(), poles.end(), glm::vec3(12, 2, 0)) += glm::vec3(1.5f, 0, 1.5f);
    walked += glm::vec3(10, 0, 0);
    EXPECT_LE(differing(walked), tolerated) << "a pole moved as the window slid";
    EXPECT_EQ(renderer->keptShadowCounts().whole, walkedRound.whole + 1);
}

// A person stands in their own shadow: the ground right beside the feet, on the side away
// from the sun, is shaded (no lit gap that makes people float). And a straight shadow edge
// reads as a straight line, not a staircase of shadow-map texels.
TEST_P(GlRendererTest, PeopleStandInTheirShadowsAndShadowEdgesAreStraight) {
    const engine::MeshId ground = meshes.add(MeshBuilder::grid(200, 200, 8, 8));
    const engine::MeshId body = meshes.add(MeshBuilder::capsule(0.25f, 0.8f));
    const engine::MeshId leg = meshes.add(MeshBuilder::cylinder(0.07f, 0.9f));
    const engine::MeshId wall = meshes.add(MeshBuilder::box({0.2f, 1.0f, 14.0f}));
    const glm::vec3 sun = glm::normalize(glm::vec3(1.0f, -1.1f, -0.45f));
    engine::UiDrawList noUi;
    // Drawn every frame, and with the ground and the wall still (their shadow kept from frame to
    // frame, the person drawn over it).
    for (const auto& [level, still] : {std::pair{2, false}, {3, false}, {2, true}, {3, true}}) {
        SCOPED_TRACE(std::to_string(level) + (still ? " kept" : ""));
        renderer->applyQualityLevel(level);
        const std::string shot = "_q" + std::to_string(level) + (still ? "_kept" : "");

        engine::RenderFrame f = cameraFrame({-2.5f, 2.6f, -5.0f}, {0.5f, 0.4f, 0.0f});
        f.light.directionWS = sun;
        f.items.push_back({ground, {{0.8f, 0.8f, 0.8f, 1}}, glm::mat4(1.0f), 0, still});
        // Thin legs under a body, as the school's people are built.
        f.items.push_back({body, {{0.9f, 0.3f, 0.3f, 1}}, glm::translate(glm::mat4(1.0f), {0, 1.3f, 0}), 0});
        for (float x : {-0.1f, 0.1f})
            f.items.push_back({leg, {{0.2f, 0.2f, 0.4f, 1}}, glm::translate(glm::mat4(1.0f), {x, 0.45f, 0}), 0});
        renderer->render(f, noUi, meshes, textures);
        const backend::RgbaImage img = renderer->readLastFrame();
        backend::PngIo::write(outPath(shotName("shadow_feet" + shot)), img);
        const glm::vec2 away = glm::normalize(glm::vec2(sun.x, sun.z));
        const float lit = luminance(meanPixel(img, project(f, {-1.5f, 0, 1.0f}), 1));
        for (float gapM : {0.04f, 0.12f, 0.25f}) {
            const glm::vec3 beside{0.1f + away.x * (0.07f + gapM), 0.0f, away.y * (0.07f + gapM)};
            const float shade = luminance(meanPixel(img, project(f, beside), 1));
            EXPECT_LT(shade, lit - 0.15f) << gapM << " m beside the feet: " << shade << " against lit " << lit;
        }

        // Looking down on the shadow of a long wall's top edge: one x per row where it turns lit.
        engine::RenderFrame w = cameraFrame({3.5f, 7.0f, -3.0f}, {3.5f, 0.0f, 3.0f});
        w.light.directionWS = sun;
        w.items.push_back({ground, {{0.8f, 0.8f, 0.8f, 1}}, glm::mat4(1.0f), 0, still});
        w.items.push_back({wall, {{0.8f, 0.8f, 0.8f, 1}}, glm::translate(glm::mat4(1.0f), {2.0f, 0.5f, 3.0f}), 0, still});
        renderer->render(w, noUi, meshes, textures);
        const backend::RgbaImage edge = renderer->readLastFrame();
        backend::PngIo::write(outPath(shotName("shadow_edge" + shot)), edge);
        std::vector<glm::vec2> crossings;
        for (int y = kH / 3; y < kH * 5 / 6; ++y) {
            const float shadowL = luminance(pixel(edge, kW / 2 - 40, y)), litL = luminance(pixel(edge, kW - 20, y));
            if (litL - shadowL < 0.15f) continue;
            const float mid = 0.5f * (shadowL + litL);
            for (int x = kW / 2 - 40; x < kW - 20; ++x) {
                const float a = luminance(pixel(edge, x, y)), b = luminance(pixel(edge, x + 1, y));
                if (a < mid && b >= mid) {
                    crossings.push_back({static_cast<float>(y), static_cast<float>(x) + (mid - a) / (b - a)});
                    break;
                }
            }
        }
        ASSERT_GT(crossings.size(), 60u) << "no shadow edge found";
        // Least-squares line x = a*y + b; how far the crossings stray from it.
        double sy = 0, sx = 0, syy = 0, sxy = 0;
        for (const glm::vec2 c : crossings) sy += c.x, sx += c.y, syy += c.x * c.x, sxy += c.x * c.y;
        const double n = static_cast<double>(crossings.size());
        const double a = (n * sxy - sy * sx) / (n * syy - sy * sy), b = (sx - a * sy) / n;
        double sq = 0;
        for (const glm::vec2 c : crossings) sq += (c.y - (a * c.x + b)) * (c.y - (a * c.x + b));
        const double rms = std::sqrt(sq / n);
        RecordProperty("edge_rms_px" + shot, std::to_string(rms));
        EXPECT_LT(rms, 0.6) << "the shadow edge strays from a straight line (px RMS)";
    }
}

// Four levels, each cheaper than the one above: anti-aliasing (multisampling on a GPU, an
// edge blend on software GL, where multisampling shades every sample), shadows, and at the
// bottom the 3D part at a lower resolution. The frame is always the window's size.
TEST_P(GlRendererTest, QualityLevelsAreFourDifferentCosts) {
    const engine::MeshId box = meshes.add(MeshBuilder::box({1, 1, 1}));
    const engine::MeshId ground = meshes.add(MeshBuilder::plane(40, 40));
    engine::RenderFrame f = cameraFrame({0, 3, -6}, {0, 0, 0});
    f.items.push_back({box, {}, glm::translate(glm::mat4(1.0f), {0, 0.5f, 0}), 0});
    f.items.push_back({ground, {{0.7f, 0.8f, 0.7f, 1}}, glm::mat4(1.0f), 0});
    engine::UiDrawList noUi;
    struct Case {
        int level;
        bool antiAlias, shadows, fullSize;
        int drawCalls; // sky, box and ground, plus the two shadow casters when shadows are on
    };
    std::vector<backend::RgbaImage> shots;
    for (const Case c : {Case{3, true, true, true, 5}, Case{2, false, true, true, 5}, Case{1, false, false, true, 3},
                         Case{0, false, false, false, 3}, Case{3, true, true, true, 5}}) {
        SCOPED_TRACE(c.level);
        renderer->applyQualityLevel(c.level);
        renderer->render(f, noUi, meshes, textures);
        const backend::FrameCost& cost = renderer->frameCost();
        EXPECT_EQ(cost.antiAlias, c.antiAlias);
        EXPECT_EQ(cost.shadows, c.shadows);
        EXPECT_EQ(cost.renderScale >= 1.0f, c.fullSize);
        EXPECT_EQ(renderer->msaaSamples(), c.antiAlias && !renderer->softwareGl() ? 4 : 0);
        EXPECT_EQ(renderer->lastStats().drawCalls, c.drawCalls);
        shots.push_back(renderer->readLastFrame());
        EXPECT_EQ(shots.back().width, kW);
        EXPECT_EQ(shots.back().height, kH);
    }
    // Each level looks a little different around the box's edges, and level 3 again is level 3.
    auto differing = [](const backend::RgbaImage& a, const backend::RgbaImage& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) n += std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 8 ? 1 : 0;
        return n;
    };
    for (std::size_t i = 0; i + 2 < shots.size(); ++i) EXPECT_GT(differing(shots[i], shots[i + 1]), 50) << i;
    EXPECT_EQ(differing(shots[0], shots[4]), 0);
}

TEST_P(GlRendererTest, SeeThroughAndSelfLitMaterials) {
    const engine::MeshId box = meshes.add(MeshBuilder::box({2, 2, 2}));
    engine::RenderFrame f = cameraFrame({0, 0, -10}, {0, 0, 0});
    f.light.castShadows = false;
    engine::Material glass{{1, 0, 0, 0.5f}};
    engine::Material lamp{{0.2f, 0.9f, 0.3f, 1}, 1.0f};
    f.items.push_back({box, glass, glm::translate(glm::mat4(1.0f), {-2, 0, 0}), 0});
    f.items.push_back({box, lamp, glm::translate(glm::mat4(1.0f), {2, 0, 0}), 0});
    engine::UiDrawList noUi;
    renderer->render(f, noUi, meshes, textures);
    const backend::RgbaImage img = renderer->readLastFrame();
    const glm::vec3 sky = meanPixel(img, project(f, {-2, 3, 0}));
    const glm::vec3 through = meanPixel(img, project(f, {-2, 0, -1}));
    // Half red over the sky: red rises, blue drops to about half of the sky's.
    EXPECT_GT(through.r, sky.r * 0.5f + 0.3f);
    EXPECT_NEAR(through.b, sky.b * 0.5f, 0.08f);
    // A self-lit face shows its own colour whatever the sun does.
    const glm::vec3 lampPx = meanPixel(img, project(f, {2, 0, -1}));
    EXPECT_LT(glm::distance(lampPx, glm::vec3(0.2f, 0.9f, 0.3f)), 0.05f);
}

// Glyphs are rasterised on first use all game long: ones first met in a later frame land on
// the page texture already in use, and leave the glyphs drawn before untouched.
TEST_P(GlRendererTest, TextFirstSeenInALaterFrameDrawsBesideTheEarlierText) {
    engine::RenderFrame noCamera;
    engine::UiDrawList ui;
    ui.screenSizePx = {kW, kH};
    const glm::vec2 firstMin{20, 20}, firstMax{320, 80}, laterMin{20, 120}, laterMax{620, 180};
    ui.addText({firstMin, firstMax, "教習所 Lesson", 36.0f, glm::vec4(1), engine::TextAlignH::Left,
                engine::TextAlignV::Middle});
    auto ink = [](const backend::RgbaImage& img, glm::vec2 mn, glm::vec2 mx) {
        std::vector<std::uint8_t> mask;
        for (int y = int(mn.y); y < int(mx.y); ++y)
            for (int x = int(mn.x); x < int(mx.x); ++x)
                mask.push_back(luminance(pixel(img, x, y)) > 0.5f);
        return mask;
    };
    auto count = [](const std::vector<std::uint8_t>& m) { return std::count(m.begin(), m.end(), 1); };
    renderer->render(noCamera, ui, meshes, textures);
    const std::vector<std::uint8_t> firstAlone = ink(renderer->readLastFrame(), firstMin, firstMax);
    EXPECT_GT(count(firstAlone), 300);

    // No glyph in common with the first line: each one must come from the later upload.
    ui.addText({laterMin, laterMax, "運転免許 速度 DRIVE", 36.0f, glm::vec4(1), engine::TextAlignH::Left,
                engine::TextAlignV::Middle});
    renderer->render(noCamera, ui, meshes, textures);
    const backend::RgbaImage img = renderer->readLastFrame();
    EXPECT_GT(count(ink(img, laterMin, laterMax)), 500);
    EXPECT_EQ(ink(img, firstMin, firstMax), firstAlone);
    EXPECT_EQ(count(ink(img, {20, 90}, {620, 112})), 0); // nothing bleeds between the lines
}

TEST_P(GlRendererTest, ImagesClipsAndMissingTexturesInTheUi) {
    engine::TextureData tex;
    tex.width = tex.height = 2;
    tex.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    textures.set("quad", tex);

    engine::RenderFrame noCamera; // UI over the plain backdrop (splash, loading)
    engine::UiDrawList ui;
    ui.screenSizePx = {kW, kH};
    ui.addRect(rect({100, 100}, {200, 200}, glm::vec4(1), 0.0f, "quad"));
    engine::UiDrawCmd& push = ui.cmds.emplace_back();
    push.kind = engine::UiDrawCmd::Kind::ClipPush;
    push.rect.minPx = {300, 100};
    push.rect.maxPx = {350, 150};
    ui.addRect(rect({280, 80}, {420, 220}, {1, 1, 0, 1}));
    ui.cmds.emplace_back().kind = engine::UiDrawCmd::Kind::ClipPop;
    ui.addRect(rect({450, 100}, {500, 150}, {0, 1, 1, 1}, 0.0f, "no-such-texture"));

    engine::ScopedLogCapture log;
    renderer->render(noCamera, ui, meshes, textures);
    renderer->render(noCamera, ui, meshes, textures);
    const backend::RgbaImage img = renderer->readLastFrame();
    ASSERT_FALSE(img.rgba.empty());

    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 0.1f; };
    EXPECT_TRUE(near(pixel(img, 125, 125), {1, 0, 0}));
    EXPECT_TRUE(near(pixel(img, 175, 125), {0, 1, 0}));
    EXPECT_TRUE(near(pixel(img, 125, 175), {0, 0, 1}));
    EXPECT_TRUE(near(pixel(img, 175, 175), {1, 1, 1}));
    EXPECT_TRUE(near(pixel(img, 325, 125), {1, 1, 0}));  // inside the clip
    EXPECT_FALSE(near(pixel(img, 400, 200), {1, 1, 0})); // outside it
    EXPECT_TRUE(near(pixel(img, 475, 125), {0, 1, 1}));  // missing texture: flat tint
    EXPECT_EQ(log.sink.count("UI texture missing or empty: no-such-texture"), 1);

    // A changed texture is uploaded again.
    tex.rgba[0] = 0;
    tex.rgba[2] = 255;
    textures.set("quad", tex);
    renderer->render(noCamera, ui, meshes, textures);
    EXPECT_TRUE(near(pixel(renderer->readLastFrame(), 125, 125), {0, 0, 1}));
}

// UI images taken as they are set leave the registry's memory and still draw; a changed one is
// taken again.
TEST_P(GlRendererTest, ImagesTakenAheadDrawWithoutTheirPixels) {
    textures.setUploader(
        [this](const engine::TextureRegistry& t, const std::string& name) { return renderer->uploadTexture(t, name); });
    engine::TextureData tex;
    tex.width = tex.height = 2;
    tex.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    textures.set("quad", tex);
    ASSERT_TRUE(textures.get("quad")->cpuCopyReleased);
    EXPECT_TRUE(textures.get("quad")->rgba.empty());
    EXPECT_EQ(textures.get("quad")->width, 2);

    engine::RenderFrame noCamera;
    engine::UiDrawList ui;
    ui.screenSizePx = {kW, kH};
    ui.addRect(rect({100, 100}, {200, 200}, glm::vec4(1), 0.0f, "quad"));
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 0.1f; };
    engine::ScopedLogCapture log;
    renderer->render(noCamera, ui, meshes, textures);
    EXPECT_TRUE(near(pixel(renderer->readLastFrame(), 125, 125), {1, 0, 0}));
    EXPECT_TRUE(near(pixel(renderer->readLastFrame(), 175, 175), {1, 1, 1}));

    tex.rgba[0] = 0;
    tex.rgba[2] = 255;
    textures.set("quad", tex);
    EXPECT_TRUE(textures.get("quad")->cpuCopyReleased);
    renderer->render(noCamera, ui, meshes, textures);
    EXPECT_TRUE(near(pixel(renderer->readLastFrame(), 125, 125), {0, 0, 1}));
    EXPECT_EQ(log.sink.count("UI texture missing or empty: quad"), 0);
    textures.setUploader({});
}

TEST_P(GlRendererTest, FilteredImageEdgesHaveNoDarkFringe) {
    engine::TextureData tex; // white opaque | black fully transparent, stretched wide
    tex.width = 2;
    tex.height = 1;
    tex.rgba = {255, 255, 255, 255, 0, 0, 0, 0};
    textures.set("edge", tex);
    engine::UiDrawList ui;
    ui.screenSizePx = {kW, kH};
    ui.addRect(rect({0, 0}, {kW, kH}, {0.8f, 0.8f, 0.8f, 1}));
    ui.addRect(rect({100, 100}, {500, 140}, glm::vec4(1), 0.0f, "edge"));
    renderer->render(engine::RenderFrame{}, ui, meshes, textures);
    const backend::RgbaImage img = renderer->readLastFrame();
    float darkest = 1.0f;
    for (int x = 100; x < 500; ++x)
        darkest = std::min(darkest, pixel(img, x, 120).r);
    // Between white and a light grey nothing may be darker than the grey.
    EXPECT_GE(darkest, 0.78f);
}

TEST_P(GlRendererTest, ScreenshotRoundTripsAndReportsUnwritablePaths) {
    engine::UiDrawList ui;
    ui.screenSizePx = {kW, kH};
    ui.addRect(rect({0, 0}, {kW, 10}, {1, 0, 0, 1})); // top rows red: catches an upside-down image
    renderer->render(engine::RenderFrame{}, ui, meshes, textures);
    const std::string path = outPath(shotName("screenshot_roundtrip"));
    ASSERT_TRUE(renderer->saveScreenshot(path));
    backend::RgbaImage back;
    ASSERT_TRUE(backend::PngIo::read(path, back));
    EXPECT_EQ(back.rgba, renderer->readLastFrame().rgba);
    EXPECT_GT(pixel(back, 10, 2).r, 0.95f);
    EXPECT_LT(pixel(back, 10, kH - 2).r, 0.5f);

    engine::ScopedLogCapture log;
    EXPECT_FALSE(renderer->saveScreenshot("/proc/velmora-no-such-dir/shot.png"));
    EXPECT_FALSE(log.sink.errors().empty());
}

// A run that takes no screenshots draws its last pass straight into the window at every
// level: nothing goes wrong in GL, and a screenshot asked for anyway is refused, not faked.
TEST_P(GlRendererTest, FramesNotKeptGoStraightToTheWindowAndRefuseScreenshots) {
    backend::RendererOptions options;
    options.keepFrames = false;
    renderer.reset();
    renderer = backend::GlRenderer::create(*platform, options);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->keepsFrames());
    const engine::MeshId ground = meshes.add(MeshBuilder::grid(100, 100, 4, 4));
    const engine::MeshId box = meshes.add(MeshBuilder::box({2, 2, 2}));
    engine::RenderFrame f = cameraFrame({-6, 4, -8}, {0, 1, 0});
    f.items.push_back({ground, {{0.45f, 0.6f, 0.4f, 1}}, glm::mat4(1.0f), 0});
    f.items.push_back({box, {{0.9f, 0.9f, 0.9f, 1}}, glm::translate(glm::mat4(1.0f), {0, 1, 0}), 0});
    engine::UiDrawList ui;
    ui.screenSizePx = {kW, kH};
    ui.addRect(rect({16, 16}, {200, 80}, {0.05f, 0.08f, 0.15f, 0.85f}, 14.0f));
    engine::ScopedLogCapture log;
    for (int level : {3, 2, 1, 0}) {
        SCOPED_TRACE(level);
        renderer->applyQualityLevel(level);
        renderer->render(f, ui, meshes, textures);
        EXPECT_EQ(renderer->lastStats().items, 2);
    }
    EXPECT_TRUE(log.sink.errors().empty()) << log.sink.errors().front();
    EXPECT_TRUE(renderer->readLastFrame().rgba.empty());
    EXPECT_FALSE(renderer->saveScreenshot(outPath(shotName("not_kept"))));
    ASSERT_FALSE(log.sink.errors().empty());
    EXPECT_NE(log.sink.errors().back().find("straight to the window"), std::string::npos);
}

TEST_P(GlRendererTest, FramesFollowAWindowResize) {
    engine::UiDrawList ui;
    ui.screenSizePx = {kW, kH};
    renderer->render(engine::RenderFrame{}, ui, meshes, textures);
    EXPECT_EQ(renderer->readLastFrame().width, kW);
    platform->setWindowSize({320, 200});
    engine::Input input;
    platform->pumpEvents(input); // the resize event itself needs no handling
    ASSERT_EQ(renderer->drawableSize(), glm::ivec2(320, 200));
    // The UI is laid out for the new size: a rect on its right half lands on the right half.
    ui.screenSizePx = {320, 200};
    ui.addRect(rect({160, 0}, {320, 200}, {0, 1, 0, 1}));
    renderer->render(engine::RenderFrame{}, ui, meshes, textures);
    const backend::RgbaImage img = renderer->readLastFrame();
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 200);
    EXPECT_GT(pixel(img, 300, 100).g, 0.95f);
    EXPECT_LT(pixel(img, 20, 100).g, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? std::string("Gles3") : std::string("Gl33Core");
});

} // namespace
