/*
 * Loads sprites by name and keeps each one, so later requests share the same object. Both getters
 * run through one loader, which looks in the kept sprites, then in the failed names, and only then
 * reads the file. The two ways differ in when the pixels are decoded: at once, or on the first
 * read through a callback stored in the picture. Either way the picture holds the file's bytes.
 */
#include "engine/SpriteLibrary.h"

#include "engine/core/Log.h"
#include "io/Assets.h"
#include "io/Files.h"
#include "io/ImageCodec.h"

namespace vestara {

namespace {
constexpr std::string_view kTag = "sprites";
}

SpritePtr SpriteLibrary::Get(std::string_view name) { return Load(name, false); }

SpritePtr SpriteLibrary::GetDeferred(std::string_view name) { return Load(name, true); }

SpritePtr SpriteLibrary::Load(std::string_view name, bool deferred) {
    // A kept sprite is returned as it is, so Get may hand out one whose pixels are still deferred.
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    if (missing_.count(name)) return nullptr;
    // Marked as missing before anything is tried, so each early return below leaves the name
    // marked and later calls stay silent. Success removes the mark at the end.
    missing_.emplace(name);
    if (!assets_) {
        Log::Warn(kTag, "no content pack, so sprite '", name, "' is missing");
        return nullptr;
    }
    auto path = assets_->SpritePath(name);
    if (!path) {
        Log::Warn(kTag, "sprite '", name, "' is not in the pack (sprites/", name, ".png)");
        return nullptr;
    }
    auto bytes = Files::ReadWholeFile(*path);
    if (!bytes) {
        Log::Warn(kTag, "sprite '", name, "' could not be read");
        return nullptr;
    }
    SpritePtr sprite;
    if (deferred) {
        sprite = Deferred(std::move(*bytes), "sprite '" + std::string(name) + "'", std::string(name));
    } else if (auto image = ImageCodec::Decode(*bytes)) {
        sprite = Sprite::FromImage(std::move(*image), std::string(name));
        // The file's bytes bring the colour back after it was dropped for the GPU's copy.
        sprite->GetPicture()->redecode = [bytes = std::move(*bytes)](Image& image) {
            // A failed decode leaves the image as it was.
            if (auto again = ImageCodec::Decode(bytes)) image = std::move(*again);
        };
    }
    if (!sprite) {
        Log::Warn(kTag, "sprite '", name, "' is not a picture that can be decoded");
        return nullptr;
    }
    missing_.erase(missing_.find(name));
    sprites_.emplace(std::string(name), sprite);
    return sprite;
}

// Builds a sprite without entering it in the library; Load does that for named ones.
SpritePtr SpriteLibrary::Deferred(std::string bytes, const std::string& what, std::string name) {
    auto size = ImageCodec::Size(bytes);
    if (!size) return nullptr;
    auto picture = std::make_shared<Picture>();
    // The size must be set before the sprite is made, since the Sprite constructor takes its
    // rectangle from it.
    picture->image.width = size->first;
    picture->image.height = size->second;
    picture->deferred = [bytes = std::move(bytes), what](Image& image) {
        auto decoded = ImageCodec::Decode(bytes);
        if (!decoded) {
            Log::Warn(kTag, what, " is not a picture that can be decoded");
            image.rgba.clear();
        } else {
            image = std::move(*decoded);
        }
    };
    return std::make_shared<Sprite>(std::move(picture), std::move(name));
}

void SpriteLibrary::Add(std::string name, SpritePtr sprite) {
    if (name.empty() || !sprite) {
        Log::Warn(kTag, "ignored adding ", sprite ? "a sprite with no name" : "an empty sprite as '" + name + "'");
        return;
    }
    // Lifts the mark of an earlier failed load.
    if (auto it = missing_.find(name); it != missing_.end()) missing_.erase(it);
    sprites_[std::move(name)] = std::move(sprite);
}

}  // namespace vestara
