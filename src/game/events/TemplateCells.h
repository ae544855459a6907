// The recycled lists of the event screens make their cells the same way: a copy of the list's
// template, given its row controller; a row is drawn from its index while the owner lives.
#pragma once

#include <functional>

namespace vestara {

class Component;
class Node;
class Prefabs;
class RecyclingList;

class TemplateCells {
public:
    // attach gives a new cell its row controller; bind draws the row of an index.
    static void Use(RecyclingList& list, Prefabs& prefabs, const Component& owner, std::function<void(Node&)> attach,
                    std::function<void(int, Node&)> bind);
};

}  // namespace vestara
