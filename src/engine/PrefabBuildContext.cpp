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
    return sprites_->Get(name);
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
