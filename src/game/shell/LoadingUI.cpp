/*
 * Sets the loading screen's texts once in Start, then recomputes positions and the bar's fill each
 * frame in LateUpdate. The widgets are optional, and a null pointer skips its part.
 */
#include "game/shell/LoadingUI.h"

#include <algorithm>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/shell/BootManager.h"
#include "game/social/NativeCodeBridge.h"

namespace vestara {

std::string LoadingUI::VersionText(const std::string& appVersion, const std::string& bridgeValue) {
    return "Version: " + appVersion + "_" + bridgeValue;
}

std::string LoadingUI::NativeCodeBridgeValue() { return NativeCodeBridge::GetValue(); }

float LoadingUI::FillTo(float knobX, float barWidth) {
    // Written as a negation so that a NaN width also gives 0, like zero and negative widths.
    if (!(barWidth > 0)) return 0;
    // With a width of 400, a knob at -100 gives -0.25 + 0.5 = 0.25; a knob at 300 gives 1.25,
    // clamped to 1.
    return std::clamp(knobX / barWidth + 0.5f, 0.f, 1.f);
}

void LoadingUI::Start() {
    if (description && !descriptions.empty()) {
        int index = GetRuntime().Random().cosmetic.Range(0, static_cast<int>(descriptions.size()));
        description->SetText(descriptions[static_cast<size_t>(index)]);
    }
    if (ver) ver->SetText(VersionText(GetRuntime().GetDevice().appVersion, NativeCodeBridgeValue()));
    Layout();
}

// Every frame, after the clip has moved the knob: the insets can change (a window resized, a
// device that reports its safe area late) and the fill follows the knob.
void LoadingUI::LateUpdate() { Layout(); }

void LoadingUI::Layout() {
    const Device& device = GetRuntime().GetDevice();
    if (title && title->IsUI())
        title->Rect().anchoredPosition.y = -std::max(kTitleTop, device.NotchHeight() + kTitleGap);
    if (Node* line = ver ? &ver->GetNode() : nullptr; line && line->IsUI())
        line->Rect().anchoredPosition.y = std::max(kVerBottom, device.HomeBarHeight() + kVerGap);
    if (barFill && knob && knob->IsUI()) {
        const Node& bar = barFill->GetNode();
        float width = bar.IsUI() ? bar.ScreenRect().w : 0;
        barFill->fillAmount = FillTo(knob->Rect().anchoredPosition.x, width);
    }
}

void LoadingUI::AnimDone() {
    // An assigned manager wins over the shared instance; with neither, the call does nothing.
    if (BootManager* boot = bootManager ? bootManager : BootManager::instance) boot->isAnimationDone = true;
}

}  // namespace vestara
