/*
 * Keeps the player's side of timed events: which are joined, the score in each, and the reward due
 * at the end. Init runs its one-time part once server time, catalogue and store are all there,
 * then a delayed check walks the joined events. For an ended event the check fetches the
 * leaderboard, ranks the score and has Settle either queue a result or close the event.
 * ClaimResult pays a queued result and marks it settled; a later Settle removes the old data. The
 * store holds the lasting state, while eventJoinList and pendingResults mirror it in memory and
 * change after the store does.
 */
#include "game/events/EventModeController.h"

#include <algorithm>
#include <memory>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/RewardPayout.h"
#include "game/config/FirebaseController.h"
#include "game/content/ContentPaths.h"
#include "game/content/LoadDataController.h"
#include "game/events/EventRanking.h"
#include "game/online/Notification.h"
#include "game/online/WorldTime.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/JsonRecord.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "events";

// Gives an empty name when the loader is absent or does not know the topic, so the analytics call
// can use the result without a check.
std::string TopicName(int32_t topicId) {
    const LoadDataController* loader = LoadDataController::instance;
    if (!loader) return {};
    auto it = loader->topicData.find(topicId);
    return it == loader->topicData.end() ? std::string() : it->second.name;
}

}  // namespace

EventModeController* EventModeController::Create(Runtime& runtime) {
    // Asking again returns the living controller. The node is kept alive so that joined events and
    // waiting results outlast the scene that made it.
    if (instance) return instance;
    Node* node = runtime.CreateNode("EventModeController");
    runtime.KeepAlive(node);
    node->Add<EventModeController>();
    return instance;
}

void EventModeController::Created() {
    keepRoutinesWhenHidden = true;
    // A duplicate leaves before it subscribes, so it never reacts to the init signals in the time
    // until its node is destroyed.
    if (!ClaimInstance(this)) {
        Log::Warn(kTag, "a second EventModeController was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    auto token = Token();
    if (FirebaseController* remote = FirebaseController::instance)
        connections_.push_back(remote->eventControllerInit.Connect([this, token](const std::string& source) {
            if (!token.expired()) Init(source);
        }));
    if (WorldTime* time = WorldTime::instance)
        connections_.push_back(time->eventControllerInit.Connect([this, token](const std::string& source) {
            if (!token.expired()) Init(source);
        }));
}

void EventModeController::Destroyed() { connections_.clear(); }

// The pointer leads into FirebaseController's own data, so changes made through it are seen by
// everyone who reads the catalogue. Fetch it anew for each use and expect null until the data has
// been loaded.
EventMode* EventModeController::Catalogue() {
    FirebaseController* remote = FirebaseController::instance;
    return remote && remote->eventModeData ? &*remote->eventModeData : nullptr;
}

std::optional<int64_t> EventModeController::ServerNow() {
    const WorldTime* time = WorldTime::instance;
    // No value means the server time is not known. Callers must handle that case and not put the
    // device clock in its place, since starts, ends and rewards are judged by this time.
    if (!time || time->currentState != WorldTime::State::Success) return std::nullopt;
    return time->GetCurrentUnixTime();
}

// ---- Catalogue and schedule.

void EventModeController::Init(const std::string& source) {
    Log::Debug(kTag, "Init from ", source);
    // Emitted on every call, before the guard, so the menu can refill its carousel or show its
    // no-network marker even when the rest is skipped. What follows runs once: Init is called from
    // several sources, and the first call that finds server time, catalogue and store all present
    // does the work.
    initEventIcons.Emit(source);
    Prefs* prefs = GetRuntime().prefs;
    if (isInitialized || !ServerNow() || !Catalogue() || !prefs) return;
    eventJoinList = PlayerPrefsX::GetIntArray(*prefs, kListEventJoin);
    DelayCheckDone();
    isInitialized = true;
    ScheduleAnnouncements();
}

void EventModeController::ScheduleAnnouncements() {
    Prefs* prefs = GetRuntime().prefs;
    const EventMode* catalogue = Catalogue();
    const auto now = ServerNow();
    if (!prefs || !catalogue || !now) return;
    for (const EventModel& e : catalogue->next) {
        // The flag is stored per event, so an event announced in an earlier launch is not
        // announced again.
        if (PlayerPrefsX::GetBool(*prefs, Key(kNotificationStart, e.event_id), false)) continue;
        const int64_t fire = int64_t{e.start_date} - kAnnounceBeforeSeconds;
        // The notification would have to fire now or in the past, so it is left out. No flag is
        // set in this case.
        if (fire <= *now) {
            Log::Debug(kTag, "event ", e.event_id, " starts too soon to be announced");
            continue;
        }
        StartRoutine(AnnounceSequence("The " + e.name + " event will start soon. Don't miss your chance to be top #1",
                                      fire, e.event_id));
    }
}

// The text is taken by value because the routine outlives the call: a reference to the caller's
// temporary string would dangle after the first wait.
Routine EventModeController::AnnounceSequence(std::string text, int64_t fireUtc, int32_t eventId) {
    co_await Wait(5.f);
    // The flag is kept only once the notification is scheduled, so a launch without permission
    // announces the event on a later one.
    Notification* notification = Notification::instance;
    Prefs* prefs = GetRuntime().prefs;
    // The flag is read again here since it may have been set during the wait. Schedule comes last
    // in the condition, so nothing is scheduled for an event already announced.
    if (notification && prefs && !PlayerPrefsX::GetBool(*prefs, Key(kNotificationStart, eventId), false) &&
        notification->Schedule(text, fireUtc)) {
        PlayerPrefsX::SetBool(*prefs, Key(kNotificationStart, eventId), true);
        Log::Info(kTag, "event ", eventId, " announced");
    } else {
        Log::Info(kTag, "event ", eventId, " not announced (no notification permission)");
    }
    co_await Wait(5.f);
}

void EventModeController::SubmitScoreEvent(int32_t score, int32_t eventID) {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return;
    const std::string key = Key(kScoreEvent, eventID);
    // Summed in 64 bits so the addition cannot overflow, then held between 0 and INT32_MAX. A
    // stored 2147483000 plus 1000 becomes 2147483647, and 50 plus -80 becomes 0.
    const int64_t total = int64_t{prefs->GetInt(key, 0)} + score;
    prefs->SetInt(key, static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX)));
    Log::Info(kTag, "event ", eventID, ": +", score, " = ", prefs->GetInt(key, 0));
}

