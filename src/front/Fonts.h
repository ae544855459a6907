// The UI font and its fallback through SDL_ttf: lays text out (explicit line breaks, word wrap
// inside a width, left / centre / right lines) and rasterises it as white pixels whose alpha is
// the glyph coverage, so one picture serves every colour. Characters the UI font lacks come
// from the fallback face.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/UIText.h"
#include "io/Image.h"

namespace vestara {

class Fonts {
public:
    static constexpr int kMaxPixelSize = 400;
    static constexpr int kMaxImageSide = 4096;

    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Opens the faces, looking in the given folders first, then the system's font folders. False
    // (logged) when no UI font is found; text is then not drawn.
    bool Open(const std::vector<std::filesystem::path>& folders = {});
    bool Ready() const;

    // The text at pixelSize (em size in pixels); wrapWidth 0 wraps only at line breaks. Empty when
    // there is nothing to draw.
    Image Render(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vestara
