/*
 * Moves pixels between an RgbaImage and a PNG file through libpng's simplified API, whose whole
 * state is a png_image on the stack. Both directions use 8-bit RGBA with tightly packed rows.
 */
#include "backend/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace backend {

bool PngIo::write(const std::string& path, const RgbaImage& image) {
    // libpng trusts the buffer to match the stated size, so a 2x2 image must hold exactly 16
    // bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        engine::Log::error("Screenshot not written (no image): " + path);
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        engine::Log::error("Could not write PNG " + path + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

bool PngIo::read(const std::string& path, RgbaImage& out) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        engine::Log::error("Could not read PNG " + path + ": " + png.message);
        return false;
    }
    // Choosing the format between begin and finish makes libpng convert grey, palette or RGB files
    // to RGBA. PNG_IMAGE_SIZE depends on it, so it comes before the allocation.
    png.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    // When this fails, out already has its new size, so callers must ignore it.
    if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
        engine::Log::error("Could not decode PNG " + path + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

} // namespace backend
