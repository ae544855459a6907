// Small PNG files for the art, written with libpng: a palette of at most 256 colours with alpha
// chosen by libimagequant, as few colours as reach the quality asked (and fewer bits per pixel
// when they fit), clear and faint pixels kept at their exact alpha; a picture the palette
// cannot keep above the quality floor is written in full colour. Deflated at the highest level,
// with no metadata chunks, on fixed settings and one thread per picture, so the bytes depend
// only on the pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vestara::content {

class PngWriter {
public:
    // libimagequant's quality scale (0-100, 100: no visible loss): the palette aims at
    // kMaxQuality with as few colours as it can; a picture that stays under kMinQuality keeps
    // its full colour.
    static constexpr int kMinQuality = 90;
    static constexpr int kMaxQuality = 98;
    // How much of the palette error is spread over neighbours (0: none, 1: full): enough to
    // keep soft shading and edges from banding, little enough that flat areas stay flat.
    static constexpr float kDithering = 0.3f;
    // Alpha up to this is kept exactly: 0, and the near-invisible pixels that widen a picture's
    // silhouette for the game's masks (which take any alpha from 1 up); no pixel crosses it.
    static constexpr int kExactAlpha = 4;

    // rgba: width * height * 4 bytes, straight (not premultiplied) alpha. Empty on failure.
    static std::string Indexed(const std::vector<uint8_t>& rgba, int width, int height);
    static std::string Truecolor(const std::vector<uint8_t>& rgba, int width, int height);
};

}  // namespace vestara::content
