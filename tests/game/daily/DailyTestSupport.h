// The real home screen (MenuWorld) with the daily features, a scriptable ad network with one ad
// loaded, the tutorial done and balances to watch, for the daily features' tests. The server time
// is set by the test (or left unknown).
#pragma once

#include <cstdint>
#include <optional>

#include "game/ads/IronsourceController.h"
#include "game/attribution/AdjustManager.h"
#include "game/menu/MenuTestSupport.h"
#include "services/FakeAdNetwork.h"
#include "services/FakeAttribution.h"

namespace vestara::testing {

class DailyWorld {
public:
    // 2024-01-02 10:00:00 UTC, a day inside the shipped sale.
    static constexpr int64_t kServerNow = 1704189600;

    explicit DailyWorld(std::optional<int64_t> serverTime = kServerNow) {
        w.Boot();
        services.attribution = &attribution;
        services.adNetwork = &network;
        Kept("AdjustManager")->Add<AdjustManager>(services, &w.settings);
        ads = Kept("IronsourceController")->Add<IronsourceController>(services, &w.settings, &w.prefabs);
        ads->StartInit();
        w.Run(1.1);
        network.SucceedInit();
        network.unit.Loaded();
        w.TutorialDone();
        if (serverTime) w.ServerTime(*serverTime);
    }

    Node* Kept(const char* name) {
        Node* node = w.runtime.CreateNode(name);
        w.runtime.KeepAlive(node);
        return node;
    }
    void OpenMenu() { w.OpenMenu(); }
    int32_t Cash() const { return w.prefs->GetInt(PrefKeys::kCurCash); }
    int32_t Gems() const { return w.prefs->GetInt(PrefKeys::kCurGem); }
    void WatchToTheEnd() {
        network.unit.Displayed();
        network.unit.Rewarded();
        network.unit.Closed();
        w.Run(0.1);
    }
    void CloseBeforeTheReward() {
        network.unit.Displayed();
        network.unit.Closed();
        w.Run(IronsourceController::kLateRewardGrace + 0.5);
    }

    FakeAttribution attribution;
    FakeAdNetwork network;
    Services services;
    MenuWorld w;
    IronsourceController* ads = nullptr;
};

}  // namespace vestara::testing
