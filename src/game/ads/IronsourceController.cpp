/*
 * Runs rewarded ads from network start-up to pay-out and sends a record of the main steps to
 * analytics. StartInit launches a coroutine that initialises the network; the success callback
 * creates the ad object, attaches its events and asks for the first load. A show stores the
 * caller's reward callback and an optional no-reward callback, and the ad's later events decide
 * which of them runs. The placement kept from the show is read again when close, click and
 * impression records are built. Closing, or failing to display, asks for the next load.
 */
#include "game/ads/IronsourceController.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/ads/LoadingAdPanel.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/analytics/TrackingParameter.h"
#include "game/attribution/AdjustManager.h"
#include "game/attribution/AppsFlyerAdsTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/shell/GameManager.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/AnalyticsService.h"

namespace vestara {

namespace {
constexpr const char* kTag = "ads";
// Scene names compared with ActiveName: loading panels are closed in these two scenes only, and in
// GamePlay records carry the topic whatever the placement.
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kGamePlay = "GamePlay";
}  // namespace

// The parameters every ad record starts with.
std::vector<TrackingParameter> IronsourceController::AdParams(const std::string& network, const std::string& unitName,
                                                              const std::string& format) {
    return {TrackingParameter("ad_platform", kAdPlatform), TrackingParameter("ad_source", network),
            TrackingParameter("ad_unit_name", unitName), TrackingParameter("ad_format", format)};
}

Signal<> IronsourceController::OnRewardLoaded;

IronsourceController::IronsourceController(const Services& services, const Settings* settings, Prefabs* prefabs)
    : services_(services), settings_(settings), prefabs_(prefabs) {
    keepRoutinesWhenHidden = true;
}

void IronsourceController::Created() {
    // A refused duplicate destroys its whole node and returns before KeepAlive, so only the
    // instance that won the claim is kept alive.
    if (!ClaimInstance(this)) {
        vestara::Log::Info(kTag, "a second IronsourceController was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    GetRuntime().KeepAlive(&GetNode());
}

// The callbacks given to the network and to the ad object capture this and are bound through
// lifetime_, so it has to end together with the object.
void IronsourceController::Destroyed() { lifetime_.End(); }

// Gives the analytics name of a placement, which for some placements depends on the game mode:
// HireItem is "hire_item_normal" or "hire_item_event", and the text "null" in a mode that is
// neither. With no data loader the mode counts as Normal. The mode is read at the time of the
// call, so a record built after the ad uses the mode of that moment, not the one at the show.
std::string IronsourceController::GetRewardedPlacementName(RewardedPlacementName placement) {
    const LoadDataController* loader = LoadDataController::instance;
    GameMode mode = loader ? loader->gameMode : GameMode::Normal;
    bool normal = mode == GameMode::Normal, event = mode == GameMode::Event;
    auto byMode = [&](const char* n, const char* e) -> std::string { return normal ? n : event ? e : "null"; };
    switch (placement) {
        case RewardedPlacementName::HireItem: return byMode("hire_item_normal", "hire_item_event");
        case RewardedPlacementName::NotEnoughCashBuyItem:
            return byMode("not_enough_cash_buy_item_normal", "not_enough_cash_buy_item_event");
        case RewardedPlacementName::XCash: return byMode("normal_x3_cash", "event_x3_cash");
        case RewardedPlacementName::ChangeTopic: return "change_topic";
        case RewardedPlacementName::EventJoin: return "event_join";
        case RewardedPlacementName::EventPlay: return "event_play";
        case RewardedPlacementName::NotEnoughCashJoinEvent: return "not_enough_cash_join_event";
        case RewardedPlacementName::NotEnoughCashPlayEvent: return "not_enough_cash_play_event";
        case RewardedPlacementName::FreeCashAddCashGameplay:
            return byMode("free_cash_add_cash_normal", "free_cash_add_cash_event");
        case RewardedPlacementName::FreeCashAddGemGameplay:
            return byMode("free_cash_add_gem_normal", "free_cash_add_gem_event");
        case RewardedPlacementName::FreeCashNotEnoughGemBuyItem:
            return byMode("free_cash_not_enough_gem_buy_item_normal", "free_cash_not_enough_gem_buy_item_event");
        case RewardedPlacementName::FreeCashNotEnoughGemJoinEvent: return "free_cash_not_enough_gem_join_event";
        case RewardedPlacementName::Spin: return "spin";
        case RewardedPlacementName::FreeCashShopHome: return "free_cash_shop_home";
        case RewardedPlacementName::FreeCashAddCashHome: return "free_cash_add_cash_home";
        case RewardedPlacementName::FreeCashAddGemHome: return "free_cash_add_gem_home";
        case RewardedPlacementName::OpenGift: return byMode("normal_open_gift", "event_open_gift");
        case RewardedPlacementName::IncreaseGift: return byMode("normal_increase_gift", "event_increase_gift");
        case RewardedPlacementName::DailyNextReward: return "daily_next_reward";
        case RewardedPlacementName::X2DailyReward: return "x2_daily_reward";
        case RewardedPlacementName::SaleOff: return "sale_off";
        case RewardedPlacementName::UnlockAvatar: return "unlock_avatar";
    }
    // Reached by a value with no case above. There is no default label, so a compiler can warn
    // when a new enumerator is left out.
    return "null";
}

// Placements whose records carry the topic in whichever scene they are logged; AddTopicAndItem
// adds it for the others only in GamePlay.
bool IronsourceController::IsTopicPlacement(RewardedPlacementName p) {
    return p == RewardedPlacementName::ChangeTopic || p == RewardedPlacementName::EventJoin ||
           p == RewardedPlacementName::EventPlay || p == RewardedPlacementName::FreeCashNotEnoughGemJoinEvent;
}

// Placements about a particular item, whose records carry the current item id.
bool IronsourceController::IsItemPlacement(RewardedPlacementName p) {
    return p == RewardedPlacementName::HireItem || p == RewardedPlacementName::NotEnoughCashBuyItem ||
           p == RewardedPlacementName::FreeCashNotEnoughGemBuyItem;
}

// Doubles the wait with each failure in a row: 1 gives 2 s, 2 gives 4 s, 3 gives 8 s. The clamp
// stops the growth at kMaxRetryExponent, so a long offline spell does not stretch the wait without
// end.
float IronsourceController::RetryDelay(int failures) {
    return std::pow(2.f, static_cast<float>(std::clamp(failures, 0, kMaxRetryExponent)));
}

// Load and show stamps both come from here; records subtract two readings and multiply by 1000 for
// milliseconds, so 10.0 and 12.5 give 2500.
double IronsourceController::NowSeconds() const { return GetRuntime().GetClock().DeviceUtcSeconds(); }

// Inside this class the plain name Log means this method, which is why log lines are written with
// the vestara:: prefix.
void IronsourceController::Log(const std::string& name, const std::vector<TrackingParameter>& params) {
    if (LogTrackingEvent* channel = LogTrackingEvent::instance) {
        channel->LogEvent(name, params);
    } else {
        vestara::Log::Warn(kTag, "no analytics channel; ", name, " is not logged");
    }
}

// ---- start-up ------------------------------------------------------------------------------------

void IronsourceController::StartInit() {
    if (initStarted_) {
        vestara::Log::Warn(kTag, "the ad start-up runs once per launch; a second start is ignored");
        return;
    }
    // Set before the routine starts, so a second call during its opening wait is refused too.
    initStarted_ = true;
    StartRoutine(StartUp());
}

Routine IronsourceController::StartUp() {
    co_await Wait(1.f);
    AdNetworkService* network = services_.adNetwork;
    if (!network) {
        vestara::Log::Warn(kTag, "no ad network; rewarded ads stay unavailable");
        co_return;
    }
    std::string defaultKey = settings_ ? settings_->Get("ad_app_key") : std::string();
    Prefs* prefs = GetRuntime().prefs;
    // A stored key wins over the one from the settings; with neither preferences nor settings the
    // key is empty and Init is still called.
    std::string appKey = prefs && prefs->Has(kAdsKey) ? prefs->GetString(kAdsKey, defaultKey) : defaultKey;
    network->Init(appKey, lifetime_.Bind<>([this] { OnInitSuccess(); }));
    // This wait does not depend on the outcome of Init: the steps after it run a second later
    // whether or not OnInitSuccess has been called.
    co_await Wait(1.f);
    network->ValidateIntegration();
    network->SetPauseGame(true);
}

void IronsourceController::OnInitSuccess() {
    AdNetworkService* network = services_.adNetwork;
    if (!network) return;
    // Set before the ad object is created, so that the first ad's impression already finds a
    // listener.
    network->SetImpressionListener(lifetime_.Bind<const ImpressionData&>(
        [this](const ImpressionData& data) { ImpressionSuccessEvent(data); }));
    std::string unitId = settings_ ? settings_->Get("ad_rewarded_unit_id") : std::string();
    rewardedAd = network->CreateRewardedAd(unitId);
    if (!rewardedAd) {
        vestara::Log::Error(kTag, "the ad network made no rewarded ad object");
        return;
    }
    // All handlers are attached before the load at the end, since its answer could otherwise
    // arrive with nobody listening.
    rewardedAd->onAdLoaded = lifetime_.Bind<const AdInfo&>([this](const AdInfo& i) { OnLoaded(i); });
    rewardedAd->onAdLoadFailed = lifetime_.Bind<const AdError&>([this](const AdError& e) { OnLoadFailed(e); });
    rewardedAd->onAdDisplayed = lifetime_.Bind<const AdInfo&>([this](const AdInfo& i) { OnDisplayed(i); });
    rewardedAd->onAdDisplayFailed = lifetime_.Bind<const AdInfo&, const AdError&>(
        [this](const AdInfo& i, const AdError& e) { OnDisplayFailed(i, e); });
    rewardedAd->onAdClicked = lifetime_.Bind<const AdInfo&>([this](const AdInfo& i) { OnClicked(i); });
    rewardedAd->onAdClosed = lifetime_.Bind<const AdInfo&>([this](const AdInfo& i) { OnClosed(i); });
    rewardedAd->onAdRewarded = lifetime_.Bind<const AdInfo&>([this](const AdInfo& i) { OnRewarded(i); });
    LoadRewardedAd();
}

// ---- loading -------------------------------------------------------------------------------------

bool IronsourceController::RewardedVideoAvailable() const { return rewardedAd && rewardedAd->IsAdReady(); }

void IronsourceController::LoadRewardedAd() {
    // A ready ad is left alone, so the retry timer, a show without an ad and AfterAd can all call
    // this without checking first.
    if (!rewardedAd || rewardedAd->IsAdReady()) return;
    // Stamped before the request, because OnLoaded and OnLoadFailed subtract it to get load_time,
    // even if the answer comes from within LoadAd.
    lastRewardedLoadTime = NowSeconds();
    rewardedAd->LoadAd();
}

void IronsourceController::OnLoaded(const AdInfo& info) {
    // Ends the run of failures, so the next one waits 2 s again and gets an Info line again.
    retryRewardedAttempt = 0;
    OnRewardLoaded.Emit();
    Log("ad_request", {TrackingParameter("ad_format", info.adUnit), TrackingParameter("ad_platform", kAdPlatform),
                       TrackingParameter("ad_source", info.adNetwork),
                       TrackingParameter("ad_unit_name", info.adUnitName), TrackingParameter("is_load", int64_t(1)),
                       TrackingParameter("load_time", (NowSeconds() - lastRewardedLoadTime) * 1000.0)});
}

void IronsourceController::OnLoadFailed(const AdError& error) {
    // Counted before the delay is worked out, so the first failure gives 2 s and not 1 s.
    ++retryRewardedAttempt;
    float delay = RetryDelay(retryRewardedAttempt);
    // The first failure of a run of them is worth a line; the retries are debug lines.
    vestara::Log::At(retryRewardedAttempt == 1 ? LogLevel::Info : LogLevel::Debug, kTag, "rewarded load failed (",
                     error.code, " ", error.message, "); next try in ", delay, " s");
    // Holds the delay for as long as a retry is waiting; the timer clears it just before it loads.
    pendingRetry_ = delay;
    Invoke(delay, [this] {
        pendingRetry_.reset();
        LoadRewardedAd();
    });
    // A failure brings no AdInfo, so the format is the fixed rewarded one and the record has no
    // source or unit name.
    Log("ad_request", {TrackingParameter("ad_format", kRewardedFormat), TrackingParameter("ad_platform", kAdPlatform),
                       TrackingParameter("is_load", int64_t(0)),
                       TrackingParameter("load_time", (NowSeconds() - lastRewardedLoadTime) * 1000.0)});
}

// ---- showing -------------------------------------------------------------------------------------

void IronsourceController::ShowRewardedAd(RewardedState placement, RewardedPlacementName adsPlacementName,
                                          std::function<void()> onUserRewarded) {
    // A feature still waiting on an earlier ad (one that closed without its reward a moment ago)
    // hears now that none comes: this ad takes the reward's place, and its buttons come back.
    EndedWithoutReward();
    // Cleared only after the earlier caller was told, because EndedWithoutReward reads this owner
    // to decide whether that caller still exists.
    rewardOwner_.reset();
    OnUserRewarded = std::move(onUserRewarded);
    isReceiveReward = false;
    rewardedPlacementName = adsPlacementName;
    // Marks a new show request, so that a no-reward timer left from an earlier close sees a
    // different number and does nothing.
    ++showSerial_;
    // With no ad ready a load is requested instead, and the panel, the music volume and the show
    // time stay as they were.
    if (!RewardedVideoAvailable()) {
        LoadRewardedAd();
        return;
    }
    ShowPanel();
    GetRuntime().GetAudio().SetMusicVolume(0);
    // State and time are set before ShowAd, because OnDisplayed reads the one and OnClosed
    // measures ad_duration from the other.
    rewardedState = placement;
    lastRewardedShowTime = NowSeconds();
    rewardedAd->ShowAd(RewardedStateName(placement));
}

void IronsourceController::ShowRewardedAd(RewardedState placement, RewardedPlacementName adsPlacementName,
                                          const Component& owner, std::function<void()> onUserRewarded,
                                          std::function<void()> onEndedWithoutReward) {
    // Read before the inner call, which asks for a load when nothing is ready; checking afterwards
    // would not tell whether this request showed an ad.
    bool available = RewardedVideoAvailable();
    ShowRewardedAd(placement, adsPlacementName, std::move(onUserRewarded));
    // Stored after the inner call, which first reports to the previous caller and clears its
    // owner. Set any earlier, the new callback would be run as if it were the old one and the new
    // owner lost.
    rewardOwner_ = owner.Token();
    onEndedWithoutReward_ = std::move(onEndedWithoutReward);
    // With no ad shown there is no close event to wait for, so the caller hears at once.
    if (!available) EndedWithoutReward();
}

// The panel is optional: with no active scene root, or no panel for the screen, the ad is shown
// without one.
void IronsourceController::ShowPanel() {
    Node* sceneRoot = GetRuntime().GetScenes().ActiveRoot();
    if (!sceneRoot) return;
    if (LoadingAdPanel* panel = LoadingAdPanel::ForScreen(*sceneRoot, prefabs_)) panel->ShowPanel();
}

void IronsourceController::CloseLoadingAds() {
    const std::string& scene = GetRuntime().GetScenes().ActiveName();
    Node* sceneRoot = GetRuntime().GetScenes().ActiveRoot();
    if (!sceneRoot || (scene != kMainMenu && scene != kGamePlay)) return;
    std::vector<LoadingAdPanel*> panels;
    sceneRoot->GetInChildren<LoadingAdPanel>(panels);
    for (LoadingAdPanel* panel : panels) panel->ClosePanel();
    // GamePlay gets only its panels closed here; its music volume is restored by AfterAd.
    if (scene == kMainMenu) GetRuntime().GetAudio().SetMusicVolume(1);
}

void IronsourceController::AfterAd() {
    LoadRewardedAd();
    // Restores the volume in whichever scene is active, as CloseLoadingAds does so only in
    // MainMenu.
    GetRuntime().GetAudio().SetMusicVolume(1);
    CloseLoadingAds();
}

void IronsourceController::EndedWithoutReward() {
    // Taken out and cleared before it runs, so it reports at most once, and a callback that starts
    // another ad can store a new one without it being wiped here. The explicit null is needed
    // because a moved-from std::function has no specified state.
    auto report = std::move(onEndedWithoutReward_);
    onEndedWithoutReward_ = nullptr;
    if (!report) return;
    // A request made without an owner passes this test; one whose owner has been destroyed is
    // dropped silently, since its callback may refer to that owner.
    if (rewardOwner_ && rewardOwner_->expired()) return;
    report();
}

void IronsourceController::AddTopicAndItem(std::vector<TrackingParameter>& params) const {
    const GameManager* profile = GameManager::instance;
    // HireItem gets both values in GamePlay but only the item in MainMenu, while EventJoin gets
    // only the topic in either. Without a profile the values are sent as empty strings.
    bool gamePlay = GetRuntime().GetScenes().ActiveName() == kGamePlay;
    if (gamePlay || IsTopicPlacement(rewardedPlacementName))
        params.emplace_back("topic_value", profile ? profile->currentTopic : std::string());
    if (IsItemPlacement(rewardedPlacementName))
        params.emplace_back("item", profile ? profile->currentItemID : std::string());
}

// ---- ad callbacks --------------------------------------------------------------------------------

void IronsourceController::OnDisplayed(const AdInfo&) {
    if (LogTrackingEvent* channel = LogTrackingEvent::instance) channel->LogD0AdReward();
    // The impression is named after the state stored by the show, not after the ad info, which
    // goes unused here.
    if (AdjustManager* adjust = AdjustManager::instance)
        adjust->PushEvent_Ad_reward_impression(RewardedStateName(rewardedState));
}

void IronsourceController::OnRewarded(const AdInfo&) {
    // Emptied before the call, so a repeated reward event pays nothing more, and a callback that
    // starts the next ad does not have its new callback cleared.
    auto callback = std::move(OnUserRewarded);
    OnUserRewarded = nullptr;
    auto owner = rewardOwner_;
    rewardOwner_.reset();
    // The reward has come, so a no-reward report still waiting on its timer must not follow it.
    onEndedWithoutReward_ = nullptr;
    // Set even when there is no callback or its owner is gone, because OnClosed takes the end type
    // from it.
    isReceiveReward = true;
    if (!callback) return;
    if (owner && owner->expired()) {
        vestara::Log::Info(kTag, "a reward arrived after the screen that asked for it was gone");
        return;
    }
    callback();
}

void IronsourceController::OnClosed(const AdInfo& info) {
    AfterAd();
    std::vector<TrackingParameter> params = AdParams(info.adNetwork, info.adUnitName, info.adUnit);
    if (info.adUnit == kRewardedFormat) {
        params.emplace_back("placement", GetRewardedPlacementName(rewardedPlacementName));
        params.emplace_back("ad_duration", (NowSeconds() - lastRewardedShowTime) * 1000.0);
        // Tells what was known at the close: a reward that arrives after it still pays out, but
        // the record says "quit".
        params.emplace_back("end_type", isReceiveReward ? "done" : "quit");
        AddTopicAndItem(params);
    }
    Log("ad_complete", params);
    if (!isReceiveReward && onEndedWithoutReward_) {
        // The reward may still be on its way; the feature hears of its absence a moment later.
        uint64_t serial = showSerial_;
        // Two things can cancel the report while the timer runs: the reward arriving, or another
        // show. If this ad had serial 4 and a new request made it 5, the numbers differ and the
        // newer caller's callback is left alone.
        Invoke(kLateRewardGrace, [this, serial] {
            if (serial == showSerial_ && !isReceiveReward) EndedWithoutReward();
        });
    }
}

void IronsourceController::OnDisplayFailed(const AdInfo& info, const AdError& error) {
    vestara::Log::Warn(kTag, "rewarded ad display failed (", error.code, " ", error.message, ")");
    AfterAd();
    // Only a failure that carries a revenue figure is recorded, marked with is_show 0 to set it
    // apart from real impressions.
    if (info.revenue) {
        std::vector<TrackingParameter> params = AdParams(info.adNetwork, info.adUnitName, info.adUnit);
        params.insert(params.end(), {TrackingParameter("is_show", int64_t(0)), TrackingParameter("currency", "USD"),
                                     TrackingParameter("value", *info.revenue)});
        if (info.adUnit == kRewardedFormat) {
            params.emplace_back("placement", GetRewardedPlacementName(rewardedPlacementName));
            AddTopicAndItem(params);
        }
        Log("ad_impression", params);
    }
    // Comes last because the callback may start another show, which would change the placement the
    // record above reads. No grace time is given, unlike after a close.
    EndedWithoutReward();
}

void IronsourceController::OnClicked(const AdInfo& info) {
    std::vector<TrackingParameter> params = AdParams(info.adNetwork, info.adUnitName, info.adUnit);
    if (info.adUnit == kRewardedFormat) {
        params.emplace_back("placement", GetRewardedPlacementName(rewardedPlacementName));
        AddTopicAndItem(params);
    }
    Log("ad_user_click", params);
}

// ---- impression revenue --------------------------------------------------------------------------

void IronsourceController::ImpressionSuccessEvent(const ImpressionData& data) {
    // Without a revenue figure the impression leaves no trace: no record, no attribution event and
    // no change to the cached sum.
    if (!data.revenue) return;
    double revenue = *data.revenue;
    // A NaN added to the cache would make each later sum NaN, and since NaN never compares as
    // reaching the threshold, the total would never be sent.
    if (!std::isfinite(revenue)) {
        vestara::Log::Warn(kTag, "an impression with a revenue that is not a number is ignored");
        return;
    }
    Prefs* prefs = GetRuntime().prefs;
    double cache = prefs ? prefs->GetFloat(kTroasCache, 0.f) : 0.0;
    if (!std::isfinite(cache)) cache = 0;
    // Small revenues add up until they reach the threshold, then go out as one event. With 0.001
    // as the threshold, 0.0004 cached plus 0.0003 is stored as 0.0007; another 0.0005 makes
    // 0.0012, which is sent whole, and the cache returns to 0.
    double total = revenue + cache;
    double threshold = FirebaseController::instance ? FirebaseController::instance->value_exceeds : 0.001;
    if (total >= threshold) {
        AnalyticsService* service = LogTrackingEvent::instance ? LogTrackingEvent::instance->Service() : services_.analytics;
        if (service) service->LogEvent("Impression_Ads_Revenue", {{"currency", std::string("USD")}, {"value", total}});
        if (prefs) prefs->SetFloat(kTroasCache, 0.f);
    } else if (prefs) {
        prefs->SetFloat(kTroasCache, static_cast<float>(total));
    }
    // Unlike the summed event above, this record and the two attribution calls below carry the
    // revenue of this one impression, whether or not the threshold was reached.
    std::vector<TrackingParameter> params = AdParams(data.adNetwork, data.mediationAdUnitName, data.adFormat);
    params.insert(params.end(), {TrackingParameter("is_show", int64_t(1)), TrackingParameter("currency", "USD"),
                                 TrackingParameter("value", revenue)});
    if (data.adFormat == kRewardedFormat) {
        params.emplace_back("placement", GetRewardedPlacementName(rewardedPlacementName));
        AddTopicAndItem(params);
    }
    Log("ad_impression", params);
    if (AdjustManager* adjust = AdjustManager::instance)
        adjust->OnImpression(data.adNetwork, revenue, data.adFormat, data.placement, "");
    if (AppsFlyerAdsTrackingEvent* second = AppsFlyerAdsTrackingEvent::instance)
        second->LogEvent(data.adNetwork, revenue, data.adFormat, data.placement, kMediationNetwork);
}

}  // namespace vestara
