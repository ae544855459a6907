// Driver command on rewarded ads: the state of the local ad network and the ad controller,
// switching the network's fill, and showing an ad as a feature would (counting its outcomes).
#include <memory>

#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Audio.h"
#include "engine/Runtime.h"
#include "game/ads/IronsourceController.h"
#include "services/LocalAdNetwork.h"

namespace vestara {

using namespace driver;

namespace {

// Outcomes of the ads shown with "ads show".
struct AdOutcomes {
    int rewards = 0;
    int endedWithoutReward = 0;
};

json AdState(Driver& d, const AdOutcomes& outcomes) {
    const IronsourceController* ads = IronsourceController::instance;
    const LocalAdNetwork* network = d.adNetwork;
    Runtime& runtime = d.GetRuntime();
    return json{{"ok", true},
                {"started", network ? network->IsStarted() : ads && ads->rewardedAd != nullptr},
                {"ready", ads && ads->RewardedVideoAvailable()},
                {"showing", network && network->IsShowing()},
                {"loading", network && network->IsLoading()},
                {"fill", network ? network->Fill() : false},
                {"rewards", outcomes.rewards},
                {"ended_without_reward", outcomes.endedWithoutReward},
                {"music", Number(runtime.GetAudio().MusicVolume())},
                {"paused", runtime.GetClock().Paused()},
                {"time", Seconds(d.GameTime())}};
}

// "ads show STATE PLACEMENT": the enumeration names of the ad state and the analytics placement.
json Show(Driver& d, const std::shared_ptr<AdOutcomes>& outcomes, std::string_view rest) {
    std::string_view stateText = NextWord(rest);
    std::string_view placementText = Trim(rest);
    auto state = RewardedStateFromName(stateText);
    auto placement = RewardedPlacementNameFromText(placementText);
    if (!state || !placement)
        return Fail("ads show needs STATE PLACEMENT (names such as X_Cash XCash), not '" + std::string(stateText) + " " +
                    std::string(placementText) + "'");
    IronsourceController* ads = IronsourceController::instance;
    if (!ads) return Fail("no ad controller in this run");
    bool available = ads->RewardedVideoAvailable();
    ads->ShowRewardedAd(
        *state, *placement, *ads, [outcomes] { ++outcomes->rewards; }, [outcomes] { ++outcomes->endedWithoutReward; });
    d.RunFrames(1);
    json answer = AdState(d, *outcomes);
    answer["shown"] = available;
    return answer;
}

json Ads(Driver& d, const std::shared_ptr<AdOutcomes>& outcomes, std::string_view rest) {
    std::string_view sub = NextWord(rest);
    if (sub == "on" || sub == "off") {
        if (!Trim(rest).empty()) return Fail("ads on|off takes nothing more");
        if (!d.adNetwork) return Fail("no local ad network in this run");
        d.adNetwork->SetFill(sub == "on");
        // A controller waiting on a failed load tries again at its next retry.
    } else if (sub == "show") {
        return Show(d, outcomes, rest);
    } else if (!sub.empty()) {
        return Fail("unknown ads command '" + std::string(sub) + "' (ads, ads on|off, ads show STATE PLACEMENT)");
    }
    return AdState(d, *outcomes);
}

}  // namespace

void AddAdCommands(DriverCommands& table) {
    auto outcomes = std::make_shared<AdOutcomes>();
    table.Add("ads", {"ads", "ads on|off", "ads show STATE PLACEMENT"},
              [outcomes](Driver& d, std::string_view rest) { return Ads(d, outcomes, rest); });
}

}  // namespace vestara
