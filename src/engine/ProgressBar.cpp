// Progress bar: the value and how the fill child shows it.
#include "engine/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/UIImage.h"
#include "engine/core/Log.h"

namespace vestara {

void ProgressBar::SetValue(float value) {
    if (!std::isfinite(value)) {
        Log::Warn("ProgressBar", GetNode().Path(), ": value is not a number; using 0");
        value = 0;
    }
    value = std::clamp(value, 0.f, 1.f);
    bool changed = value != value_;
    value_ = value;
    Apply();
    if (changed) onValueChanged.Emit(value_);
}

Node* ProgressBar::Fill() {
    if (Node* n = fill_.Get()) return n;
    Node* found = GetNode().Find("fill");
    if (!found) found = GetNode().Find("Fill");
    if (found) SetFill(found);
    return found;
}

void ProgressBar::SetFill(Node* fill) {
    fill_.Set(fill);
    Apply();
}

void ProgressBar::Start() { Apply(); }

void ProgressBar::Apply() {
    Node* fill = Fill();
    if (!fill) return;
    if (auto* image = fill->Get<UIImage>(); image && image->fillMethod != ImageFill::None) {
        image->fillAmount = value_;
        return;
    }
    UIRect& r = fill->Rect();
    if (r.pivot.x != 0) {
        // Same rectangle, pivot on its left edge, so the squeeze keeps that edge in place.
        r.anchoredPosition.x -= r.pivot.x * r.sizeDelta.x;
        r.pivot.x = 0;
    }
    fill->localScale.x = value_;
}

}  // namespace vestara
