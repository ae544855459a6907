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
    std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.overlay != b.overlay) return a.overlay < b.overlay;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.hierarchy < b.hierarchy;
    });
}

void DrawList::Visit(Node& node, const Canvas* canvas, const Node* canvasNode, uint32_t& counter) {
    if (!node.ActiveInHierarchy()) return;
    node.hierarchyOrder = counter++;
    for (auto& c : node.Components()) {
        if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->IsShown() && (!canvas || cv->overrideSorting)) {
            canvas = cv;
            canvasNode = &node;
        }
    }
    for (auto& c : node.Components()) {
        Component* comp = c.get();
        if (!comp->IsShown()) continue;
        DrawItem item{DrawKind::Sprite, comp, &node, nullptr, 0, node.sortingLayer, node.sortingOrder,
                      node.hierarchyOrder};
        if (dynamic_cast<SpriteRenderer*>(comp)) {
            item.kind = DrawKind::Sprite;
        } else if (dynamic_cast<SpriteMask*>(comp)) {
            item.kind = DrawKind::Mask;
        } else if (dynamic_cast<ParticleEffect*>(comp)) {
            item.kind = DrawKind::Particles;
        } else if (dynamic_cast<UIImage*>(comp) || dynamic_cast<UIText*>(comp)) {
            item.kind = dynamic_cast<UIImage*>(comp) ? DrawKind::Image : DrawKind::Text;
            item.canvas = canvas;
            if (canvas) {
                item.overlay = canvas->overlay ? 1 : 0;
                item.layer = canvasNode->sortingLayer;
                item.order = canvasNode->sortingOrder;
            } else {
                item.overlay = 1;
                item.layer = 0;
                item.order = 0;
            }
        } else {
            continue;
        }
        items_.push_back(item);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.Child(i), canvas, canvasNode, counter);
}

}  // namespace vestara
