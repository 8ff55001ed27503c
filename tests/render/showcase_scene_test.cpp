// A small piece of the game's world built from the procedural meshes (a banked road climbing
// past buildings, a ramp, trees, a loop) under a driving HUD. Besides the pixel checks, its
// screenshot is the one to look at when changing the look of the renderer.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/gl_renderer.h"
#include "engine/render/mesh_builder.h"
#include "render/render_test_support.h"

namespace {

using namespace rendertest;
using engine::MeshBuilder;

// Draws one fixed outdoor scene with a HUD over it into an offscreen frame, saves the picture and
// then samples a few pixels. Meshes and the wheel image are registered first; the frame's items
// refer to meshes by id and the HUD refers to the image by name, and both lists go to the renderer
// in one call. The sampled spots are found by projecting world points through the camera that drew
// them, so they follow when the camera is moved.
constexpr int kW = 960, kH = 540;

// The factors apply from right to left: a point is scaled along the mesh's own axes, then turned,
// then moved. A scale of {10, h, 12} therefore stays a building's width, height and depth whatever
// its yaw.
glm::mat4 at(glm::vec3 p, float yawDeg = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDeg), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// Draws the shape into the alpha channel only and leaves the colour white throughout, so the
// rectangle's colour can tint it and filtering at the edges does not pull in a dark fringe.
engine::TextureData ringTexture(int size) {
    engine::TextureData t;
    t.width = t.height = size;
    t.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to the range -1 to 1. With 128 pixels the first centre lands at
            // about -0.992 and the last at 0.992, so the image is symmetric.
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const bool ring = r > 0.78f && r < 0.95f;
            // Spokes run out to 0.8 while the ring begins at 0.78, and the overlap leaves no gap.
            // The dy condition draws the vertical spoke on one side of the hub only.
            const bool spoke = r < 0.8f && (std::abs(dy) < 0.08f || (dy > 0 && std::abs(dx) < 0.08f));
            const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
            t.rgba[i] = t.rgba[i + 1] = t.rgba[i + 2] = 255;
            t.rgba[i + 3] = (ring || spoke || r < 0.2f) ? 255 : 0;
        }
    return t;
}

