// The game's analytics channel: events with typed parameters under a stable per-install user id
// ("UUID_KEY"), and the currency source and sink records. One object for the run, kept across
// scene changes; a later copy removes itself. The other analytics helpers reach the service
// through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "game/ads/RewardedPlacementName.h"
#include "game/analytics/TrackingParameter.h"

namespace vestara {

class AnalyticsService;
class Prefs;

class LogTrackingEvent : public Behaviour, public Singleton<LogTrackingEvent> {
public:
    static constexpr const char* kUuidKey = "UUID_KEY";

    // analytics may be null: events are then dropped (one warning).
    explicit LogTrackingEvent(AnalyticsService* analytics);

    // The main channel: parameters in order, under the install's user id (made on first use).
    void LogEvent(const std::string& eventName, const std::vector<TrackingParameter>& trackingParameters);
    // Without parameters and without the user-id step.
    void LogEvent(const std::string& eventName);
    // "source": type, amount, placement.
    void LogSource(const std::string& type, const std::string& placement, int64_t amount);
    // "sink": type, placement, amount.
    void LogSinks(const std::string& type, const std::string& placement, int64_t amount);
    // "ad_reward_prompt": a watch-ad offer was put in front of the player.
    void LogAdRewardPrompt(RewardedPlacementName placementName);
    // Counts a rewarded-ad display on the player's first day ("d0_ad_reward") and reports the
    // 1st-5th, 10th, 15th and 20th.
    void LogD0AdReward();
    static constexpr const char* kFirstTimeJoinGame = "FIRST_TIME_JOIN_GAME";
    static constexpr int64_t kFirstDaySeconds = 86399;

    // The service as the static helpers use it (null when none was given). Events sent here skip
    // the user-id step.
    AnalyticsService* Service() const { return analytics_; }
    Prefs* GetPrefs() const;
    // Steady seconds since launch (the loading stopwatches).
    double SteadySeconds() const;

    void Created() override;
    void Start() override;

private:
    void EnsureUserId();
    void OnFirstMenuLoaded();
    bool Ready();

    AnalyticsService* analytics_;
    bool warnedNoService_ = false;
    ScopedConnection firstMenuLoaded_;
};

}  // namespace vestara
