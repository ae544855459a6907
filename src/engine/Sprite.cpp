#include "engine/Sprite.h"

#include <algorithm>
#include <atomic>

namespace vestara {

uint64_t Picture::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

void Picture::Touch() {
    // New pixels are written whole: what was kept of the old ones no longer applies.
    id = NextId();
    alpha.clear();
    redecode = nullptr;
    silhouette = false;
}

const Image& Picture::Pixels() {
    if (deferred) {
        auto decode = std::move(deferred);
        deferred = nullptr;
        decode(image);
        // Only a picture that decoded is decoded again: a bad file is tried once.
        if (image.Valid()) redecode = std::move(decode);
        alpha.clear();
    } else if (image.rgba.empty()) {
        if (silhouette && !alpha.empty()) {
            image.rgba.assign(alpha.size() * 4, 0);
            for (size_t i = 0; i < alpha.size(); ++i) image.rgba[i * 4 + 3] = alpha[i];
        } else if (redecode) {
            redecode(image);
        }
        if (image.Valid()) alpha.clear();
    }
    return image;
}

Picture::AlphaView Picture::Alpha() {
    if (deferred) {
        Pixels();  // a first decode keeps the colour: the picture is about to be drawn, most likely
    } else if (alpha.empty() && image.rgba.empty() && redecode) {
        // Its pixels were let go: decoded again for the alpha alone, the colour not kept.
        Pixels();
        DropColour();
    }
    if (ColourDropped()) return {alpha.data(), 1};
    if (!image.Valid()) return {};
    return {image.rgba.data() + 3, 4};
}

void Picture::DropColour() {
    if (!image.Valid() || (!redecode && !silhouette)) return;
    const size_t n = size_t(image.width) * image.height;
    alpha.resize(n);
    for (size_t i = 0; i < n; ++i) alpha[i] = image.rgba[i * 4 + 3];
    std::vector<uint8_t>().swap(image.rgba);
}

void Picture::DropPixels() {
    if (!redecode) return;
    std::vector<uint8_t>().swap(image.rgba);
    std::vector<uint8_t>().swap(alpha);
}

Sprite::Sprite(std::shared_ptr<Picture> picture, std::string name)
    : picture_(std::move(picture)), name_(std::move(name)) {
    if (picture_) rect_ = {0, 0, float(picture_->image.width), float(picture_->image.height)};
}

Sprite::Sprite(std::shared_ptr<Picture> picture, vestara::Rect pixelRect, std::string name)
    : picture_(std::move(picture)), rect_(pixelRect), name_(std::move(name)) {}

float Sprite::AlphaAt(Vec2 uv) const {
    if (!picture_ || uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return 0;
    const Picture::AlphaView a = picture_->Alpha();
    const Image& img = picture_->image;
    if (!a.data) return 0;
    int x = int(rect_.x + uv.x * (rect_.w - 1) + 0.5f);
    int y = int(rect_.y + uv.y * (rect_.h - 1) + 0.5f);
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
    return a.At(size_t(y) * img.width + x) / 255.f;
}

Image Sprite::Pixels() const {
    Image out;
    if (!picture_) return out;
    // A copy of a picture whose colour was dropped (or all of its pixels) does not keep the colour
    // around afterwards.
    const bool dropped = picture_->image.rgba.empty() && !picture_->deferred;
    struct Redrop {
        Picture& p;
        bool on;
        ~Redrop() {
            if (on) p.DropColour();
        }
    } redrop{*picture_, dropped};
    if (!picture_->Pixels().Valid()) return out;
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
    // One byte a pixel: the colour is black, made only when uploaded.
    auto pic = std::make_shared<Picture>();
    pic->silhouette = true;
    if (source.picture_) {
        const Picture::AlphaView a = source.picture_->Alpha();
        const Image& src = source.picture_->image;
        if (a.data) {
            pic->image.width = src.width;
            pic->image.height = src.height;
            const size_t n = size_t(src.width) * src.height;
            pic->alpha.assign(n, 0);
            for (size_t i = 0; i < n; ++i) {
                // alpha > 0.002 of 255
                if (a.At(i) / 255.f > 0.002f) pic->alpha[i] = 255;
            }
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
