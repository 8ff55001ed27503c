/*
 * Draws the menu's icons and control mode pictures in code and hands out the names of the
 * resulting textures. A picture is a function that gives the signed distance from a point to its
 * outline; small shapes are joined with min and cut with max. The two public functions choose such
 * a function and pass it to ensure(), which rasterises it the first time a name is asked for and
 * afterwards finds it in the engine's texture store.
 */
#include "content/menu_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/render/texture_data.h"

namespace Velmora::content {

namespace {

// Signed distances in pixels (negative inside) of the few shapes the pictures need.
float disc(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }
// The stroke is centred on r: with r = 20 and a width of 6 it covers the distances 17 to 23 from
// the centre.
float ring(glm::vec2 p, glm::vec2 c, float r, float width) { return std::abs(glm::length(p - c) - r) - width * 0.5f; }
// The first term measures points outside, the second points inside. For half sizes of 10 and a
// radius of 4 the centre gives q = -6, and so a distance of -10. The radius must not exceed the
// smaller half size.
float box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// The box is shrunk by half the stroke so that the outer edge of the line lands exactly on half.
float frame(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius, float width) {
    return std::abs(box(p, c, half - glm::vec2(width * 0.5f), radius)) - width * 0.5f;
}
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float width) {
    const glm::vec2 ab = b - a;
    // Clamping t to the ends of the line gives it round caps. The points a and b must differ, or
    // this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - width * 0.5f;
}
// The points are fractions of the icon size s, with y growing downwards, so the corner at 0.68 is
// the lowest point of the tick.
float tick(glm::vec2 p, float s, float width) {
    return std::min(segment(p, glm::vec2(0.27f, 0.52f) * s, glm::vec2(0.43f, 0.68f) * s, width),
                    segment(p, glm::vec2(0.43f, 0.68f) * s, glm::vec2(0.74f, 0.34f) * s, width));
}

using Shape = std::function<float(glm::vec2)>; // < 0 inside

engine::TextureData rasterise(int w, int h, const Shape& shape) {
    engine::TextureData tex;
    tex.width = w;
    tex.height = h;
    // The colour stays white throughout and the shape lives in the alpha byte alone.
    tex.rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling at pixel centres turns the distance into a soft edge one pixel wide: -0.5
            // or less is opaque, 0 gives half cover, stored as 128, and 0.5 or more is clear.
            const float cover = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            tex.rgba[static_cast<std::size_t>((y * w + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(cover * 255));
        }
    return tex;
}

constexpr int kIcon = 64;

// The lambdas capture by value because they are called after this function has returned and its
// locals are gone.
Shape iconShape(MenuIcon icon) {
    const float s = kIcon;
    const glm::vec2 c(s * 0.5f);
    switch (icon) {
    case MenuIcon::CheckOff: return [=](glm::vec2 p) { return frame(p, c, glm::vec2(s * 0.42f), 10, 6); };
    // The tick is cut out of the filled box, so the panel behind shows through it.
    case MenuIcon::CheckOn:
        return [=](glm::vec2 p) { return std::max(box(p, c, glm::vec2(s * 0.42f), 10), -tick(p, s, 7)); };
    case MenuIcon::RadioOff: return [=](glm::vec2 p) { return ring(p, c, s * 0.38f, 6); };
    case MenuIcon::RadioOn:
        // The dot ends at 12.8 and the ring begins at 21.32 from the centre, which leaves a clear
        // gap between them.
        return [=](glm::vec2 p) { return std::min(ring(p, c, s * 0.38f, 6), disc(p, c, s * 0.2f)); };
    case MenuIcon::MarkOff: return [=](glm::vec2 p) { return ring(p, c, s * 0.38f, 5); };
    case MenuIcon::MarkOn:
        return [=](glm::vec2 p) { return std::max(disc(p, c, s * 0.42f), -tick(p, s, 7)); };
    }
    // For a value outside the enum: a distance of 1 everywhere gives a fully transparent picture.
    return [](glm::vec2) { return 1.0f; };
}

constexpr int kPicW = 192, kPicH = 112;

// A phone on its side; the controls of the mode sit where the driving screen puts them.
Shape modeShape(int mode) {
    const glm::vec2 screen(kPicW * 0.5f, kPicH * 0.5f);
    // Half sizes of 94 and 54 leave a margin of 2 pixels, so the soft outer edge is not cut off by
    // the texture border.
    const Shape phone = [=](glm::vec2 p) { return frame(p, screen, {kPicW * 0.5f - 2, kPicH * 0.5f - 2}, 14, 4); };
    const glm::vec2 left(44, 74), right(kPicW - 44.0f, 74);
    Shape controls;
    switch (mode) {
    case 0: // the walking stick steers
        controls = [=](glm::vec2 p) {
            return std::min({ring(p, left, 22, 4), disc(p, left + glm::vec2(8, -4), 9), disc(p, right + glm::vec2(-14, 6), 11),
                             disc(p, right + glm::vec2(14, -14), 11)});
        };
        break;
    case 1: // a steering wheel
        controls = [=](glm::vec2 p) {
            return std::min({ring(p, left, 24, 5), segment(p, left + glm::vec2(-22, 0), left + glm::vec2(22, 0), 5),
                             segment(p, left, left + glm::vec2(0, 22), 5), disc(p, right + glm::vec2(-14, 6), 11),
                             disc(p, right + glm::vec2(14, -14), 11)});
        };
        break;
    case 2: // arrow buttons and pedals
        controls = [=](glm::vec2 p) {
            // Two strokes meet at each outer tip, 28 from the middle, and form one arrowhead per
            // side.
            const float arrows = std::min(
                {segment(p, left + glm::vec2(-28, 0), left + glm::vec2(-14, -12), 5),
                 segment(p, left + glm::vec2(-28, 0), left + glm::vec2(-14, 12), 5),
                 segment(p, left + glm::vec2(28, 0), left + glm::vec2(14, -12), 5),
                 segment(p, left + glm::vec2(28, 0), left + glm::vec2(14, 12), 5)});
            return std::min({arrows, box(p, right + glm::vec2(-16, 4), {9, 16}, 4), box(p, right + glm::vec2(14, 0), {9, 22}, 4)});
        };
        break;
    case 3: // the driving stick: a small pad with a knob
        controls = [=](glm::vec2 p) {
            return std::min({frame(p, left, {24, 24}, 8, 4),
                             disc(p, left + glm::vec2(0, -8), 9), box(p, right + glm::vec2(-16, 4), {9, 16}, 4),
                             box(p, right + glm::vec2(14, 0), {9, 22}, 4)});
        };
        break;
    default: // plain: two buttons on each side
        controls = [=](glm::vec2 p) {
            return std::min({box(p, left + glm::vec2(-16, 0), {12, 14}, 5), box(p, left + glm::vec2(16, 0), {12, 14}, 5),
                             box(p, right + glm::vec2(-16, 0), {12, 14}, 5), box(p, right + glm::vec2(16, 0), {12, 14}, 5)});
        };
        break;
    }
    return [=](glm::vec2 p) { return std::min(phone(p), controls(p)); };
}

// A name that already exists is not drawn again, so a name has to stand for one shape and one
// size.
std::string ensure(engine::Engine& engine, const std::string& name, int w, int h, const Shape& shape) {
    if (!engine.textures().has(name)) engine.textures().set(name, rasterise(w, h, shape));
    return name;
}

} // namespace

std::string menuIcon(engine::Engine& engine, MenuIcon icon) {
    return ensure(engine, "menu_icon_" + std::to_string(static_cast<int>(icon)), kIcon, kIcon, iconShape(icon));
}

std::string controlModePicture(engine::Engine& engine, int mode) {
    // Clamped before the name is made, so that picture and name agree: -1 becomes mode 0, and 7
    // becomes mode 4, which modeShape draws in its default case.
    const int m = std::clamp(mode, 0, 4);
    return ensure(engine, "menu_mode_" + std::to_string(m), kPicW, kPicH, modeShape(m));
}

} // namespace Velmora::content
