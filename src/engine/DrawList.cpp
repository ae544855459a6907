/*
 * Flattens the node tree into one list sorted back to front. Build walks the roots depth first;
 * Visit numbers active nodes as it goes, hands the canvas in force down to the children, and adds
 * an item for each shown component that draws. The number stays on the node as hierarchyOrder,
 * which input also uses to rank back handlers.
 */
#include "engine/DrawList.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace vestara {

void DrawList::Build(Runtime& runtime) {
    items_.clear();
    uint32_t counter = 0;
    for (auto& root : runtime.Roots()) Visit(*root, nullptr, nullptr, counter);
    // Hierarchy order is unique, so a plain sort is deterministic.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.overlay != b.overlay) return a.overlay < b.overlay;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.hierarchy < b.hierarchy;
    });
}

// A node is numbered before its children, so at equal overlay, layer and order a parent draws
// behind its descendants. An inactive node ends the walk for its whole subtree.
void DrawList::Visit(Node& node, const Canvas* canvas, const Node* canvasNode, uint32_t& counter) {
    if (!node.ActiveInHierarchy()) return;
    node.hierarchyOrder = counter++;
    const auto& components = node.Components();
    // The canvas is settled before any item is made, so one on this node applies to its graphics
    // whatever the component order. A nested canvas takes over only with overrideSorting.
    for (auto& c : components) {
        if (c->Role() == DrawRole::Canvas && c->IsShown()) {
            auto* cv = static_cast<const Canvas*>(c.get());
            if (!canvas || cv->overrideSorting) {
                canvas = cv;
                canvasNode = &node;
            }
        }
    }
    for (auto& c : components) {
        Component* comp = c.get();
        DrawRole role = comp->Role();
        if (role == DrawRole::None || role == DrawRole::Canvas || !comp->IsShown()) continue;
        // Sprites and masks keep this sorting from their own node, even inside a canvas.
        DrawItem item{DrawKind::Sprite, comp, &node, nullptr, 0, node.sortingLayer, node.sortingOrder,
                      node.hierarchyOrder};
        switch (role) {
            case DrawRole::Sprite: item.kind = DrawKind::Sprite; break;
            case DrawRole::Mask: item.kind = DrawKind::Mask; break;
            case DrawRole::Particles:
                item.kind = DrawKind::Particles;
                // An effect inside a canvas (a reward's sparkle) draws with the canvas, in its order.
                if (canvas) {
                    item.canvas = canvas;
                    item.overlay = canvas->overlay ? 1 : 0;
                    item.layer = canvasNode->sortingLayer;
                    item.order = canvasNode->sortingOrder;
                }
                break;
            case DrawRole::Image:
            case DrawRole::Text:
                item.kind = role == DrawRole::Image ? DrawKind::Image : DrawKind::Text;
                item.canvas = canvas;
                if (canvas) {
                    item.overlay = canvas->overlay ? 1 : 0;
                    item.layer = canvasNode->sortingLayer;
                    item.order = canvasNode->sortingOrder;
                } else {
                    // UI with no canvas above it sorts among the overlays, at layer 0 and order 0.
                    item.overlay = 1;
                    item.layer = 0;
                    item.order = 0;
                }
                break;
            default: continue;
        }
        items_.push_back(item);
    }
    for (size_t i = 0, n = node.ChildCount(); i < n; ++i) Visit(*node.Child(i), canvas, canvasNode, counter);
}

}  // namespace vestara
