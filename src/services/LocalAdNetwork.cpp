/*
 * Takes a rewarded ad from load to close. Init arms a delayed start, after which CreateRewardedAd
 * hands out the single Unit; its LoadAd makes an ad ready after the load latency, and its ShowAd
 * goes through Show, which builds the screen and connects it back to CountdownDone and
 * CloseScreen. The unit's flags and screen_ gate each step: a load is dropped while an ad is
 * loading, ready or on screen. Outcomes of a show are posted to the runtime, and each posted step
 * checks the lifetime token before it touches the network.
 */
#include "services/LocalAdNetwork.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "io/Settings.h"
#include "services/LocalAdScreen.h"

namespace vestara {

namespace {
constexpr const char* kTag = "ads";

// Both ends of the range count as valid: "0" and "600" are taken, while "-1", "601" and text that
// does not parse leave the field as it was.
void ReadSeconds(const Settings& settings, const char* key, double& field) {
    if (!settings.Has(key)) return;
    auto v = text::ParseDouble(settings.Get(key));
    // The finite test has to be there for NaN, which would pass both range comparisons.
    if (!v || !std::isfinite(*v) || *v < 0 || *v > 600) {
        Log::Warn(kTag, "setting ", key, " '", settings.Get(key), "' is not a number of seconds; keeping ", field);
        return;
    }
    field = *v;
}
}  // namespace

LocalAdNetworkOptions LocalAdNetworkOptions::FromSettings(const Settings& settings) {
    LocalAdNetworkOptions options;
    ReadSeconds(settings, "ad_load_latency", options.loadLatency);
    ReadSeconds(settings, "ad_countdown", options.countdownSeconds);
    // Only these four exact spellings are understood. Anything else, such as "yes", leaves fill at
    // its default of true.
    if (settings.Has("ad_fill")) {
        std::string fill = settings.Get("ad_fill");
        if (fill == "1" || fill == "true") {
            options.fill = true;
        } else if (fill == "0" || fill == "false") {
            options.fill = false;
        } else {
            Log::Warn(kTag, "setting ad_fill '", fill, "' is not 1 or 0; ads fill");
        }
    }
    if (settings.Has("ad_impression_revenue")) {
        auto v = text::ParseDouble(settings.Get("ad_impression_revenue"));
        // The upper end is exclusive here: 0 is accepted and 100 is refused.
        if (v && std::isfinite(*v) && *v >= 0 && *v < 100) {
            options.revenue = *v;
        } else {
            Log::Warn(kTag, "setting ad_impression_revenue is not a small revenue; keeping ", options.revenue);
        }
    }
    return options;
}

// The one rewarded ad unit.
class LocalAdNetwork::Unit : public RewardedAdUnit {
public:
    Unit(LocalAdNetwork& network, std::string id) : network_(network), id_(std::move(id)) {}

    // A dropped call gets no callback of its own; the caller hears only the answer to the load
    // already under way.
    void LoadAd() override {
        if (loading_ || ready_ || network_.screen_) return;
        loading_ = true;
        network_.calls_.After(network_.options_.loadLatency, [this] {
            // Cleared before the callbacks run, so a handler for the failed load can call LoadAd
            // again at once.
            loading_ = false;
            if (!network_.options_.fill) {
                Log::Debug(kTag, "no fill");  // the ad controller logs the failed load
                if (onAdLoadFailed) onAdLoadFailed({kNoFill, "No ads to show"});
                return;
            }
            ready_ = true;
            // The placement is still unknown at load time, so it is left empty; Show fills it in
            // for the later reports.
            if (onAdLoaded) onAdLoaded(network_.Info(""));
        });
    }
    bool IsAdReady() const override { return ready_; }
    void ShowAd(const std::string& placementName) override { network_.Show(placementName); }

    bool loading_ = false;
    bool ready_ = false;

private:
    LocalAdNetwork& network_;
    std::string id_;
};

LocalAdNetwork::LocalAdNetwork(Runtime& runtime, Prefabs* prefabs, LocalAdNetworkOptions options)
    : runtime_(runtime), prefabs_(prefabs), options_(std::move(options)), calls_(&runtime) {}

// Resumes the game clock if the network goes away during an ad, but only when the pause was its
// own.
LocalAdNetwork::~LocalAdNetwork() {
    if (pausedByUs_) runtime_.GetClock().SetPaused(false);
}

void LocalAdNetwork::Init(const std::string& appKey, std::function<void()> onInitSuccess) {
    if (initCalled_) {
        Log::Warn(kTag, "the ad network was started twice; the second start is ignored");
        return;
    }
    // Set now and not when the start completes, so a second Init during the start delay is turned
    // away too.
    initCalled_ = true;
    // The key itself is never logged.
    Log::Info(kTag, "starting the ad network", appKey.empty() ? " without an app key" : "");
    calls_.After(options_.startDelay, [this, done = std::move(onInitSuccess)] {
        // Must come before the callback, since CreateRewardedAd returns null until it is set and
        // the callback may ask for the unit straight away.
        started_ = true;
        Log::Info(kTag, "ad network started");
        if (done) done();
    });
}

void LocalAdNetwork::ValidateIntegration() {
    Log::Info(kTag, "integration: local network, rewarded unit ", unit_ ? "made" : "not made", ", fill ",
              options_.fill ? "on" : "off");
}

RewardedAdUnit* LocalAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
    if (!started_) {
        Log::Warn(kTag, "a rewarded ad unit was asked for before the network started");
        return nullptr;
    }
    // Later calls return this same unit whatever id they pass. The network owns it and callers
    // only borrow the pointer.
    if (!unit_) unit_ = std::make_unique<Unit>(*this, adUnitId);
    return unit_.get();
}

