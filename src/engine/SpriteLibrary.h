// The named sprites of the run: pictures from the pack's sprites/<name>.png, decoded on first use
// and kept for the whole run (shipped sprites are never freed), plus sprites made in code and
// added by name. A missing or unreadable picture gives null with one warning per name.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/Sprite.h"

namespace vestara {

class Assets;

class SpriteLibrary {
public:
    explicit SpriteLibrary(const Assets* assets) : assets_(assets) {}

    // The sprite, loaded once; null when the pack has no such picture (or no pack).
    SpritePtr Get(std::string_view name);
    // The same, but a picture not loaded yet is only sized from its header now and decoded when
    // its pixels are first needed (a list of pictures of which one is shown). A picture that then
    // fails to decode draws nothing (logged).
    SpritePtr GetDeferred(std::string_view name);
    // A sprite of the picture in bytes, sized from its header now and decoded when its pixels are
    // first read; one that then fails to decode draws nothing, logged as what. Null when the
    // header is not a picture's.
    static SpritePtr Deferred(std::string bytes, const std::string& what, std::string name = {});
    // Registers a sprite made in code under name (replacing any earlier one).
    void Add(std::string name, SpritePtr sprite);
    bool Has(std::string_view name) const { return sprites_.count(name) > 0; }
    // Sprites held (loaded or added).
    size_t Count() const { return sprites_.size(); }

private:
    SpritePtr Load(std::string_view name, bool deferred);

    const Assets* assets_;
    std::map<std::string, SpritePtr, std::less<>> sprites_;
    std::set<std::string, std::less<>> missing_;  // warned about once; not looked up again
};

}  // namespace vestara
