// Textures of pictures, made on first use and keyed by the picture's id. The cache holds pictures
// weakly: a texture goes when its picture is released or its pixels change (new id), found by a
// sweep once a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "front/Texture.h"

namespace vestara {

struct Picture;

class TextureCache {
public:
    // The picture's texture, uploaded now if it has none; null when it cannot be made.
    const Texture* Get(const std::shared_ptr<Picture>& picture);
    // Releases the textures of pictures that are gone or have changed.
    void Sweep();
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }
    size_t Bytes() const;

private:
    struct Entry {
        std::weak_ptr<Picture> picture;
        Texture texture;
        bool failed = false;  // not retried while the picture lives
    };
    std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace vestara
