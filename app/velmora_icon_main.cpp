// Draws the game's desktop icon — a white steering wheel on a warm rounded square — as PNG
// files of the given sizes: velmora-icon OUT_DIR SIZE... writes OUT_DIR/<size>/velmora.png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "backend/png_io.h"

namespace {

// Signed distances in units of the icon's side (0..1), negative inside.
float roundedSquare(glm::vec2 p, float half, float radius) {
    // Folds the point into one quadrant around the centre and measures to a square shrunk by
    // radius; taking radius off at the end grows it back with round corners. With half 0.46 and
    // radius 0.11 the centre gives q = -0.35 and a distance of -0.46.
    const glm::vec2 q = glm::abs(p - glm::vec2(0.5f)) - glm::vec2(half - radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float width) {
    const glm::vec2 ab = b - a;
    // Clamping t keeps the nearest point between a and b, which rounds the ends. a and b must
    // differ, as their squared distance is the divisor.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - width * 0.5f;
}
float wheel(glm::vec2 p) {
    const glm::vec2 c(0.5f, 0.52f);
    // A band 0.09 wide: points 0.245 to 0.335 from the centre are inside.
    const float ring = std::abs(glm::length(p - c) - 0.29f) - 0.045f;
    const float hub = glm::length(p - c) - 0.085f;
    const float spokes = std::min({segment(p, c, c + glm::vec2(-0.28f, -0.04f), 0.07f),
                                   segment(p, c, c + glm::vec2(0.28f, -0.04f), 0.07f),
                                   segment(p, c, c + glm::vec2(0.0f, 0.28f), 0.07f)});
    return std::min({ring, hub, spokes});
}

glm::vec4 over(glm::vec4 below, glm::vec3 color, float alpha) {
    const float a = alpha + below.a * (1.0f - alpha);
    // Colours are not premultiplied, so the blend below divides by the resulting alpha, which must
    // not be zero.
    if (a <= 0.0f) return glm::vec4(0.0f);
    return {(color * alpha + glm::vec3(below) * below.a * (1.0f - alpha)) / a, a};
}

backend::RgbaImage draw(int size) {
    backend::RgbaImage img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    const float px = 1.0f / static_cast<float>(size);
    // d / px is the distance in pixels: coverage is 1 from half a pixel inside the edge, 0.5 on it
    // and 0 from half a pixel outside.
    auto cover = [&](float d) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec2 p{(x + 0.5f) * px, (y + 0.5f) * px};
            const glm::vec3 top{1.0f, 0.72f, 0.22f}, bottom{0.95f, 0.42f, 0.10f};
            glm::vec4 c = over(glm::vec4(0.0f), glm::mix(top, bottom, p.y), cover(roundedSquare(p, 0.46f, 0.11f)));
            // Sampling the wheel at a smaller y shifts this darker copy 0.018 towards larger y, so
            // it shows as a shadow. The factor c.a keeps it within the square.
            c = over(c, {0.45f, 0.18f, 0.02f}, 0.28f * cover(wheel(p - glm::vec2(0.0f, 0.018f))) * c.a);
            c = over(c, {1.0f, 1.0f, 1.0f}, cover(wheel(p)) * c.a);
            std::uint8_t* out = &img.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
        }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velmora-icon OUT_DIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Text that is not a number reads as 0 and is refused here too. Sizes before a refused one
        // are already written.
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "velmora-icon: size %s is not between 16 and 1024\n", argv[i]);
            return 2;
        }
        const std::filesystem::path dir = out / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(dir);
        if (!backend::PngIo::write((dir / "velmora.png").string(), draw(size))) return 1;
    }
    return 0;
}