int64_t EventModeController::GetRemainTime(int64_t endTime) const {
    const auto now = ServerNow();
    // Negative once the end has passed. Without server time the answer is 0, which a caller cannot
    // tell from an event ending this very second.
    return now ? endTime - *now : 0;
}

void EventModeController::TransferEventData() {
    EventMode* catalogue = Catalogue();
    const auto now = ServerNow();
    if (!catalogue || !now) return;
    // Works on the shared catalogue itself. Both bounds include the present second: an event with
    // end_date equal to now leaves the running list, and one with start_date equal to now enters
    // it.
    std::erase_if(catalogue->current, [&](const EventModel& e) { return e.end_date <= *now; });
    for (auto it = catalogue->next.begin(); it != catalogue->next.end();) {
        if (it->start_date <= *now) {
            catalogue->current.push_back(*it);
            it = catalogue->next.erase(it);
        } else {
            ++it;
        }
    }
    // Sent only after both lists are final, since the menu answers by reopening a visible list and
    // refilling the carousel from them.
    catalogueChanged.Emit();
}

// ---- Joining.

std::optional<EventModel> EventModeController::SavedEvent(int32_t eventID) const {
    const Prefs* prefs = GetRuntime().prefs;
    const std::string key = Key(kEventData, eventID);
    if (!prefs || !prefs->Has(key)) {
        Log::Warn(kTag, key, " is not saved; the event is skipped");
        return std::nullopt;
    }
    EventModel event;
    // The id inside the record must match the one in the key, so a damaged or misplaced record is
    // not settled as another event.
    if (!ParseRecord(prefs->GetString(key), event, key) || event.event_id != eventID) {
        Log::Warn(kTag, key, " is not an event of that id; skipped");
        return std::nullopt;
    }
    return event;
}

bool EventModeController::IsJoined(int32_t eventID) const {
    const Prefs* prefs = GetRuntime().prefs;
    return prefs && PlayerPrefsX::GetBool(*prefs, Key(kJoinTopic, eventID), false);
}

void EventModeController::SaveJoinList(Prefs& prefs, const std::vector<int32_t>& list) const {
    PlayerPrefsX::SetIntArray(prefs, kListEventJoin, list);
}

