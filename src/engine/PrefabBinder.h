// Binds a controller's fields to the nodes of a built prefab by path. Every missing node or
// component is logged as an error naming the owner and the path, and Ok() turns false, so a
// controller can refuse to run on broken content instead of failing later on a null field:
//   PrefabBinder bind(*root, "MainMenuController");
//   Node* home = bind.Node("home");
//   Button* start = bind.Get<Button>("home/startBtn");
//   if (!bind.Ok()) return;  // already logged
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Node.h"

namespace vestara {

class PrefabBinder {
public:
    PrefabBinder(vestara::Node& root, std::string owner) : root_(root), owner_(std::move(owner)) {}

    // The node at path below the root ("" is the root itself), or null (logged).
    vestara::Node* Node(std::string_view path);
    // The node's component of type T, or null (logged) when the node or the component is missing.
    template <class T>
    T* Get(std::string_view path) {
        vestara::Node* node = Node(path);
        if (!node) return nullptr;
        if (T* c = node->Get<T>()) return c;
        MissingComponent(path, typeid(T));
        return nullptr;
    }

    // True while every lookup so far found what it asked for.
    bool Ok() const { return problems_.empty(); }
    // The logged messages, in order.
    const std::vector<std::string>& Problems() const { return problems_; }
    vestara::Node& Root() const { return root_; }
    const std::string& Owner() const { return owner_; }

private:
    void MissingComponent(std::string_view path, const std::type_info& type);
    void Report(std::string message);

    vestara::Node& root_;
    std::string owner_;
    std::vector<std::string> problems_;
};

}  // namespace vestara
