// Pictures and sprites. A Picture holds CPU pixels (RGBA8); a Sprite shows a rectangle of a picture
// at 100 pixels per unit with a centre pivot. Named sprites are shipped and kept by the library
// for the whole run; unnamed ones are made at run time and freed with their last holder, so
// replacing a slot's run-time sprite releases its pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "io/Image.h"

namespace vestara {

struct Picture {
    Image image;
    uint64_t id = NextId();  // changes when pixels change, so textures know to refresh
    // A picture decoded on first use: its size is known, its pixels come when first read.
    std::function<void(Image&)> deferred;
    // How the colour comes back after it was dropped (the file's bytes decoded again); set for
    // pictures read from files.
    std::function<void(Image&)> redecode;
    // Black wherever it shows (a mask's shape): its alpha is all there is to keep.
    bool silhouette = false;
    // One byte a pixel: the alpha kept while the colour is dropped (empty otherwise).
    std::vector<uint8_t> alpha;

    // Where the picture's alpha bytes are: pixel i at data[i * stride]; null without pixels.
    struct AlphaView {
        const uint8_t* data = nullptr;
        int stride = 4;
        uint8_t At(size_t pixel) const { return data[pixel * stride]; }
    };

    void Touch();
    // The pixels in full colour, decoded now if they were deferred or dropped. Every reader of
    // colour goes through here.
    const Image& Pixels();
    // The alpha of every pixel, from the alpha plane when the colour was dropped; a picture whose
    // pixels were all let go is decoded again and keeps only the alpha plane.
    AlphaView Alpha();
    bool ColourDropped() const { return image.rgba.empty() && !alpha.empty(); }
    // Keeps only the alpha plane when the colour can be had again (after the upload to the GPU).
    void DropColour();
    // Keeps no pixels at all when they can be decoded again (a texture not drawn for a while).
    void DropPixels();
    static uint64_t NextId();
};

class Sprite {
public:
    static constexpr float kPixelsPerUnit = 100.f;

    Sprite(std::shared_ptr<Picture> picture, std::string name = {});
    Sprite(std::shared_ptr<Picture> picture, vestara::Rect pixelRect, std::string name);

    const std::string& Name() const { return name_; }
    bool Named() const { return !name_.empty(); }
    const std::shared_ptr<Picture>& GetPicture() const { return picture_; }
    vestara::Rect PixelRect() const { return rect_; }
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    // Size in world units.
    Vec2 WorldSize() const { return {rect_.w / kPixelsPerUnit, rect_.h / kPixelsPerUnit}; }
    // Alpha at a point of the sprite given in 0..1 across its rect (y down); 0 outside.
    float AlphaAt(Vec2 uv) const;

    // The sprite's rectangle of its picture, copied into an image of its own (an empty image when
    // the sprite has no pixels there).
    Image Pixels() const;

    // A copy of the picture where every pixel with alpha above 0.002 is opaque black and the rest
    // transparent (used for masks).
    static std::shared_ptr<Sprite> Silhouette(const Sprite& source);
    static std::shared_ptr<Sprite> FromImage(Image image, std::string name = {});

private:
    std::shared_ptr<Picture> picture_;
    vestara::Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    std::string name_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace vestara
