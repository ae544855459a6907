// A GL texture made from RGBA8 pixels: premultiplied on upload (so edges filter cleanly), clamped,
// linearly filtered. Owns the GL name. A TextureView is where a picture sits: a whole texture or a
// region of an atlas page.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vector>

#include "io/Image.h"

namespace vestara {

struct TextureView {
    unsigned name = 0;
    int width = 0, height = 0;           // the picture's size in pixels
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // its rectangle in the texture
};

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
    // A texture of undefined contents, to be filled in parts.
    bool Allocate(int width, int height);
    // Writes already premultiplied pixels at (x, y).
    void Update(int x, int y, int width, int height, const uint8_t* premultiplied);
    void Release();
    TextureView View() const { return {name_, width_, height_, 0, 0, 1, 1}; }

    static std::vector<uint8_t> Premultiply(const Image& image);
    // Rejects (logged) invalid images and those over the GL size limit.
    static bool Fits(const Image& image);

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