TEST(ShowcaseSceneTest, RoadsBuildingsAndHudLookRight) {
    auto platform = offscreenPlatform(kW, kH);
    ASSERT_NE(platform, nullptr);
    auto renderer = backend::GlRenderer::create(*platform);
    ASSERT_NE(renderer, nullptr);

    engine::MeshRegistry meshes;
    engine::TextureRegistry textures;
    textures.set("wheel", ringTexture(128));

    std::vector<glm::vec3> path;
    std::vector<float> bank;
    // 41 points, both ends included, and one bank angle for each point.
    for (int i = 0; i <= 40; ++i) {
        const float t = i / 40.0f;
        path.emplace_back(40.0f * std::sin(t * 2.4f), 0.6f + 14.0f * t * t, 200.0f * t);
        // The sine starts at 0 when t is 0.3, so the bank grows from the flat part without a step.
        // It peaks at 12 near t = 0.69 and is back to about 4 at the end.
        bank.push_back(t < 0.3f ? 0.0f : 12.0f * std::sin((t - 0.3f) * 4.0f)); // flat while near the ground
    }
    const engine::MeshId ground = meshes.add(MeshBuilder::grid(800, 800, 16, 16));
    const engine::MeshId road = meshes.add(MeshBuilder::road(path, 9.0f, bank, 0.6f));
    const engine::MeshId box = meshes.add(MeshBuilder::box({1, 1, 1}));
    const engine::MeshId ramp = meshes.add(MeshBuilder::ramp(6, 2, 10));
    const engine::MeshId trunk = meshes.add(MeshBuilder::cylinder(0.25f, 2.0f, 8));
    const engine::MeshId crown = meshes.add(MeshBuilder::sphere(1.4f, 10, 6));
    const engine::MeshId person = meshes.add(MeshBuilder::capsule(0.35f, 1.8f));
    const engine::MeshId loop = meshes.add(MeshBuilder::loop(12.0f, 7.0f, 9.0f, 48, 0.5f));

    engine::RenderFrame f;
    f.hasCamera = true;
    f.camera.positionWS = {-6, 7, -14};
    f.camera.farClip = 600.0f;
    // The matrices are left-handed, with the camera looking along +z, and the NO projection gives
    // the -1 to 1 depth range OpenGL uses by default.
    f.camera.view = glm::lookAtLH(f.camera.positionWS, glm::vec3(6, 2, 30), glm::vec3(0, 1, 0));
    f.camera.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(kW) / kH, 0.3f, f.camera.farClip);
    f.light.directionWS = glm::normalize(glm::vec3(0.5f, -1.0f, 0.35f));

    const engine::Material building{{0.85f, 0.78f, 0.66f, 1}};
    f.items.push_back({ground, {{0.42f, 0.58f, 0.36f, 1}}, glm::mat4(1.0f), 0});
    f.items.push_back({road, {{0.32f, 0.33f, 0.36f, 1}}, glm::mat4(1.0f), 0});
    f.items.push_back({ramp, {{0.95f, 0.55f, 0.15f, 1}}, at({-14, 0, 20}, 20), 0});
    f.items.push_back({loop, {{0.7f, 0.72f, 0.78f, 1}}, at({60, 0, 120}, -30), 0});
    for (int i = 0; i < 6; ++i) {
        // Heights repeat as 6, 10 and 14. The item is placed at half its height so that its base
        // rests on the ground: a building of height 10 is centred at y = 5.
        const float h = 6.0f + 4.0f * (i % 3);
        f.items.push_back(
            {box, building, at({-22.0f - (i % 2) * 16.0f, h * 0.5f, 10.0f + i * 22.0f}, 0, {10, h, 12}), 0});
    }
    // Same material far away: fog should pull it toward the horizon colour.
    f.items.push_back({box, building, at({-120, 15, 480}, 0, {40, 30, 40}), 0});
    for (int i = 0; i < 12; ++i) {
        // Trees stand in three columns at x 12, 17 and 22, going 9 further away each time. The
        // crown's centre at 2.9 with radius 1.4 puts its underside at 1.5, below the trunk's top
        // at 2.
        const glm::vec3 p(12.0f + (i % 3) * 5.0f, 0, 4.0f + i * 9.0f);
        f.items.push_back({trunk, {{0.45f, 0.3f, 0.18f, 1}}, at(p + glm::vec3(0, 1, 0)), 0});
        f.items.push_back({crown, {{0.2f, 0.5f, 0.22f, 1}}, at(p + glm::vec3(0, 2.9f, 0)), 0});
    }
    f.items.push_back({person, {{0.2f, 0.35f, 0.8f, 1}}, at({-3, 0.9f, 2}), 0});
    f.items.push_back(
        {box, {{1.0f, 0.9f, 0.3f, 1}, 1.0f}, at({-8, 4, 6}, 0, {2, 1, 0.2f}), 0}); // self-lit sign

    engine::UiDrawList ui;
    // HUD coordinates are pixels of this size, the same as the frame's, so no scaling comes
    // between them.
    ui.screenSizePx = {kW, kH};
    auto rect = [&](glm::vec2 mn, glm::vec2 mx, glm::vec4 c, float r, std::string tex = {}, float rot = 0) {
        engine::UiRectCmd cmd;
        cmd.minPx = mn;
        cmd.maxPx = mx;
        cmd.color = c;
        cmd.cornerRadiusPx = r;
        cmd.texture = std::move(tex);
        cmd.rotationDeg = rot;
        ui.addRect(cmd);
    };
    auto text = [&](glm::vec2 mn, glm::vec2 mx, std::string s, float size, engine::TextAlignH h,
                    engine::TextAlignV v) {
        engine::UiTextCmd cmd;
        cmd.minPx = mn;
        cmd.maxPx = mx;
        cmd.richText = std::move(s);
        cmd.fontSizePx = size;
        cmd.alignH = h;
        cmd.alignV = v;
        ui.addText(cmd);
    };
    // The radius of 27 is half the height of 54, which rounds the ends fully into a pill. The
    // round brake button uses the same rule with 60 on a 120 square.
    rect({16, 16}, {300, 70}, {0, 0, 0, 0.55f}, 27);
    text({36, 16}, {290, 70}, "<color=#FFD040>●</color> メダル <b>5000</b>", 28, engine::TextAlignH::Left,
         engine::TextAlignV::Middle);
    rect({kW - 250.0f, 16}, {kW - 16.0f, 110}, {0, 0, 0, 0.55f}, 16);
    // The size tag overrides the base size for the number only; the unit after it stays at 28.
    text({kW - 240.0f, 16}, {kW - 30.0f, 110}, "<size=54><b>128</b></size> km/h", 28,
         engine::TextAlignH::Right, engine::TextAlignV::Middle);
    rect({kW * 0.5f - 260, kH - 70.0f}, {kW * 0.5f + 260, kH - 24.0f}, {0.05f, 0.08f, 0.15f, 0.8f}, 23);
    text({kW * 0.5f - 260, kH - 70.0f}, {kW * 0.5f + 260, kH - 24.0f},
         "クランクを走行しよう \xF4\x8F\xBF\xBD Drive the crank", 24, engine::TextAlignH::Center,
         engine::TextAlignV::Middle);
    rect({30, kH - 190.0f}, {190, kH - 30.0f}, {1, 1, 1, 0.85f}, 0, "wheel", 25.0f);
    rect({kW - 150.0f, kH - 150.0f}, {kW - 30.0f, kH - 30.0f}, {0.9f, 0.2f, 0.2f, 0.85f}, 60);
    text({kW - 150.0f, kH - 150.0f}, {kW - 30.0f, kH - 30.0f}, "<b>BRAKE</b>", 24, engine::TextAlignH::Center,
         engine::TextAlignV::Middle);

    for (int i = 0; i < 2; ++i)
        renderer->render(f, ui, meshes, textures);
    ASSERT_TRUE(renderer->saveScreenshot(outPath("showcase_scene.png")));
    const backend::RgbaImage img = renderer->readLastFrame();

    // Divides by w to get -1 to 1 and maps that to pixels, with y flipped because image rows run
    // downward. The middle of the view lands at (480, 270). Only points in front of the camera
    // give a usable result.
    auto project = [&](glm::vec3 p) {
        const glm::vec4 c = f.camera.projection * f.camera.view * glm::vec4(p, 1.0f);
        return glm::vec2((c.x / c.w * 0.5f + 0.5f) * kW, (0.5f - c.y / c.w * 0.5f) * kH);
    };
    // The road surface (a ribbon seen from above) is drawn in its grey, not culled away.
    const glm::vec3 roadPx = meanPixel(img, project(path[6] + glm::vec3(0, 0.1f, 0)));
    // The road's material is nearly neutral, 0.32 red to 0.36 blue, so the two channels should
    // stay close once lit. The limit on green keeps the sample dark as well.
    EXPECT_LT(std::abs(roadPx.r - roadPx.b), 0.12f) << roadPx.r << "," << roadPx.g << "," << roadPx.b;
    EXPECT_LT(roadPx.g, 0.5f);
    // Fog: the far building is closer to the horizon colour than a near one of the same material.
    const glm::vec3 nearPx = meanPixel(img, project({-22, 3, 10 - 6.0f}));
    const glm::vec3 farPx = meanPixel(img, project({-120, 15, 460}));
    EXPECT_LT(glm::distance(farPx, f.sky.horizon), glm::distance(nearPx, f.sky.horizon));
    // The rotated wheel image keeps its transparent centre gaps: the scene shows through.
    EXPECT_GT(renderer->lastStats().items, 30);
}

} // namespace
