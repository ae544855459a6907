// What applying a prefab's settings to nodes needs besides the node: the runtime (sorting layers)
// and the sprite library, plus the file's name for log lines.
#pragma once

#include <string>
#include <string_view>

#include "engine/Sprite.h"

namespace vestara {

class Runtime;
class SpriteLibrary;

class PrefabBuildContext {
public:
    PrefabBuildContext(Runtime& runtime, SpriteLibrary* sprites, std::string_view source)
        : runtime_(runtime), sprites_(sprites), source_(source) {}

    Runtime& GetRuntime() const { return runtime_; }
    SpriteLibrary* Sprites() const { return sprites_; }
    // The named sprite, or null (logged once by the library) when the pack has no such picture.
    SpritePtr Sprite(const std::string& name) const;
    // The sorting layer's index; an unknown name sorts on the first layer with a warning.
    int Layer(const std::string& name) const;
    std::string_view Source() const { return source_; }

private:
    Runtime& runtime_;
    SpriteLibrary* sprites_;
    std::string_view source_;
};

}  // namespace vestara
