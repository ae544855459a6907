// Small PNG files for flat art: up to 256 colours with alpha (median-cut palette, no dithering,
// so flat areas stay flat and compress well), deflated at the highest level, with no metadata
// chunks, so the bytes depend only on the pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vestara::content {

class PngWriter {
public:
    // rgba: width * height * 4 bytes, straight (not premultiplied) alpha.
    static std::string Indexed(const std::vector<uint8_t>& rgba, int width, int height, int maxColors = 256);
    static std::string Truecolor(const std::vector<uint8_t>& rgba, int width, int height);
};

}  // namespace vestara::content
