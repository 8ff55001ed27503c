/*
 * Draws the sound button's icons in code and stores them as engine textures, so no image files are
 * needed. soundIcon clamps the setting, and draws only if the engine has no texture of that name
 * yet. draw visits the pixels one by one and keeps the largest coverage of the speaker and the
 * shapes for that setting: 2 adds waves, 1 a note, 0 a cross. Coverage goes into alpha over plain
 * white, which lets the caller tint the icon.
 */
#include "content/sound_icons.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/render/texture_data.h"

namespace Velmora::content {

namespace {

// The shapes below use fixed pixel positions on a canvas of 96, so changing this number alone
// crops or pads the icons and doesn't scale them.
constexpr int kSize = 96;

// Coverage of a pixel by a shape given as a signed distance (negative inside), anti-aliased.
float cover(float distancePx) { return std::clamp(0.5f - distancePx, 0.0f, 1.0f); }

// Finds the nearest point on the segment: t is the position along it, clamped so that the ends
// come out round. The ends must differ, or the division is 0 by 0.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

float speaker(glm::vec2 p) {
    // A box and a cone, both as simple half-plane tests.
    const bool box = p.x >= 14 && p.x <= 30 && p.y >= 36 && p.y <= 60;
    // The cone opens to the right, from a half height of 8 at x 30 to 26 at x 50.
    const float coneHalf = 8.0f + (p.x - 30.0f) * 0.9f;
    const bool cone = p.x >= 30 && p.x <= 50 && std::abs(p.y - 48.0f) <= coneHalf;
    return box || cone ? 1.0f : 0.0f;
}

float arc(glm::vec2 p, float radius, float width) {
    const glm::vec2 c{50, 48};
    const glm::vec2 d = p - c;
    // Keeps a wedge to the right of the centre, about 52 degrees up and down, so the ring becomes
    // a sound wave.
    if (d.x < 0 || std::abs(d.y) > d.x * 1.3f) return 0.0f;
    // A radius of 16 and a width of 6 fill the band from 13 to 19.
    return cover(std::abs(glm::length(d) - radius) - width * 0.5f);
}

engine::TextureData draw(int setting) {
    engine::TextureData tex;
    tex.width = tex.height = kSize;
    tex.rgba.assign(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples at the pixel's centre.
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            float a = speaker(p);
            if (setting == 2) a = std::max({a, arc(p, 16, 6), arc(p, 30, 6)});
            if (setting == 1) {
                // A small note: a head and a stem.
                a = std::max(a, cover(glm::length(p - glm::vec2(66, 62)) - 7.0f));
                a = std::max(a, cover(segmentDistance(p, {72, 62}, {72, 34}) - 2.5f));
                a = std::max(a, cover(segmentDistance(p, {72, 34}, {82, 40}) - 2.5f));
            }
            if (setting == 0) {
                a = std::max(a, cover(segmentDistance(p, {60, 36}, {82, 60}) - 3.5f));
                a = std::max(a, cover(segmentDistance(p, {82, 36}, {60, 60}) - 3.5f));
            }
            std::uint8_t* px = &tex.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            // Transparent pixels are white too, so smoothing at the edges doesn't pull in a dark
            // fringe.
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    return tex;
}

} // namespace

std::string soundIcon(engine::Engine& engine, int setting) {
    // An out-of-range setting takes the nearest picture: 7 gives icon 2.
    const int s = std::clamp(setting, 0, 2);
    const std::string name = "icon_sound_" + std::to_string(s);
    if (!engine.textures().has(name)) engine.textures().set(name, draw(s));
    return name;
}

} // namespace Velmora::content
