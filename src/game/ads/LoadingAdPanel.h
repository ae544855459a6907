// The panel that covers the screen while a rewarded ad opens: shown with its close button hidden,
// the button appears after a second (below the notch); the hosting screen hides the panel when the
// ad is over, or the player closes it. One prefab ("ads/loading_ad_panel") serves both hosting
// screens.
#pragma once

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"

namespace vestara {

class Node;
class Prefabs;

class LoadingAdPanel : public Behaviour {
public:
    static constexpr const char* kPrefab = "ads/loading_ad_panel";
    static constexpr float kCloseButtonDelay = 1.f;
    static constexpr float kNotchGap = 10;  // design px between the notch and the close button

    Node* objCloseBtn = nullptr;

    void ShowPanel();
    void ClosePanel();
    bool IsShown() const;

    // The panel of the screen under sceneRoot, built from the prefab there when it has none.
    // Null (logged) when the prefab cannot be built.
    static LoadingAdPanel* ForScreen(Node& sceneRoot, Prefabs* prefabs);
    // Binds a built prefab's root: adds the panel and wires its close button. Null when the
    // prefab lacks its parts (logged).
    static LoadingAdPanel* Attach(Node& root);

private:
    Routine ShowCloseButton();
    ScopedConnection close_;
    float closeY_ = 0;  // the close button's place in the layout, before the notch moves it
};

}  // namespace vestara
