// Textures of laid-out strings, keyed by text, pixel size, weight, wrap width and alignment.
// A string is drawn when first needed (into the shared atlas when it fits, so labels batch with
// icons) and freed after it has gone undrawn for a while, so changing labels (timers, counters)
// do not pile up. When the atlas is full, strings get textures of their own and, between frames,
// the strings in the atlas are let go to be drawn again into fresh space.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/UIText.h"
#include "front/Texture.h"
#include "front/TextureAtlas.h"

namespace vestara {

class Fonts;

class TextCache {
public:
    static constexpr uint64_t kIdleFrames = 120;      // about two seconds at 60 fps
    static constexpr uint64_t kCompactEvery = 600;    // frames between atlas clear-outs at most
    static constexpr int kAtlasWidth = 512, kAtlasHeight = 256;

    TextCache(Fonts& fonts, TextureAtlas& atlas) : fonts_(fonts), atlas_(atlas) {}
    ~TextCache() { Clear(); }

    // The string's texture (drawn now if new); null when there is nothing to draw.
    const TextureView* Get(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                           uint64_t frame);
    // Between frames: frees the strings not used in the last kIdleFrames frames.
    void Sweep(uint64_t frame);
    void Clear();
    size_t Count() const { return entries_.size(); }
    size_t InAtlas() const { return inAtlas_; }

private:
    struct Entry {
        Texture own;
        std::optional<AtlasRegion> region;
        TextureView view;
        uint64_t lastUsed = 0;
        bool empty = false;
    };
    void Drop(Entry& e);

    Fonts& fonts_;
    TextureAtlas& atlas_;
    std::unordered_map<std::string, Entry> entries_;
    std::string key_;
    size_t inAtlas_ = 0;
    bool atlasFull_ = false;
    uint64_t lastCompact_ = 0;
};

}  // namespace vestara
