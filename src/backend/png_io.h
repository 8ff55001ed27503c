#pragma once
// PNG files of RGBA pixels (row 0 at the top) through libpng: screenshots and the images
// render tests compare.
#include <cstdint>
#include <string>
#include <vector>

namespace backend {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class PngIo {
  public:
    // False (and a logged error) when the file cannot be written.
    static bool write(const std::string& path, const RgbaImage& image);
    static bool read(const std::string& path, RgbaImage& out);
};

} // namespace backend
