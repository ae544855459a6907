// The ad-mediation network: started once with the app key, then one rewarded ad unit that loads,
// reports ready and shows under a placement name, with callbacks for every step of an ad's life,
// and an impression feed that carries each impression's revenue. Callbacks arrive on the game
// thread at the completion step. A start failure has no callback: the start just never succeeds.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vestara {

// What the network says about the ad a callback is about.
struct AdInfo {
    std::string adUnit = "rewarded_video";  // the ad's format
    std::string adNetwork;                  // the network that served it
    std::string adUnitName;                 // the mediation ad unit's name
    std::string placement;
    std::optional<double> revenue;          // USD, when the network reports one
};

struct AdError {
    int code = 0;
    std::string message;
};

// One impression of the revenue feed.
struct ImpressionData {
    std::string adNetwork;
    std::string mediationAdUnitName;
    std::string adFormat = "rewarded_video";
    std::string placement;
    std::string country;
    std::optional<double> revenue;  // USD; a record without one is not counted
};

// The rewarded ad object. Its handlers may be replaced at any time; unset ones are skipped.
class RewardedAdUnit {
public:
    virtual ~RewardedAdUnit() = default;
    virtual void LoadAd() = 0;
    virtual bool IsAdReady() const = 0;
    virtual void ShowAd(const std::string& placementName) = 0;

    std::function<void(const AdInfo&)> onAdLoaded;
    std::function<void(const AdError&)> onAdLoadFailed;
    std::function<void(const AdInfo&)> onAdDisplayed;
    std::function<void(const AdInfo&, const AdError&)> onAdDisplayFailed;
    std::function<void(const AdInfo&)> onAdClicked;
    std::function<void(const AdInfo&)> onAdClosed;
    std::function<void(const AdInfo&)> onAdRewarded;
};

class AdNetworkService {
public:
    virtual ~AdNetworkService() = default;
    // Starts the network; onInitSuccess runs once when it has started.
    virtual void Init(const std::string& appKey, std::function<void()> onInitSuccess) = 0;
    virtual bool IsStarted() const = 0;
    // Diagnostic output only.
    virtual void ValidateIntegration() = 0;
    // Whether game time stands still while a full-screen ad is on screen.
    virtual void SetPauseGame(bool pause) = 0;
    // The rewarded ad object for a unit id (null before the start succeeded). Owned by the
    // service; it lives as long as the service.
    virtual RewardedAdUnit* CreateRewardedAd(const std::string& adUnitId) = 0;
    // Every impression with its revenue (one listener; a new one replaces the old).
    virtual void SetImpressionListener(std::function<void(const ImpressionData&)> listener) = 0;
    // A full-screen ad is on screen now.
    virtual bool IsShowing() const = 0;
};

}  // namespace vestara
