/*
 * Looks up prefab nodes by path and turns each failed lookup into a null result plus a logged and
 * stored message.
 */
#include "engine/PrefabBinder.h"

#include "engine/PrefabComponents.h"
#include "engine/core/Log.h"

namespace vestara {

vestara::Node* PrefabBinder::Node(std::string_view path) {
    if (vestara::Node* node = root_.Find(path)) return node;
    Report(owner_ + ": prefab node '" + std::string(path) + "' is missing (under '" + root_.Path() + "')");
    return nullptr;
}

void PrefabBinder::MissingComponent(std::string_view path, const std::type_info& type) {
    Report(owner_ + ": prefab node '" + std::string(path) + "' has no " + PrefabComponents::TypeName(type));
}

void PrefabBinder::Report(std::string message) {
    // Logging comes first because the move below hands the text over to problems_.
    Log::Error("prefabs", message);
    problems_.push_back(std::move(message));
}

}  // namespace vestara
