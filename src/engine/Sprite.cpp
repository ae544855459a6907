#include "engine/Sprite.h"

#include <algorithm>
#include <atomic>

namespace vestara {

uint64_t Picture::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Sprite::Sprite(std::shared_ptr<Picture> picture, std::string name)
    : picture_(std::move(picture)), name_(std::move(name)) {
    if (picture_) rect_ = {0, 0, float(picture_->image.width), float(picture_->image.height)};
}

Sprite::Sprite(std::shared_ptr<Picture> picture, vestara::Rect pixelRect, std::string name)
    : picture_(std::move(picture)), rect_(pixelRect), name_(std::move(name)) {}

float Sprite::AlphaAt(Vec2 uv) const {
    if (!picture_ || uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return 0;
    const Image& img = picture_->Pixels();
    if (!img.Valid()) return 0;
    int x = int(rect_.x + uv.x * (rect_.w - 1) + 0.5f);
    int y = int(rect_.y + uv.y * (rect_.h - 1) + 0.5f);
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
    return img.rgba[(size_t(y) * img.width + x) * 4 + 3] / 255.f;
}

Image Sprite::Pixels() const {
    Image out;
    if (!picture_ || !picture_->Pixels().Valid()) return out;
    const Image& src = picture_->image;
    const int x0 = std::clamp(static_cast<int>(rect_.x), 0, src.width), y0 = std::clamp(static_cast<int>(rect_.y), 0, src.height);
    const int w = std::clamp(static_cast<int>(rect_.w), 0, src.width - x0), h = std::clamp(static_cast<int>(rect_.h), 0, src.height - y0);
    if (w <= 0 || h <= 0) return out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &src.rgba[(static_cast<size_t>(y0 + y) * src.width + x0) * 4];
        std::copy(row, row + static_cast<size_t>(w) * 4, &out.rgba[static_cast<size_t>(y) * w * 4]);
    }
    return out;
}

std::shared_ptr<Sprite> Sprite::Silhouette(const Sprite& source) {
    auto pic = std::make_shared<Picture>();
    if (source.picture_) {
        const Image& src = source.picture_->Pixels();
        pic->image.width = src.width;
        pic->image.height = src.height;
        pic->image.rgba.assign(src.rgba.size(), 0);
        for (size_t i = 3; i < src.rgba.size(); i += 4) {
            // alpha > 0.002 of 255
            if (src.rgba[i] / 255.f > 0.002f) pic->image.rgba[i] = 255;
        }
    }
    auto s = std::make_shared<Sprite>(pic, source.rect_, std::string{});
    s->pivot_ = source.pivot_;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromImage(Image image, std::string name) {
    auto pic = std::make_shared<Picture>();
    pic->image = std::move(image);
    return std::make_shared<Sprite>(pic, std::move(name));
}

}  // namespace vestara
