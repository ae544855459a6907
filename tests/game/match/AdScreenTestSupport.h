// The real dress-up screen (ScreenWorld) with attribution and a scriptable ad network beside it,
// for the tests of what the screen does with rewarded ads: the tutorial done, every category
// open, hiring offered, the intro over and the task popup closed, the ad controller started and
// one rewarded ad loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/ads/IronsourceController.h"
#include "game/attribution/AdjustManager.h"
#include "game/config/ShopRecords.h"
#include "game/match/ScreenTestSupport.h"
#include "services/FakeAdNetwork.h"
#include "services/FakeAttribution.h"

namespace vestara::testing {

class AdScreenWorld {
public:
    static constexpr double kIntro = 6;  // the match intro, after which the lists are shown

    // beforeScene may change the task's remote values before the screen is built.
    explicit AdScreenWorld(const std::function<void(ScreenWorld&)>& beforeScene = {}) {
        w.TutorialDone(true);
        w.Trophies(50);  // every category and item open
        w.Open(2381, [this, &beforeScene] {
            w.remote->is_adjust_event = 1;
            w.remote->enable_rent_item_by_reward = 1;
            if (beforeScene) beforeScene(w);
        });
        services.attribution = &attribution;
        services.adNetwork = &network;
        Kept("AdjustManager")->Add<AdjustManager>(services, &w.settings);
        ads = Kept("IronsourceController")->Add<IronsourceController>(services, &w.settings, &w.prefabs);
        w.Run(kIntro);
        w.CloseTaskPopup();
        ads->StartInit();
        w.Run(1.1);
        network.SucceedInit();
        network.unit.Loaded();
    }

    Node* Kept(const char* name) {
        Node* node = w.runtime.CreateNode(name);
        w.runtime.KeepAlive(node);
        return node;
    }

    // The free offers configured (remote "package_detail") and the balances held.
    void FreeOffers(std::vector<ShopData> freeData, int32_t cash, int32_t gems) {
        w.remote->packageDetail = PackageDetail{std::move(freeData)};
        w.profile->softCurrencyChanged(cash);
        w.profile->hardCurrencyChanged(gems);
    }
    // The stored balances.
    int32_t Cash() const { return w.prefs->GetInt(PrefKeys::kCurCash); }
    int32_t Gems() const { return w.prefs->GetInt(PrefKeys::kCurGem); }
    // The placements of the watch-ad offers put in front of the player, in order.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> placements;
        for (const auto& e : w.Events("ad_reward_prompt")) placements.push_back(ScreenWorld::Param(e, "placement"));
        return placements;
    }

    // The ad on screen watched to its end: displayed, rewarded, closed; then the closing runs.
    void WatchToTheEnd() {
        network.unit.Displayed();
        network.unit.Rewarded();
        network.unit.Closed();
        w.Run(0.1);
    }
    // The ad on screen closed before its reward; the late-reward wait runs out.
    void CloseBeforeTheReward() {
        network.unit.Displayed();
        network.unit.Closed();
        w.Run(IronsourceController::kLateRewardGrace + 0.5);
    }

    // The services outlive the screen (and the ad controller in it).
    FakeAttribution attribution;
    FakeAdNetwork network;
    Services services;
    ScreenWorld w;
    IronsourceController* ads = nullptr;
};

}  // namespace vestara::testing