// Builds the writes of a join without doing them, so the caller can run them in the same
// transaction as other changes. The list with the new id and the time are fixed at this moment;
// eventJoinList itself stays as it is until Joined is called. The returned function uses this
// controller, so it must run while the controller lives.
LedgerWrites EventModeController::JoinWrites(const EventModel& event) const {
    std::vector<int32_t> list = eventJoinList;
    if (std::find(list.begin(), list.end(), event.event_id) == list.end()) list.push_back(event.event_id);
    // Without server time 0 is stored, which GetNumberDayOfEvent reads as a missing join time and
    // fills in later.
    const int64_t now = ServerNow().value_or(0);
    return [this, event, list, now](Prefs& prefs) {
        PlayerPrefsX::SetBool(prefs, Key(kJoinTopic, event.event_id), true);
        PlayerPrefsX::SetBool(prefs, Key(kExistsTopic, event.topic_id), true);
        prefs.SetString(Key(kEventData, event.event_id), DumpRecord(event));
        SaveJoinList(prefs, list);
        prefs.SetInt(Key(kDayJoinTopic, event.event_id), static_cast<int32_t>(now));
    };
}

void EventModeController::Joined(const EventModel& event) {
    // The id is added once however often this is called, as the list decides which events are
    // checked for a result.
    if (std::find(eventJoinList.begin(), eventJoinList.end(), event.event_id) == eventJoinList.end())
        eventJoinList.push_back(event.event_id);
    Log::Info(kTag, "joined event ", event.event_id);
}

bool EventModeController::JoinFree(const EventModel& event) {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return false;
    LedgerWrites writes = JoinWrites(event);
    // Joined runs only after the transaction has succeeded, so a refused store leaves the event
    // unjoined in memory too.
    if (!prefs->Transaction([&writes](Prefs& p) {
            writes(p);
            return true;
        }))
        return false;
    Joined(event);
    return true;
}

// ---- Leaderboards.

int32_t EventModeController::GetNumberDayOfEvent(int64_t timeLine, int32_t eventId) {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return 0;
    const std::string key = Key(kDayJoinTopic, eventId);
    // A join time of 0 means none was recorded, so the present server time is written and counts
    // as the join from now on.
    if (prefs->GetInt(key, 0) == 0) prefs->SetInt(key, static_cast<int32_t>(ServerNow().value_or(0)));
    const int64_t joined = prefs->GetInt(key, 0);
    const int64_t diff = timeLine - joined;
    // Whole days, with the rest cut off. Joined at 1000000, a time of 1172800 is 172800 seconds
    // later and gives 2, and one second earlier gives 1.
    return static_cast<int32_t>(diff / 86400);
}

// Answers from the stored board when there is one, and then the callback runs before this method
// returns. Otherwise it asks the server and answers later. Callers must cope with both, so they
// should not rely on code after the call running first.
void EventModeController::GetLeaderboard(int32_t eventID, std::function<void(std::vector<EventUserModel>)> callback,
                                         std::function<void()> failed) {
    Prefs* prefs = GetRuntime().prefs;
    const std::string key = Key(kLeaderboard, eventID);
    if (prefs && prefs->Has(key)) {
        if (auto lines = EventRanking::ReadBoard(prefs->GetString(key), key)) {
            if (callback) callback(std::move(*lines));
            return;
        }
        Log::Warn(kTag, "the cached ", key, " cannot be read; fetching it again");
        // The unreadable copy is deleted so that it is not tried again if the fetch below fails as
        // well.
        prefs->Delete(key);
    }
    LoadDataController* loader = LoadDataController::instance;
    const FirebaseController* remote = FirebaseController::instance;
    if (!loader || !remote || remote->serverApiUrl.empty()) {
        Log::Warn(kTag, "no content server; the leaderboard of event ", eventID, " is not fetched");
        if (failed) failed();
        return;
    }
    const std::string url = ContentPaths::JoinUrl(remote->serverApiUrl, "api/event/" + std::to_string(eventID));
    auto token = Token();
    loader->GetAPIResource(
        url,
        [this, token, key, eventID, callback, failed](const std::string& body) {
            if (token.expired()) return;
            std::string data;
            auto lines = EventRanking::ReadAnswer(body, "leaderboard of event " + std::to_string(eventID), &data);
            if (!lines) {
                if (failed) failed();
                return;
            }
            // Stored only after the answer has been read successfully, so a bad answer never
            // becomes the cached board.
            if (Prefs* p = GetRuntime().prefs) p->SetString(key, data);
            if (callback) callback(std::move(*lines));
        },
        [token, failed] {
            if (!token.expired() && failed) failed();
        });
}

