// The ad network kept on the device. It starts a short while after Init, offers one rewarded ad
// unit whose loads take a set latency and fill or not (the driver's "ads on|off"), and shows its
// own full-screen rewarded ad: the prefab "services/ad_rewarded" (a card for a fictional sponsor, a
// countdown, then a close button) over everything. The reward is granted only when the countdown
// has run out; closing early (the skip button or back) grants nothing. While the ad is on screen
// the game time stands still when the pause option is on; the countdown runs on the steady clock.
// Each shown ad adds one impression with a simulated revenue to the impression feed.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Lifetime.h"
#include "services/AdNetworkService.h"
#include "services/DelayedCalls.h"

namespace vestara {

class Node;
class Prefabs;
class Runtime;
class Settings;

struct LocalAdNetworkOptions {
    double startDelay = 0.5;       // game seconds from Init to started
    double loadLatency = 1.0;      // game seconds from a load to its answer
    bool fill = true;              // loads succeed
    double countdownSeconds = 5;   // steady seconds before the reward
    double revenue = 0.0004;       // USD per impression
    std::string networkName = "house_ads";
    std::string adUnitName = "Rewarded Video";

    // Reads "ad_load_latency", "ad_fill", "ad_countdown" and "ad_impression_revenue" when set
    // (bad values keep the defaults, logged).
    static LocalAdNetworkOptions FromSettings(const Settings& settings);
};

class LocalAdNetwork : public AdNetworkService {
public:
    static constexpr const char* kScreenPrefab = "services/ad_rewarded";
    static constexpr int kNoFill = 509;
    static constexpr int kShowFailed = 1022;

    // prefabs builds the ad screen (null: every show fails to display).
    LocalAdNetwork(Runtime& runtime, Prefabs* prefabs, LocalAdNetworkOptions options = {});
    ~LocalAdNetwork() override;

    void Init(const std::string& appKey, std::function<void()> onInitSuccess) override;
    bool IsStarted() const override { return started_; }
    void ValidateIntegration() override;
    void SetPauseGame(bool pause) override { pauseGame_ = pause; }
    RewardedAdUnit* CreateRewardedAd(const std::string& adUnitId) override;
    void SetImpressionListener(std::function<void(const ImpressionData&)> listener) override;
    bool IsShowing() const override { return screen_ != nullptr; }

    // Fill of later loads (a load in flight answers with the fill at its answer).
    void SetFill(bool fill) { options_.fill = fill; }
    bool Fill() const { return options_.fill; }
    bool IsReady() const;
    bool IsLoading() const;
    // The ad screen on show (null when none).
    Node* Screen() const { return screen_; }
    const LocalAdNetworkOptions& Options() const { return options_; }

private:
    class Unit;
    friend class Unit;
    void Show(const std::string& placement);
    void CountdownDone();
    void CloseScreen(bool early);
    AdInfo Info(const std::string& placement) const;

    Runtime& runtime_;
    Prefabs* prefabs_;
    LocalAdNetworkOptions options_;
    DelayedCalls calls_;
    bool initCalled_ = false;
    bool started_ = false;
    bool pauseGame_ = false;
    bool pausedByUs_ = false;
    std::unique_ptr<Unit> unit_;
    std::function<void(const ImpressionData&)> impressions_;
    Node* screen_ = nullptr;
    std::string showingPlacement_;
    bool rewarded_ = false;
    Lifetime lifetime_;
};

}  // namespace vestara
