// Everything visible this frame in drawing order, back to front: world sprites, masks and particles
// and camera-space canvases sorted by (sorting layer, order, hierarchy), then overlay canvases by
// their order. The renderer draws it; input hit-tests it from the front.
#pragma once

#include <cstdint>
#include <vector>

namespace vestara {

class Component;
class Node;
class Runtime;
class Canvas;

enum class DrawKind { Sprite, Mask, Image, Text, Particles };

struct DrawItem {
    DrawKind kind;
    Component* component;
    Node* node;
    const Canvas* canvas;  // the canvas a UI item draws in (null for world items)
    int overlay;           // 1 for overlay canvases
    int layer;
    int order;
    uint32_t hierarchy;
};

class DrawList {
public:
    void Build(Runtime& runtime);
    const std::vector<DrawItem>& Items() const { return items_; }

private:
    void Visit(Node& node, const Canvas* canvas, const Node* canvasNode, uint32_t& counter);
    std::vector<DrawItem> items_;
};

}  // namespace vestara
