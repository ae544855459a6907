// A scriptable ad network for tests: nothing happens on its own. A test completes the start,
// answers loads, and fires any callback of the rewarded unit in any order, any number of times
// (or never), and feeds impressions.
#pragma once

#include <string>
#include <vector>

#include "services/AdNetworkService.h"

namespace vestara {

class FakeRewardedAd : public RewardedAdUnit {
public:
    std::string unitId;
    int loads = 0;
    bool ready = false;
    std::vector<std::string> shows;  // placement names, in order

    void LoadAd() override { ++loads; }
    bool IsAdReady() const override { return ready; }
    void ShowAd(const std::string& placementName) override {
        shows.push_back(placementName);
        ready = false;
    }

    // Fire a callback as the network would.
    void Loaded(const AdInfo& info = {}) {
        ready = true;
        if (onAdLoaded) onAdLoaded(info);
    }
    void LoadFailed(const AdError& error = {509, "No fill"}) {
        if (onAdLoadFailed) onAdLoadFailed(error);
    }
    void Displayed(const AdInfo& info = {}) {
        if (onAdDisplayed) onAdDisplayed(info);
    }
    void DisplayFailed(const AdInfo& info = {}, const AdError& error = {1022, "show failed"}) {
        if (onAdDisplayFailed) onAdDisplayFailed(info, error);
    }
    void Clicked(const AdInfo& info = {}) {
        if (onAdClicked) onAdClicked(info);
    }
    void Closed(const AdInfo& info = {}) {
        if (onAdClosed) onAdClosed(info);
    }
    void Rewarded(const AdInfo& info = {}) {
        if (onAdRewarded) onAdRewarded(info);
    }
};

class FakeAdNetwork : public AdNetworkService {
public:
    std::string appKey;
    int inits = 0;
    int validations = 0;
    bool started = false;
    bool pauseGame = false;
    bool showing = false;
    FakeRewardedAd unit;
    std::function<void()> initSuccess;
    std::function<void(const ImpressionData&)> impressions;

    void Init(const std::string& key, std::function<void()> onInitSuccess) override {
        ++inits;
        appKey = key;
        initSuccess = std::move(onInitSuccess);
    }
    bool IsStarted() const override { return started; }
    void ValidateIntegration() override { ++validations; }
    void SetPauseGame(bool pause) override { pauseGame = pause; }
    RewardedAdUnit* CreateRewardedAd(const std::string& adUnitId) override {
        if (!started) return nullptr;
        unit.unitId = adUnitId;
        return &unit;
    }
    void SetImpressionListener(std::function<void(const ImpressionData&)> listener) override {
        impressions = std::move(listener);
    }
    bool IsShowing() const override { return showing; }

    // The start succeeds now.
    void SucceedInit() {
        started = true;
        if (initSuccess) initSuccess();
    }
    void Impression(const ImpressionData& data) {
        if (impressions) impressions(data);
    }
};

}  // namespace vestara
