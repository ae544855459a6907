#include "engine/PrefabBuildContext.h"

#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/core/Log.h"

namespace vestara {

SpritePtr PrefabBuildContext::Sprite(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (!sprites_) {
        Log::Warn("prefabs", source_, ": no sprite library, so sprite '", name, "' is left empty");
        return nullptr;
    }
    // A prefab names every picture its screen and popups may show, most of them hidden at first:
    // each is sized now and decoded when it is first drawn or tested.
    return sprites_->GetDeferred(name);
}

int PrefabBuildContext::Layer(const std::string& name) const {
    SortingLayers& layers = runtime_.Layers();
    if (!layers.Has(name)) {
        Log::Warn("prefabs", source_, ": unknown sorting layer '", name, "', using '", layers.Name(0), "'");
        return 0;
    }
    return layers.IndexOf(name);
}

}  // namespace vestara
