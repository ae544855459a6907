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

    void Touch() { id = NextId(); }
    // The pixels, decoded now if they were deferred. Every reader of pixels goes through here.
    const Image& Pixels() {
        if (deferred) {
            auto decode = std::move(deferred);
            deferred = nullptr;
            decode(image);
        }
        return image;
    }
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
