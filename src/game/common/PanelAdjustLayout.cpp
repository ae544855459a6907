#include "game/common/PanelAdjustLayout.h"

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace vestara {

void PanelAdjustLayout::Apply() {
    Node& node = GetNode();
    if (!node.IsUI()) {
        Log::Warn("PanelAdjustLayout", "'", node.Path(), "' is not a UI node; its layout is left as it is");
        return;
    }
    UIRect& r = node.Rect();
    const float top = isAdjustTop ? GetRuntime().GetDevice().NotchHeight() : 0.0f;
    const float bottom = offset < 0 ? -offset : 0.0f;
    // Edges relative to the anchors (y up): the bottom edge sits `bottom` above its anchor, the
    // top edge `top` below its anchor.
    const float minY = bottom;
    const float maxY = -top;
    r.sizeDelta.y = maxY - minY;
    r.anchoredPosition.y = minY + r.sizeDelta.y * r.pivot.y;
}

}  // namespace vestara
