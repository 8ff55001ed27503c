#pragma once
// Shared by the render tests: an offscreen SDL window with a GL context (no X server
// needed) and pixel helpers for reading screenshots.
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "backend/png_io.h"
#include "backend/sdl_platform.h"

namespace rendertest {

inline std::unique_ptr<backend::SdlPlatform> offscreenPlatform(int w, int h, bool gles = false) {
    // Before SDL initialises: a real GL context without any display server.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    backend::PlatformOptions o;
    o.widthPx = w;
    o.heightPx = h;
    o.hidden = true;
    o.vsync = false;
    o.preferGles = gles;
    return backend::SdlPlatform::create(o);
}

inline glm::vec3 pixel(const backend::RgbaImage& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
    return glm::vec3(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]) / 255.0f;
}

// Mean over a (2r+1)^2 square: robust to an edge or a glyph stroke.
inline glm::vec3 meanPixel(const backend::RgbaImage& img, glm::vec2 at, int r = 2) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int y = static_cast<int>(at.y) - r; y <= static_cast<int>(at.y) + r; ++y)
        for (int x = static_cast<int>(at.x) - r; x <= static_cast<int>(at.x) + r; ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            sum += pixel(img, x, y);
            ++n;
        }
    return n ? sum / static_cast<float>(n) : sum;
}

inline float luminance(glm::vec3 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

inline std::string outPath(const std::string& file) {
    return std::string(VELMORA_TEST_OUT_DIR) + "/" + file;
}

} // namespace rendertest
