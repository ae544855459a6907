// The loading screen: a tip chosen at random, the version line, the loading bar's fill that
// follows its knob, and the title and version line kept clear of the notch and the home bar. Its
// animation ends by calling AnimDone (or the boot manager's AnimationDone).
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace vestara {

class BootManager;
class Node;
class UIImage;
class UIText;

class LoadingUI : public Behaviour {
public:
    // The title's top edge lies at least this far below the screen's top, and this far below the
    // notch; the version line as far above the bottom and the home bar (design pixels). The
    // title's distance clears a 44-point notch before the screen's insets are known.
    static constexpr float kTitleTop = 84, kTitleGap = 8, kVerBottom = 20, kVerGap = 8;

    UIText* description = nullptr;
    UIText* ver = nullptr;
    BootManager* bootManager = nullptr;
    std::vector<std::string> descriptions{"Tip: Win more games to unlock more items",
                                          "Tip: Win more games to unlock more items"};
    // The title (top-anchored), and the bar's fill (a horizontal fill) with the knob whose
    // centre it reaches.
    Node* title = nullptr;
    UIImage* barFill = nullptr;
    Node* knob = nullptr;

    // "Version: " + the app's version + "_" + the native bridge's value.
    static std::string VersionText(const std::string& appVersion, const std::string& bridgeValue);
    // The native bridge's value: the device's web user-agent text, empty on this platform.
    static std::string NativeCodeBridgeValue();
    // The part of a bar of width barWidth (centred on 0) that lies left of knobX, 0..1.
    static float FillTo(float knobX, float barWidth);

    void AnimDone();
    void Start() override;
    void LateUpdate() override;

private:
    void Layout();
};

}  // namespace vestara
