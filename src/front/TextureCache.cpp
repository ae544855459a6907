#include "front/TextureCache.h"

#include "engine/Sprite.h"

namespace vestara {

const Texture* TextureCache::Get(const std::shared_ptr<Picture>& picture) {
    if (!picture) return nullptr;
    auto [it, inserted] = entries_.try_emplace(picture->id);
    Entry& e = it->second;
    if (inserted) {
        e.picture = picture;
        e.failed = !e.texture.Upload(picture->image);
    }
    return e.failed ? nullptr : &e.texture;
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto picture = it->second.picture.lock();
        if (!picture || picture->id != it->first) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t TextureCache::Bytes() const {
    size_t total = 0;
    for (auto& [id, e] : entries_) total += e.texture.Bytes();
    return total;
}

}  // namespace vestara