void EventModeController::GetLeaderboardByEventIDAndDay(int32_t eventID, int32_t day,
                                                        std::function<void(std::vector<int32_t>)> callback) {
    // No failure handler is passed on, so when the board cannot be had the callback is simply not
    // called, and CheckEventDone settles nothing for that event.
    GetLeaderboard(eventID, [day, callback = std::move(callback)](std::vector<EventUserModel> lines) {
        const auto d = static_cast<size_t>(EventRanking::ClampDay(lines, day));
        std::vector<int32_t> totals;
        // The player's own line is left out because the locally kept score is ranked against the
        // others. Lines with no score for the chosen day are skipped. The ascending sort is what
        // Settle and FinalRank are given to work with.
        for (const EventUserModel& l : lines)
            if (!l.isPlayer && d < l.scores.size()) totals.push_back(l.scores[d]);
        std::sort(totals.begin(), totals.end());
        if (callback) callback(std::move(totals));
    });
}

// ---- Results.

const RewardsEventModel* EventModeController::GetRewardByRank(int32_t rank, const EventModel& event) {
    // Both ends of a tier belong to it, so a tier from 2 to 3 covers ranks 2 and 3. If tiers
    // overlap, the first in the list wins, and null means the rank earns nothing. The pointer
    // leads into the given event and is valid only as long as that event.
    for (const RewardsEventModel& tier : event.rewards)
        if (tier.from <= rank && rank <= tier.to) return &tier;
    return nullptr;
}

void EventModeController::DelayCheckDone() {
    Invoke(kCheckDoneDelay, [this] { CheckEventDone(); });
}

void EventModeController::CheckEventDone() {
    const auto now = ServerNow();
    Prefs* prefs = GetRuntime().prefs;
    if (!now || !prefs) return;
    // A copy: settling and clean-up change the list while it is walked (the leaderboard can answer
    // at once from its cache).
    const std::vector<int32_t> joined = eventJoinList;
    for (int32_t id : joined) {
        if (std::find(listCheckRewardEventId.begin(), listCheckRewardEventId.end(), id) != listCheckRewardEventId.end())
            return;
        listCheckRewardEventId.push_back(id);
        std::optional<EventModel> event = SavedEvent(id);
        if (!event) continue;
        if (event->end_date >= *now) continue;
        const int32_t score = prefs->GetInt(Key(kScoreEvent, id), 0);
        // The day runs from the join to the event's end, not to the present, so a late check ranks
        // the score against the same day's totals as an early one.
        const int32_t day = GetNumberDayOfEvent(event->end_date, id);
        auto token = Token();
        GetLeaderboardByEventIDAndDay(id, day, [this, token, id, event = *event, score](std::vector<int32_t> totals) {
            if (!token.expired()) Settle(id, event, score, totals);
        });
    }
}

// Decides by the stored collect time whether the event is already settled. Without that key, a
// rank inside a tier becomes a waiting result, and any other outcome closes the event at once.
// With the key, the event's data is deleted when it has been settled long enough. No rank and a
// rank outside every tier are treated alike.
void EventModeController::Settle(int32_t eventID, const EventModel& event, int32_t score,
                                 const std::vector<int32_t>& ascending) {
    Prefs* prefs = GetRuntime().prefs;
    const auto now = ServerNow();
    if (!prefs || !now) return;
    const std::optional<int32_t> rank = EventRanking::FinalRank(ascending, score);
    const RewardsEventModel* tier = rank ? GetRewardByRank(*rank, event) : nullptr;
    const std::string collected = Key(kTimeCollectReward, eventID);
    if (!prefs->Has(collected)) {
        if (tier) {
            // An event is queued once, even if it is settled again before the claim. Nothing is
            // written to the store here: the collect key appears only with the payment, so an
            // unclaimed reward stays due.
            const bool queued = std::any_of(pendingResults.begin(), pendingResults.end(),
                                            [eventID](const EventResult& r) { return r.event.event_id == eventID; });
            if (!queued) pendingResults.push_back({event, *rank, *tier});
            Log::Info(kTag, "event ", eventID, " ended: rank ", *rank, ", a reward is waiting");
            resultsChanged.Emit();
            return;
        }
        // Dropping the joined flag and writing the collect time belong together; the time alone
        // marks the event as settled for later checks. The saved event and its place in the join
        // list stay until the clean-up.
        const bool settled = prefs->Transaction([&](Prefs& p) {
            p.Delete(Key(kJoinTopic, eventID));
            p.SetInt(collected, static_cast<int32_t>(*now));
            return true;
        });
        Log::Info(kTag, "event ", eventID, " ended without a reward (", rank ? "rank " + std::to_string(*rank) : "no rank",
                  settled ? "); settled" : "); the store refused the settling");
        return;
    }
    if (*now - prefs->GetInt(collected, 0) > kCleanUpSeconds) DeleteOldEventData(eventID);
}

