// A prefab file as parsed and checked once: the node tree with each node's settings as ready-made
// steps to apply to a node, the nested prefabs it names, and its clips. Kept in the prefab cache;
// building from it cannot fail, so a prefab is either built whole or not at all.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clip.h"

namespace vestara {

class Node;
class PrefabBuildContext;

// One step of a node's settings (a transform value, a rectangle, a component and its fields).
using PrefabNodeStep = std::function<void(Node&, const PrefabBuildContext&)>;

struct PrefabOverride;

struct PrefabNodeDesc {
    std::string name;       // empty only when prefab is set: the nested prefab's root name is kept
    std::string prefab;     // a prefab to build here first; this node's settings then apply over it
    std::optional<bool> active;
    std::vector<PrefabNodeStep> steps;  // node settings first, then components in registry order
    std::vector<PrefabNodeStep> lateSteps;  // after the children exist (fields naming child nodes)
    std::vector<PrefabNodeDesc> children;
    // With prefab: settings for nodes of the nested tree, applied once it is built.
    std::vector<PrefabOverride> overrides;
};

// Settings applied over the node at path below a nested prefab's root: name (a rename), active,
// steps and children as a node's own; never a prefab or overrides of its own.
struct PrefabOverride {
    std::string path;
    PrefabNodeDesc node;
};

struct PrefabDesc {
    std::string source;
    PrefabNodeDesc root;
    std::vector<std::shared_ptr<const Clip>> clips;
    std::vector<std::string> nested;  // distinct names of the prefabs its nodes nest
};

}  // namespace vestara
