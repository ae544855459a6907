// Textures of laid-out strings, keyed by text, pixel size, weight, wrap width and alignment.
// A string's texture is made when first drawn and freed after it has gone undrawn for a while,
// so changing labels (timers, counters) do not pile up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/UIText.h"
#include "front/Texture.h"

namespace vestara {

class Fonts;

class TextCache {
public:
    static constexpr uint64_t kIdleFrames = 120;  // about two seconds at 60 fps

    explicit TextCache(Fonts& fonts) : fonts_(fonts) {}

    // The string's texture (drawn now if new); null when there is nothing to draw.
    const Texture* Get(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                       uint64_t frame);
    // Frees the textures not used in the last kIdleFrames frames.
    void Sweep(uint64_t frame);
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        Texture texture;
        uint64_t lastUsed = 0;
        bool empty = false;
    };
    Fonts& fonts_;
    std::unordered_map<std::string, Entry> entries_;
    std::string key_;
};

}  // namespace vestara
