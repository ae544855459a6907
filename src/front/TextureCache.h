// Textures of pictures, made on first use and keyed by the picture's id: small pictures go into
// the shared atlas, larger ones get a texture of their own. The cache holds pictures weakly: a
// texture goes when its picture is released or its pixels change (new id), found by a sweep once
// a frame. A texture of its own also goes when it has not been drawn for a while (the picture lets
// go of its pixels too when it can decode them again; the texture is made again when next drawn).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "front/Texture.h"
#include "front/TextureAtlas.h"

namespace vestara {

struct Picture;

class TextureCache {
public:
    static constexpr int kAtlasSide = 512;  // pictures up to this size share atlas pages
    static constexpr uint64_t kIdleFrames = 120;  // about two seconds at 60 fps

    explicit TextureCache(TextureAtlas& atlas) : atlas_(atlas) {}
    ~TextureCache() { Clear(); }

    // Where the picture's pixels are, uploaded now if new; null when it cannot be made.
    const TextureView* Get(const std::shared_ptr<Picture>& picture);
    // Between frames, once a frame: releases the textures of pictures that are gone or have
    // changed, and the own textures of those not drawn in the last kIdleFrames frames.
    void Sweep();
    void Clear();
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Picture> picture;
        Texture own;
        std::optional<AtlasRegion> region;
        TextureView view;
        bool failed = false;  // not retried while the picture lives
        uint64_t lastUsed = 0;  // the sweep count when last asked for
    };
    void Drop(Entry& e);

    TextureAtlas& atlas_;
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t sweeps_ = 0;
};

}  // namespace vestara
