#include "engine/UIImage.h"

#include "engine/Node.h"

namespace vestara {

void UIImage::SetNativeSize() {
    if (!sprite) return;
    UIRect& r = GetNode().Rect();
    vestara::Rect px = sprite->PixelRect();
    // Keep the anchors; size the rectangle to the picture.
    r.anchorMax = r.anchorMin;
    r.sizeDelta = {px.w, px.h};
}

bool UIImage::HitAt(Vec2 p) const {
    vestara::Rect r = GetNode().ScreenRect();
    // Nothing of a picture shrunk to nothing (a button before it grows in) takes a touch.
    if (r.w <= 0 || r.h <= 0 || !r.Contains(p)) return false;
    if (alphaHitThreshold <= 0 || !sprite) return true;
    Vec2 uv{r.w > 0 ? (p.x - r.x) / r.w : 0, r.h > 0 ? (p.y - r.y) / r.h : 0};
    return sprite->AlphaAt(uv) >= alphaHitThreshold;
}

}  // namespace vestara
