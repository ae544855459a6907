/*
 * Sends the game's events to the analytics service and keeps the user id and the first-day ad
 * count in the preferences. Events with parameters pass through one LogEvent overload, which
 * checks for a service, converts the parameters, sets the user id and then sends; the currency,
 * ad-prompt and first-menu records are built on it. Created must claim the singleton before Start
 * subscribes to the first-menu signal. The first-day ad count takes its own path and also reports
 * to AdjustManager.
 */
#include "game/analytics/LogTrackingEvent.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/ads/IronsourceController.h"
#include "game/attribution/AdjustManager.h"
#include "game/config/FirebaseController.h"
#include "game/shell/GameManager.h"
#include "game/online/WorldTime.h"
#include "io/Prefs.h"
#include "services/AnalyticsService.h"

namespace vestara {

namespace {

constexpr const char* kTag = "analytics";

std::vector<AnalyticsParam> ToParams(const std::vector<TrackingParameter>& trackingParameters) {
    std::vector<AnalyticsParam> params;
    params.reserve(trackingParameters.size());
    for (const auto& p : trackingParameters) params.push_back(p.parameter);
    return params;
}

}  // namespace

LogTrackingEvent::LogTrackingEvent(AnalyticsService* analytics) : analytics_(analytics) {
    keepRoutinesWhenHidden = true;
}

// The first object to claim the instance is kept alive across scenes; a later one destroys its
// whole node, not just this component.
void LogTrackingEvent::Created() {
    if (!ClaimInstance(this)) {
        Log::Info(kTag, "a second LogTrackingEvent was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    GetRuntime().KeepAlive(&GetNode());
}

void LogTrackingEvent::Start() {
    // A copy that lost the claim in Created must not subscribe, or the first menu would be
    // reported twice.
    if (instance != this) return;
    // The first-menu timing is reported once the remote configuration has begun its work (it
    // watches the scene only from InitFirebase on).
    if (FirebaseController* firebase = FirebaseController::instance)
        firstMenuLoaded_ = firebase->firstMenuLoaded.Connect([this] { OnFirstMenuLoaded(); });
}

Prefs* LogTrackingEvent::GetPrefs() const { return GetRuntime().prefs; }

double LogTrackingEvent::SteadySeconds() const { return GetRuntime().GetClock().SteadySeconds(); }

// Tells whether a service exists. The flag limits the warning to one per object, however many
// events are dropped.
bool LogTrackingEvent::Ready() {
    if (analytics_) return true;
    if (!warnedNoService_) {
        Log::Warn(kTag, "no analytics service; events are dropped");
        warnedNoService_ = true;
    }
    return false;
}

// Needs a non-null analytics_, which it uses unchecked, so callers test Ready first. An empty
// stored text counts as no id and is replaced by a new one.
void LogTrackingEvent::EnsureUserId() {
    Prefs* prefs = GetPrefs();
    std::string id = prefs ? prefs->GetString(kUuidKey) : std::string();
    if (id.empty()) {
        id = text::Uuid4(GetRuntime().Random().identity);
        if (prefs) prefs->SetString(kUuidKey, id);
        Log::Info(kTag, "new user id made");
    }
    analytics_->SetUserId(id);
}

void LogTrackingEvent::LogEvent(const std::string& eventName, const std::vector<TrackingParameter>& trackingParameters) {
    if (!Ready()) return;
    std::vector<AnalyticsParam> params = ToParams(trackingParameters);
    // The id goes to the service before the event, so that the event is recorded under it.
    EnsureUserId();
    analytics_->LogEvent(eventName, params);
}

void LogTrackingEvent::LogEvent(const std::string& eventName) {
    if (!Ready()) return;
    analytics_->LogEvent(eventName);
}

void LogTrackingEvent::LogSource(const std::string& type, const std::string& placement, int64_t amount) {
    // The amount is sent as text, not as a number: 250 reaches the service as the string "250".
    // LogSinks does the same, with the parameters in another order.
    LogEvent("source", {TrackingParameter("type", type), TrackingParameter("amount", std::to_string(amount)),
                        TrackingParameter("placement", placement)});
}

void LogTrackingEvent::LogSinks(const std::string& type, const std::string& placement, int64_t amount) {
    LogEvent("sink", {TrackingParameter("type", type), TrackingParameter("placement", placement),
                      TrackingParameter("amount", std::to_string(amount))});
}

void LogTrackingEvent::LogAdRewardPrompt(RewardedPlacementName placementName) {
    std::vector<TrackingParameter> params{
        TrackingParameter("placement", IronsourceController::GetRewardedPlacementName(placementName))};
    // Without a profile the item and topic parameters are still added, with empty text, so the
    // event keeps the same set of parameters.
    const GameManager* profile = GameManager::instance;
    if (IronsourceController::IsItemPlacement(placementName))
        params.emplace_back("item", profile ? profile->currentItemID : std::string());
    // These placements carry the topic whichever scene is active; the others carry it only in the
    // "GamePlay" scene.
    bool topic = placementName == RewardedPlacementName::ChangeTopic ||
                 placementName == RewardedPlacementName::EventJoin ||
                 placementName == RewardedPlacementName::EventPlay ||
                 placementName == RewardedPlacementName::NotEnoughCashJoinEvent ||
                 placementName == RewardedPlacementName::NotEnoughCashPlayEvent ||
                 placementName == RewardedPlacementName::FreeCashNotEnoughGemJoinEvent;
    if (GetRuntime().GetScenes().ActiveName() == "GamePlay" || topic)
        params.emplace_back("topic_value", profile ? profile->currentTopic : std::string());
    LogEvent("ad_reward_prompt", params);
}

void LogTrackingEvent::LogD0AdReward() {
    Prefs* prefs = GetPrefs();
    if (!prefs) return;
    int64_t now = WorldTime::instance ? WorldTime::instance->GetLocalUnixTime() : GetRuntime().GetClock().LocalReadAsUtc();
    int64_t firstJoin = prefs->GetInt(kFirstTimeJoinGame, 0);
    // The window runs from the stored join time, not to the end of a calendar day: a difference of
    // 86399 seconds still counts, 86400 does not. An absent join time reads as 0, which makes the
    // difference huge and ends the count here.
    if (now - firstJoin > kFirstDaySeconds) return;
    int32_t n = prefs->GetInt(IronsourceController::kD0AdReward, 0);
    prefs->SetInt(IronsourceController::kD0AdReward, n + 1);
    static constexpr struct {
        int32_t count;
        AdjustEventName name;
    } kReported[] = {{0, AdjustEventName::d0_ad_reward_1imps},  {1, AdjustEventName::d0_ad_reward_2imps},
                     {2, AdjustEventName::d0_ad_reward_3imps},  {3, AdjustEventName::d0_ad_reward_4imps},
                     {4, AdjustEventName::d0_ad_reward_5imps},  {9, AdjustEventName::d0_ad_reward_10imps},
                     {14, AdjustEventName::d0_ad_reward_15imps}, {19, AdjustEventName::d0_ad_reward_20imps}};
    for (const auto& reported : kReported) {
        // The table holds the count before this display. On the 10th one n is 9, 10 is stored, the
        // row with 9 matches and the name becomes "d0_ad_reward_10imps". With n at 5 the count
        // rises to 6 and nothing is reported.
        if (reported.count != n) continue;
        std::string name = "d0_ad_reward_" + std::to_string(n + 1) + "imps";
        // The two reports are independent: a missing analytics service does not hold back the push
        // to AdjustManager.
        if (Ready()) analytics_->LogEvent(name);
        if (AdjustManager* adjust = AdjustManager::instance) adjust->PushEvent(reported.name);
    }
}

void LogTrackingEvent::OnFirstMenuLoaded() {
    double seconds = WorldTime::instance ? WorldTime::instance->totalSecondToShowMenu : 0.0;
    LogEvent("main_menu_first_time_loaded", {TrackingParameter("load_time", seconds)});
}

}  // namespace vestara
