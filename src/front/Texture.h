// A GL texture made from RGBA8 pixels: premultiplied on upload (so edges filter cleanly), clamped,
// linearly filtered. Owns the GL name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/Image.h"

namespace vestara {

class Texture {
public:
    Texture() = default;
    ~Texture() { Release(); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& o) noexcept { *this = static_cast<Texture&&>(o); }
    Texture& operator=(Texture&& o) noexcept;

    // Uploads straight-alpha pixels; false (logged once per reason) when the image is invalid or
    // larger than the GL limit.
    bool Upload(const Image& image);
    void Release();

    unsigned Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Valid() const { return name_ != 0; }
    size_t Bytes() const { return size_t(width_) * size_t(height_) * 4; }

    static int MaxSize();

private:
    unsigned name_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace vestara
