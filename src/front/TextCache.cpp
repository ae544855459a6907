/*
 * Turns a string and its layout options into a drawable view, rendered on the first request and
 * answered from a map afterwards. Get stamps the entry with the caller's frame number and Sweep
 * measures idleness from that stamp, so both need the same rising counter. The returned pointer
 * aims into the map entry and holds until Sweep or Clear erases it.
 */
#include "front/TextCache.h"

#include "front/Fonts.h"

namespace vestara {

const TextureView* TextCache::Get(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                                  uint64_t frame) {
    // Text "Play" at 24 px, regular, wrap 300 and alignment value 1 gives "24r3001|Play". The text
    // goes last, so characters inside it cannot blur the fields before it.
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
        e.empty = image.Empty();
        if (!e.empty && image.width <= kAtlasWidth && image.height <= kAtlasHeight) {
            e.region = atlas_.Add(image, e.view);
            if (e.region) {
                ++inAtlas_;
            } else {
                atlasFull_ = true;
            }
        }
        if (!e.empty && !e.region) {
            e.empty = !e.own.Upload(image);
            e.view = e.own.View();
        }
    }
    return e.empty ? nullptr : &e.view;
}

void TextCache::Drop(Entry& e) {
    if (e.region) {
        atlas_.Free(*e.region);
        --inAtlas_;
    }
    e.region.reset();
    e.own.Release();
}

void TextCache::Sweep(uint64_t frame) {
    // A full atlas holding strings: let them all go, to be drawn again into fresh space.
    if (atlasFull_ && inAtlas_ > 0 && frame - lastCompact_ >= kCompactEvery) {
        lastCompact_ = frame;
        Clear();
    }
    atlasFull_ = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUsed > kIdleFrames) {
            Drop(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::Clear() {
    for (auto& [key, e] : entries_) Drop(e);
    entries_.clear();
}

}  // namespace vestara
