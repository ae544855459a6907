// A home screen stand-in for the tutorial tests: a canvas root "home" with entries (buttons at
// chosen places) to point at, the shipped pack's prefabs and sprites, the remote values and
// server time holders (idle, so they fetch nothing), the home controller and an analytics channel
// that records, on an in-memory preference store.
#pragma once

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "game/menu/MainMenuController.h"
#include "game/online/WorldTime.h"
#include "io/Assets.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "services/ServiceTestSupport.h"

namespace vestara::testing {

class HomeWorld {
public:
    static constexpr double kFrame = 1.0 / 60;

    HomeWorld()
        : assets(VESTARA_CONTENT), settings(Settings::FromJsonText("{}")), prefs(Prefs::Open(":memory:")), sprites(&assets) {
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.sprites = &sprites;
        remote = Idle("FirebaseController")->Add<FirebaseController>(Services{}, settings);
        time = Idle("WorldTime")->Add<WorldTime>();
        Idle("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
        home = runtime.CreateNode("home");
        home->Rect().anchorMin = {0, 0};
        home->Rect().anchorMax = {1, 1};
        home->Rect().sizeDelta = {0, 0};
        home->Add<Canvas>();
        MainMenuController::Attach(*home);
    }

    // A node whose components never start.
    Node* Idle(const char* name) {
        Node* node = runtime.CreateNode(name);
        node->SetActive(false);
        return node;
    }
    // A tappable entry centred at the design point (top-left origin), under parent (the home root).
    Node* Entry(const std::string& name, Vec2 centre, Node* parent = nullptr) {
        Node* node = (parent ? parent : home)->CreateChild(name);
        UIRect& r = node->Rect();
        r.anchorMin = r.anchorMax = {0, 1};
        r.anchoredPosition = {centre.x, -centre.y};
        r.sizeDelta = {120, 90};
        node->Add<UIImage>()->raycastTarget = true;
        node->Add<Button>();
        return node;
    }
    // A full-screen card over everything made so far (a popup).
    Node* Cover() {
        Node* node = home->CreateChild("popup");
        node->Rect().anchorMin = {0, 0};
        node->Rect().anchorMax = {1, 1};
        node->Rect().sizeDelta = {0, 0};
        node->Add<UIImage>()->raycastTarget = true;
        return node;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) runtime.Tick(kFrame);
    }

    Assets assets;
    Settings settings;
    FakeAnalytics analytics;
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
    SpriteLibrary sprites;
    FirebaseController* remote = nullptr;
    WorldTime* time = nullptr;
    Node* home = nullptr;
};

}  // namespace vestara::testing
