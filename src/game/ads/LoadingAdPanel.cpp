/*
 * Finds or builds a screen's loading panel and times its close button. ForScreen reuses a panel
 * already under the scene root, or instantiates the prefab and has Attach bind it. ShowPanel and
 * ClosePanel both stop running routines, so a delay left from one showing can't reveal the button
 * early in the next.
 */
#include "game/ads/LoadingAdPanel.h"

#include <vector>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace vestara {

LoadingAdPanel* LoadingAdPanel::Attach(Node& root) {
    PrefabBinder bind(root, "LoadingAdPanel");
    auto* close = bind.Get<Button>("objCloseBtn");
    if (!bind.Ok()) return nullptr;
    auto* panel = root.Add<LoadingAdPanel>();
    panel->objCloseBtn = &close->GetNode();
    panel->objCloseBtn->SetActive(false);
    // Read once, before ShowPanel first moves the button, so closeY_ holds the layout position.
    if (panel->objCloseBtn->IsUI()) panel->closeY_ = panel->objCloseBtn->Rect().anchoredPosition.y;
    panel->close_ = close->onClick.Connect([panel] { panel->ClosePanel(); });
    return panel;
}

LoadingAdPanel* LoadingAdPanel::ForScreen(Node& sceneRoot, Prefabs* prefabs) {
    std::vector<LoadingAdPanel*> found;
    sceneRoot.GetInChildren<LoadingAdPanel>(found);
    // A panel already marked for destruction can still be found here; returning it would hand out
    // a pointer about to go stale.
    for (LoadingAdPanel* panel : found)
        if (!panel->GetNode().PendingDestroy()) return panel;
    if (!prefabs) {
        Log::Warn("ads", "no loading panel on ", sceneRoot.Name(), " and no prefabs to build one");
        return nullptr;
    }
    Node* root = prefabs->Instantiate(kPrefab, &sceneRoot);
    if (!root) return nullptr;
    LoadingAdPanel* panel = Attach(*root);
    // A prefab that fails to bind is removed, or each later call would add another unusable copy.
    if (!panel) root->GetRuntime().Destroy(root);
    return panel;
}

void LoadingAdPanel::ShowPanel() {
    GetNode().SetActive(true);
    if (objCloseBtn) objCloseBtn->SetActive(false);
    // The close button (top right) sits below the notch.
    if (objCloseBtn && objCloseBtn->IsUI()) {
        UIRect& rect = objCloseBtn->Rect();
        // Starts from the layout value so shifts don't add up: with closeY_ -40 and an overlap of
        // 30, every showing gives -70.
        rect.anchoredPosition.y = closeY_;
        rect.anchoredPosition.y -= GetRuntime().GetDevice().NotchOverlap(objCloseBtn->ScreenRect().y, kNotchGap);
    }
    StopAllRoutines();
    StartRoutine(ShowCloseButton());
}

Routine LoadingAdPanel::ShowCloseButton() {
    co_await Wait(kCloseButtonDelay);
    if (objCloseBtn) objCloseBtn->SetActive(true);
}

void LoadingAdPanel::ClosePanel() {
    StopAllRoutines();
    GetNode().SetActive(false);
}

bool LoadingAdPanel::IsShown() const { return GetNode().ActiveInHierarchy(); }

}  // namespace vestara