bool EventModeController::ClaimResult(const EventResult& result, Node* cashFrom, Node* gemFrom) {
    Prefs* prefs = GetRuntime().prefs;
    const auto now = ServerNow();
    const int32_t id = result.event.event_id;
    const std::string collected = Key(kTimeCollectReward, id);
    // The collect key guards against paying twice: a second claim of the same result finds it,
    // drops the waiting entry and pays nothing.
    if (!prefs || !now || prefs->Has(collected)) {
        Log::Warn(kTag, "the result of event ", id, " is settled already (or no server time); nothing paid");
        std::erase_if(pendingResults, [id](const EventResult& r) { return r.event.event_id == id; });
        return false;
    }
    // The settling writes travel with a payment instead of being done separately, so the event is
    // not marked as collected without a payment being made.
    LedgerWrites settle = [id, collected, t = *now](Prefs& p) {
        p.Delete(Key(kJoinTopic, id));
        p.SetInt(collected, static_cast<int32_t>(t));
    };
    std::vector<RewardPayment> payments;
    if (result.tier.reward_ticket > 0)
        payments.push_back({Currency::Hard, result.tier.reward_ticket, kRewardPlacement, settle, gemFrom});
    // Only one payment may carry the settling writes. With both rewards the Hard payment holds
    // them and this one gets an empty set; with reward_gem alone this one holds them. Note that
    // reward_ticket is paid as Hard and reward_gem as Soft.
    if (result.tier.reward_gem > 0)
        payments.push_back({Currency::Soft, result.tier.reward_gem, kRewardPlacement,
                            payments.empty() ? settle : LedgerWrites{}, cashFrom});
    // A tier without either reward still needs its settling writes, so a payment of 0 carries
    // them.
    if (payments.empty()) payments.push_back({Currency::Soft, 0, kRewardPlacement, settle, nullptr});
    // On failure the result stays in pendingResults, so the player can claim it again.
    if (!RewardPayout::Pay(payments)) {
        Log::Error(kTag, "the reward of event ", id, " could not be paid; it waits for the next claim");
        return false;
    }
    std::erase_if(pendingResults, [id](const EventResult& r) { return r.event.event_id == id; });
    if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
        analytics->LogEvent("event_claim_reward",
                            {{"topic_value", TopicName(result.event.topic_id)}, {"rank", std::to_string(result.rank)}});
    return true;
}

void EventModeController::DeleteOldEventData(int32_t eventID) {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return;
    std::vector<int32_t> list = eventJoinList;
    std::erase(list, eventID);
    // The keys and the shortened join list go in one transaction. If the collect key went while
    // the id stayed listed, the event would look unsettled again.
    const bool done = prefs->Transaction([&](Prefs& p) {
        for (const char* prefix : {kJoinTopic, kEventData, kLeaderboard, kScoreEvent, kTimeCollectReward})
            p.Delete(Key(prefix, eventID));
        SaveJoinList(p, list);
        return true;
    });
    if (!done) {
        Log::Error(kTag, "the data of event ", eventID, " could not be removed; tried again at the next check");
        return;
    }
    // The list in memory follows only after the store has accepted the change, so the two stay
    // alike when it refuses.
    eventJoinList = std::move(list);
    Log::Info(kTag, "the data of event ", eventID, " is removed");
}

}  // namespace vestara
