// The single owner of rewarded video ads. Starts the ad network, keeps one rewarded ad loaded
// (failed loads retry after 2, 4, 8 ... 64 s), shows it for a named placement with the loading
// panel of the current screen under it and the music down, hands the reward back to the feature
// that asked, and reports every step of an ad's life to analytics and attribution, impression
// revenue included ("TroasCache" gathers small revenues until they reach value_exceeds).
// One object for the run, kept across scene changes; a later copy removes itself.
//
// The pending reward callback can be bound to the asking object's lifetime: a reward arriving
// after that object is gone runs nothing. The same call can ask to hear when the ad ended without
// a reward (no ad ready, display failed, closed before the reward), so the feature can give its
// buttons back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"
#include "game/ads/RewardedPlacementName.h"
#include "game/ads/RewardedState.h"
#include "game/analytics/TrackingParameter.h"
#include "services/AdNetworkService.h"
#include "services/Services.h"

namespace vestara {

class Prefabs;
class Settings;
class TrackingParameter;

class IronsourceController : public Behaviour, public Singleton<IronsourceController> {
public:
    static constexpr const char* kAdsKey = "ADS_KEY";
    static constexpr const char* kTroasCache = "TroasCache";
    static constexpr const char* kD0AdReward = "d0_ad_reward";
    static constexpr const char* kAdPlatform = "ironSource";
    static constexpr const char* kRewardedFormat = "rewarded_video";
    // The mediation network's name as the attribution services know it.
    static constexpr const char* kMediationNetwork = "ironsource";
    static constexpr int kMaxRetryExponent = 6;
    // After a close without a reward, a late reward is waited for this long (game time) before
    // the feature hears that the ad ended without one.
    static constexpr float kLateRewardGrace = 1.f;

    // services.adNetwork may be null (ads stay unavailable); settings give the built-in app key
    // ("ad_app_key") and the rewarded unit id ("ad_rewarded_unit_id"); prefabs build the loading
    // panel where a screen has none.
    IronsourceController(const Services& services, const Settings* settings, Prefabs* prefabs);

    // Raised every time a rewarded ad finishes loading.
    static Signal<> OnRewardLoaded;

    RewardedAdUnit* rewardedAd = nullptr;
    int retryRewardedAttempt = 0;
    double lastRewardedLoadTime = 0;  // device clock, seconds
    double lastRewardedShowTime = 0;
    bool isReceiveReward = false;
    RewardedState rewardedState = RewardedState::Normal_Hire_Item;
    RewardedPlacementName rewardedPlacementName = RewardedPlacementName::HireItem;
    std::function<void()> OnUserRewarded;

    void StartInit();
    bool RewardedVideoAvailable() const;
    void ShowRewardedAd(RewardedState placement, RewardedPlacementName adsPlacementName,
                        std::function<void()> onUserRewarded);
    // The same, with the reward bound to owner's lifetime and the ended-without-reward report.
    void ShowRewardedAd(RewardedState placement, RewardedPlacementName adsPlacementName, const Component& owner,
                        std::function<void()> onUserRewarded, std::function<void()> onEndedWithoutReward);
    void LoadRewardedAd();
    static std::string GetRewardedPlacementName(RewardedPlacementName placement);
    // Seconds before the next load after the given number of consecutive failures.
    static float RetryDelay(int failures);

    // Topic placements and item placements (their analytics records carry the topic and the item).
    static bool IsTopicPlacement(RewardedPlacementName placement);
    static bool IsItemPlacement(RewardedPlacementName placement);

    // Whether the start-up sequence was begun in this launch.
    bool InitStarted() const { return initStarted_; }
    // The next retry is scheduled (its delay in seconds), or not.
    std::optional<float> PendingRetry() const { return pendingRetry_; }

    void Created() override;
    void Destroyed() override;

private:
    static std::vector<TrackingParameter> AdParams(const std::string& network, const std::string& unitName,
                                                   const std::string& format);
    Routine StartUp();
    void OnInitSuccess();
    void ImpressionSuccessEvent(const ImpressionData& data);
    void OnLoaded(const AdInfo& info);
    void OnLoadFailed(const AdError& error);
    void OnDisplayed(const AdInfo& info);
    void OnDisplayFailed(const AdInfo& info, const AdError& error);
    void OnClicked(const AdInfo& info);
    void OnClosed(const AdInfo& info);
    void OnRewarded(const AdInfo& info);
    void AfterAd();
    void EndedWithoutReward();
    void ShowPanel();
    void CloseLoadingAds();
    void AddTopicAndItem(std::vector<TrackingParameter>& params) const;
    double NowSeconds() const;
    void Log(const std::string& name, const std::vector<TrackingParameter>& params);

    Services services_;
    const Settings* settings_;
    Prefabs* prefabs_;
    bool initStarted_ = false;
    std::optional<float> pendingRetry_;
    // The pending reward's owner, when the call bound one.
    std::optional<LifetimeToken> rewardOwner_;
    std::function<void()> onEndedWithoutReward_;
    uint64_t showSerial_ = 0;
    Lifetime lifetime_;
};

}  // namespace vestara
