#include "front/TextCache.h"

#include "front/Fonts.h"

namespace vestara {

const Texture* TextCache::Get(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                              uint64_t frame) {
    key_.clear();
    key_ += std::to_string(pixelSize);
    key_ += bold ? 'b' : 'r';
    key_ += std::to_string(wrapWidth);
    key_ += char('0' + int(align));
    key_ += '|';
    key_.append(text);
    auto [it, inserted] = entries_.try_emplace(key_);
    Entry& e = it->second;
    e.lastUsed = frame;
    if (inserted) {
        Image image = fonts_.Render(text, pixelSize, bold, wrapWidth, align);
        e.empty = image.Empty() || !e.texture.Upload(image);
    }
    return e.empty ? nullptr : &e.texture;
}

void TextCache::Sweep(uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUsed > kIdleFrames) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vestara