void LocalAdNetwork::SetImpressionListener(std::function<void(const ImpressionData&)> listener) {
    impressions_ = std::move(listener);
}

bool LocalAdNetwork::IsReady() const { return unit_ && unit_->ready_; }
bool LocalAdNetwork::IsLoading() const { return unit_ && unit_->loading_; }

AdInfo LocalAdNetwork::Info(const std::string& placement) const {
    AdInfo info;
    info.adNetwork = options_.networkName;
    info.adUnitName = options_.adUnitName;
    info.placement = placement;
    info.revenue = options_.revenue;
    return info;
}

// Each failing check leaves before ready_ is cleared, so a loaded ad is not used up by a show that
// could not be displayed.
void LocalAdNetwork::Show(const std::string& placement) {
    auto fail = [this, placement](std::string why) {
        Log::Warn(kTag, "ad not shown: ", why);
        runtime_.Post([token = lifetime_.Token(), this, placement, why] {
            // The token comes first because the other test reads a member, which is valid only
            // while the network exists.
            if (token.expired() || !unit_) return;
            if (unit_->onAdDisplayFailed) unit_->onAdDisplayFailed(Info(placement), {kShowFailed, why});
        });
    };
    if (!unit_ || !unit_->ready_) return fail("no ad is ready");
    if (screen_) return fail("an ad is already on screen");
    if (!prefabs_) return fail("the ad screen cannot be built here");
    Node* screen = prefabs_->Instantiate(kScreenPrefab, nullptr);
    if (!screen) return fail("the ad screen could not be built");
    PrefabBinder bind(*screen, "LocalAdNetwork");
    Node* card = bind.Node("adCard");
    auto* countdown = bind.Get<UIText>("adCountdown");
    auto* closeBtn = bind.Get<Button>("adCloseBtn");
    auto* skipBtn = bind.Get<Button>("adSkipBtn");
    // One test covers all four lookups above. The incomplete screen is destroyed here because
    // screen_ does not hold it yet and CloseScreen could not reach it.
    if (!bind.Ok()) {
        runtime_.Destroy(screen);
        return fail("the ad screen lacks its parts");
    }
    // From here on the show goes ahead and the loaded ad is spent; another one needs a new LoadAd
    // after the close.
    unit_->ready_ = false;
    runtime_.KeepAlive(screen);
    screen_ = screen;
    showingPlacement_ = placement;
    rewarded_ = false;
    // The view's fields and callbacks are filled in before Begin, which reads them to connect the
    // buttons and write the first countdown text.
    auto* view = screen->Add<LocalAdScreen>();
    view->countdownSeconds = options_.countdownSeconds;
    view->card = card;
    view->countdown = countdown;
    view->closeBtn = closeBtn;
    view->skipBtn = skipBtn;
    view->onCountdownDone = [this] { CountdownDone(); };
    view->onClose = [this](bool early) { CloseScreen(early); };
    view->Begin();
    // A clock that was already paused is left alone and not marked as ours; otherwise closing the
    // ad would resume a game that something else had paused.
    if (pauseGame_ && !runtime_.GetClock().Paused()) {
        runtime_.GetClock().SetPaused(true);
        pausedByUs_ = true;
    }
    Log::Info(kTag, "showing a rewarded ad at ", placement);
    runtime_.Post([token = lifetime_.Token(), this, placement] {
        if (token.expired() || !unit_) return;
        if (unit_->onAdDisplayed) unit_->onAdDisplayed(Info(placement));
        if (impressions_) {
            ImpressionData data;
            data.adNetwork = options_.networkName;
            data.mediationAdUnitName = options_.adUnitName;
            data.placement = placement;
            data.revenue = options_.revenue;
            impressions_(data);
        }
    });
}

// Runs once per ad, when the countdown ends and the screen is still open, so the reward is posted
// ahead of the report of the close.
void LocalAdNetwork::CountdownDone() {
    rewarded_ = true;
    runtime_.Post([token = lifetime_.Token(), this, placement = showingPlacement_] {
        if (token.expired() || !unit_) return;
        if (unit_->onAdRewarded) unit_->onAdRewarded(Info(placement));
    });
}

void LocalAdNetwork::CloseScreen(bool early) {
    if (!screen_) return;
    runtime_.Destroy(screen_);
    // Cleared before the close is reported, because LoadAd refuses while it is set and a close
    // handler may want to load the next ad.
    screen_ = nullptr;
    if (pausedByUs_) {
        runtime_.GetClock().SetPaused(false);
        pausedByUs_ = false;
    }
    Log::Info(kTag, early ? "ad closed before its end: no reward" : "ad closed");
    runtime_.Post([token = lifetime_.Token(), this, placement = showingPlacement_] {
        if (token.expired() || !unit_) return;
        if (unit_->onAdClosed) unit_->onAdClosed(Info(placement));
    });
}

}  // namespace vestara
