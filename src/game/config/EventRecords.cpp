/*
 * Converts the timed-event catalogue between JSON and its records in three levels: the catalogue
 * holds two lists of events, and each event holds its reward tiers. The functions keep no state
 * and judge no values; filtering by country happens later, in FirebaseController.
 */
#include "game/config/EventRecords.h"

#include "io/JsonRecord.h"

namespace vestara {

// Ranks and amounts are taken as given: overlapping tiers, or a tier whose from exceeds its to,
// are not rejected here.
void FromJson(const nlohmann::json& j, RewardsEventModel& r) {
    Read(j, "from", r.from);
    Read(j, "to", r.to);
    Read(j, "reward_gem", r.reward_gem);
    Read(j, "reward_ticket", r.reward_ticket);
}

void ToJson(nlohmann::ordered_json& j, const RewardsEventModel& r) {
    Write(j, "from", r.from);
    Write(j, "to", r.to);
    Write(j, "reward_gem", r.reward_gem);
    Write(j, "reward_ticket", r.reward_ticket);
}

void FromJson(const nlohmann::json& j, EventModel& r) {
    Read(j, "event_id", r.event_id);
    Read(j, "name", r.name);
    Read(j, "description", r.description);
    Read(j, "topic_id", r.topic_id);
    Read(j, "min_score", r.min_score);
    Read(j, "max_score", r.max_score);
    Read(j, "banner", r.banner);
    Read(j, "icon", r.icon);
    Read(j, "thumb", r.thumb);
    Read(j, "bg_color", r.bg_color);
    Read(j, "level_unlock", r.level_unlock);
    Read(j, "unlock_by_gem", r.unlock_by_gem);
    Read(j, "unlock_by_ticket", r.unlock_by_ticket);
    Read(j, "entry_fee_gem", r.entry_fee_gem);
    // FirebaseController keeps an event only if this list holds "ALL" or the player's country, so
    // an event whose list ends up empty is dropped there.
    Read(j, "countries", r.countries);
    Read(j, "start_date", r.start_date);
    Read(j, "end_date", r.end_date);
    Read(j, "vip", r.vip);
    Read(j, "rewards", r.rewards);
}

// Keys come out in call order because ordered_json keeps insertion order; keep this list in step
// with the reader above.
void ToJson(nlohmann::ordered_json& j, const EventModel& r) {
    Write(j, "event_id", r.event_id);
    Write(j, "name", r.name);
    Write(j, "description", r.description);
    Write(j, "topic_id", r.topic_id);
    Write(j, "min_score", r.min_score);
    Write(j, "max_score", r.max_score);
    Write(j, "banner", r.banner);
    Write(j, "icon", r.icon);
    Write(j, "thumb", r.thumb);
    Write(j, "bg_color", r.bg_color);
    Write(j, "level_unlock", r.level_unlock);
    Write(j, "unlock_by_gem", r.unlock_by_gem);
    Write(j, "unlock_by_ticket", r.unlock_by_ticket);
    Write(j, "entry_fee_gem", r.entry_fee_gem);
    Write(j, "countries", r.countries);
    Write(j, "start_date", r.start_date);
    Write(j, "end_date", r.end_date);
    Write(j, "vip", r.vip);
    Write(j, "rewards", r.rewards);
}

// Both lists have the same element type, so an event can move from next to current without a
// change of format.
void FromJson(const nlohmann::json& j, EventMode& r) {
    Read(j, "current", r.current);
    Read(j, "next", r.next);
}

void ToJson(nlohmann::ordered_json& j, const EventMode& r) {
    Write(j, "current", r.current);
    Write(j, "next", r.next);
}

}  // namespace vestara
