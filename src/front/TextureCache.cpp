#include "front/TextureCache.h"

#include "engine/Sprite.h"

namespace vestara {

const TextureView* TextureCache::Get(const std::shared_ptr<Picture>& picture) {
    if (!picture) return nullptr;
    auto [it, inserted] = entries_.try_emplace(picture->id);
    Entry& e = it->second;
    if (inserted) {
        e.picture = picture;
        const Image& image = picture->Pixels();
        e.failed = !Texture::Fits(image);
        if (!e.failed && image.width <= kAtlasSide && image.height <= kAtlasSide) e.region = atlas_.Add(image, e.view);
        if (!e.failed && !e.region) {
            e.failed = !e.own.Upload(image);
            e.view = e.own.View();
        }
        // The GPU holds the colour now; alpha tests and visible bounds need only the alpha.
        if (!e.failed) picture->DropColour();
    }
    e.lastUsed = sweeps_;
    return e.failed ? nullptr : &e.view;
}

void TextureCache::Drop(Entry& e) {
    if (e.region) atlas_.Free(*e.region);
    e.region.reset();
    e.own.Release();
}

void TextureCache::Sweep() {
    ++sweeps_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto picture = it->second.picture.lock();
        if (!picture || picture->id != it->first) {
            Drop(it->second);
            it = entries_.erase(it);
        } else if (!it->second.failed && !it->second.region && sweeps_ - it->second.lastUsed > kIdleFrames) {
            // A large picture not drawn lately (a screen or popup left behind): its texture goes,
            // and the picture keeps only what cannot be had again. Atlas regions stay where they
            // are, so that the pictures placed after them land where they always did.
            Drop(it->second);
            picture->DropPixels();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Clear() {
    for (auto& [id, e] : entries_) Drop(e);
    entries_.clear();
}

}  // namespace vestara
