// The components a prefab can describe, in one table: for each, its JSON key on a node, how its
// fields are read, and how an existing component is copied (for Prefabs::Clone). Loading and
// copying read the same field list, so a field added here is both loaded and cloned.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/PrefabDesc.h"

namespace vestara {

class Component;
class Node;
class PrefabParseContext;

class PrefabComponents {
public:
    struct Entry {
        std::string_view key;       // the node key ("image")
        std::string_view typeName;  // the class, for messages ("UIImage")
        std::type_index type = typeid(void);
        // Reads the key's object into a step that adds the component (or reuses the node's own, so
        // a nesting node's settings apply over a nested prefab's) and sets the fields given, and a
        // late step (possibly empty) for fields that name child nodes, run once the children exist.
        std::function<bool(const nlohmann::json&, PrefabParseContext&, PrefabNodeStep& step, PrefabNodeStep& late)>
            read;
        // Adds to dst a component with src's settings (src is of exactly this type) and returns it.
        std::function<Component*(const Component& src, Node& dst)> copy;
        // Copies the fields that name nodes, once dst's node has its children (may be empty).
        std::function<void(const Component& src, Component& dst)> copyLate;
        // Its field keys, for the format reference and checks.
        std::vector<std::string_view> fields;
        // The field a bare string sets ("text": "OK" is "text": {"text": "OK"}), or empty.
        std::string_view shorthand;
    };

    // In the order components are added to a node.
    static const std::vector<Entry>& All();
    static const Entry* ForKey(std::string_view key);
    static const Entry* ForType(const std::type_info& type);
    // A readable class name for messages: the table's name, else the demangled one without the
    // namespace ("Button", "GameController").
    static std::string TypeName(const std::type_info& type);
};

}  // namespace vestara
