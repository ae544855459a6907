/*
 * Binds a prefab's parts to a controller whose Start connects the button to a coroutine; the tap
 * handler and the coroutine share moving_, so one slide runs at a time.
 */
#include "app/DemoController.h"

#include "app/App.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Tween.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"

namespace vestara {

namespace {

constexpr const char* kTag = "demo";

}  // namespace

DemoController* DemoController::Build(App& app, Node& root) {
    Node* demo = app.GetPrefabs().Instantiate("demo", &root);
    if (!demo) return nullptr;  // already logged
    PrefabBinder bind(*demo, "DemoController");
    Node* box = bind.Node("box");
    Button* start = bind.Get<Button>("startBtn");
    UIText* status = bind.Get<UIText>("status");
    // Checked before the controller is added, so a failed binding attaches none.
    if (!bind.Ok()) return nullptr;
    auto* c = demo->Add<DemoController>();
    c->box = box;
    c->startBtn = start;
    c->status = status;
    return c;
}

void DemoController::Start() {
    if (!box || !startBtn || !status) {
        Log::Error(kTag, "demo screen is missing box, startBtn or status");
        return;
    }
    startClicked_ = startBtn->onClick.Connect([this] {
        if (moving_) return;
        // Set before the routine starts and cleared at its end, about one second later; taps in
        // between are dropped.
        moving_ = true;
        StartRoutine(MoveBox());
    });
}

Routine DemoController::MoveBox() {
    co_await Wait(kMoveDelay);
    co_await AnchorMoveX(box, kMovedX, kMoveDuration);
    status->SetText("moved");
    moving_ = false;
}

}  // namespace vestara
