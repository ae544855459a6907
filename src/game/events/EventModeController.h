// The timed events of the run: the published catalogue (running and announced events), what the
// player has joined and scored, the leaderboards of 100 rivals (fetched once per event and kept),
// the end results paid by rank, the clean-up three days after a result, and the announcement of
// every upcoming event as a local notification. One object for the run, kept across scenes; a
// later copy removes itself. All state is in the preference store; the fields are caches.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "game/config/EventRecords.h"
#include "game/content/ApiRecords.h"
#include "game/shell/GameManager.h"

namespace vestara {

class Node;
class Prefs;
class Runtime;

enum class EVENT_STATE : int32_t { NOTYET = 0, ACTIVE = 1, ENDED = 2 };

// One end result waiting for its popup (and its claim).
struct EventResult {
    EventModel event;
    int32_t rank = 0;
    RewardsEventModel tier;
};

class EventModeController : public Behaviour, public Singleton<EventModeController> {
public:
    // Saved keys (the per-event ones end in the event id, EXISTS_TOPIC_ in the topic id).
    static constexpr const char* kListEventJoin = "LIST_EVENT_JOIN";
    static constexpr const char* kJoinTopic = "JOIN_TOPIC_";
    static constexpr const char* kExistsTopic = "EXISTS_TOPIC_";
    static constexpr const char* kNotificationStart = "EVENT_NOTIFICATION_START_";
    static constexpr const char* kEventData = "EVENT_DATA_";
    static constexpr const char* kScoreEvent = "SCORE_EVENT_";
    static constexpr const char* kDayJoinTopic = "dayJoinTopic_";
    static constexpr const char* kLeaderboard = "EVENT_LEADERBOARD_";
    static constexpr const char* kTimeCollectReward = "TIME_COLLECT_REWARD_";
    // A settled event's data is removed this long after the settling.
    static constexpr int64_t kCleanUpSeconds = 259200;
    // The announcement fires this long before the event starts.
    static constexpr int64_t kAnnounceBeforeSeconds = 20 * 60;
    static constexpr float kCheckDoneDelay = 0.5f;
    static constexpr const char* kRewardPlacement = "event_ranking_reward";

    std::vector<int32_t> eventJoinList;           // LIST_EVENT_JOIN, in joining order
    std::vector<int32_t> listCheckRewardEventId;  // examined for an end result in this run
    bool isInitialized = false;
    std::optional<EventModel> currentEvent;       // the event whose match is being played
    // End results waiting for a main menu to show them (kept across scenes).
    std::vector<EventResult> pendingResults;

    // Start of the carousel fill (the main menu's event host connects while it lives).
    Signal<const std::string&> initEventIcons;
    // TransferEventData moved events between the lists.
    Signal<> catalogueChanged;
    // A result joined pendingResults.
    Signal<> resultsChanged;

    static std::string Key(const char* prefix, int32_t id) { return prefix + std::to_string(id); }
    // The kept-alive controller (made on a node of its own when there is none).
    static EventModeController* Create(Runtime& runtime);
    // The filtered catalogue of remote configuration (null when there is none).
    static EventMode* Catalogue();
    // The server time when it is known.
    static std::optional<int64_t> ServerNow();

    void Init(const std::string& source);
    void SubmitScoreEvent(int32_t score, int32_t eventID);
    // endTime minus the server time, in seconds (negative once past; 0 without server time).
    int64_t GetRemainTime(int64_t endTime) const;
    int32_t GetNumberDayOfEvent(int64_t timeLine, int32_t eventId);
    // The rivals of an event, from the cache or the server. A bad answer is a failed fetch:
    // nothing is cached and the callback does not run (failed runs when given).
    void GetLeaderboard(int32_t eventID, std::function<void(std::vector<EventUserModel>)> callback,
                        std::function<void()> failed = {});
    // The rivals' totals on `day`, lowest first.
    void GetLeaderboardByEventIDAndDay(int32_t eventID, int32_t day, std::function<void(std::vector<int32_t>)> callback);
    static const RewardsEventModel* GetRewardByRank(int32_t rank, const EventModel& event);
    void DelayCheckDone();
    void CheckEventDone();
    void DeleteOldEventData(int32_t eventID);
    void TransferEventData();

    // ---- Joined events.
    // The event saved at joining; nullopt (logged) when missing or unreadable.
    std::optional<EventModel> SavedEvent(int32_t eventID) const;
    bool IsJoined(int32_t eventID) const;
    // The keys a join writes (in the payment's transaction); Joined updates the list after it.
    LedgerWrites JoinWrites(const EventModel& event) const;
    void Joined(const EventModel& event);
    // A join without payment (the ad): one transaction. False when the store refused.
    bool JoinFree(const EventModel& event);

    // ---- Results.
    // Pays the result once (both currencies and the settling keys in one transaction), logs
    // "event_claim_reward", and removes it from pendingResults. False when already settled or
    // the store refused. Coins fly from cashFrom / gemFrom.
    bool ClaimResult(const EventResult& result, Node* cashFrom, Node* gemFrom);

    void Created() override;
    void Destroyed() override;

private:
    void ScheduleAnnouncements();
    Routine AnnounceSequence(std::string text, int64_t fireUtc, int32_t eventId);
    void Settle(int32_t eventID, const EventModel& event, int32_t score, const std::vector<int32_t>& ascending);
    void SaveJoinList(Prefs& prefs, const std::vector<int32_t>& list) const;

    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
