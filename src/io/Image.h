// A decoded picture: 8-bit RGBA, rows top to bottom, width * height * 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vestara {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    // Dimensions are positive and the pixel buffer is exactly width * height * 4 bytes.
    bool Valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
};

}  // namespace vestara
