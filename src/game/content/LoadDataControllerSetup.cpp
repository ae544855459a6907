// LoadDataController's match set-up: choosing the task of a match, loading and pricing its topic
// catalogue and recording the topic with its score factors.
#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "game/content/ItemPriceRates.h"
#include "game/content/LoadDataController.h"
#include "game/daily/SaleoffController.h"
#include "io/JsonRecord.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "match-setup";
// Trophies reads its count from this key, so the level ranges of the tasks are compared with the
// value stored as "cur_level".
constexpr const char* kTrophiesKey = "cur_level";

// Both ends of the range count: a group from 100 to 200 accepts 100 and 200 but not 201. Without
// the remote configuration, or for a group it does not list, the answer is false, so neither
// StartNormalGame nor StartFirstGame finds a task until the configuration is there.
bool InLevelRange(const TaskGame& task, int32_t trophies) {
    const FirebaseController* remote = FirebaseController::instance;
    if (!remote) return false;
    auto it = remote->groupLevelTask.find(task.group_level_id);
    return it != remote->groupLevelTask.end() && it->second.from <= trophies && trophies <= it->second.to;
}

}  // namespace

int32_t LoadDataController::Trophies() const {
    const Prefs* prefs = GetRuntime().prefs;
    return prefs ? prefs->GetInt(kTrophiesKey, 0) : 0;
}

// Automatic choices draw uniformly among the tasks that qualify. (Drawing from all tasks until
// one qualifies gives the same distribution but never ends when none does; the callers are told
// instead.)
int32_t LoadDataController::ChooseTask(const std::vector<const TaskGame*>& candidates) {
    // The result is an index into candidates, not a task id. The Start methods turn away an empty
    // list before they call this, because an empty list has no index to return.
    return GetRuntime().Random().gameplay.Range(0, static_cast<int>(candidates.size()));
}

void LoadDataController::SetTopicByTask(std::function<void(bool)> done) {
    // The topic does not depend on the catalogue; setting it first means it is in place when a
    // catalogue read from the pack answers at once.
    GetTopic();
    GetTopicData(TopicFile(task.require_topic), std::move(done));
}

// The return value tells whether a task was chosen; done tells later, or at once, whether the
// catalogue was loaded. A true return can therefore still be followed by done(false).
bool LoadDataController::StartEventGame(const EventModel& eventData, std::function<void(bool)> done) {
    std::vector<const TaskGame*> candidates;
    for (const TaskGame& t : taskData.tasks)
        if (t.require_topic == eventData.topic_id && t.category_id != 1) candidates.push_back(&t);
    if (candidates.empty()) {
        Log::Warn(kTag, "event ", eventData.event_id, " has no task of topic ", eventData.topic_id, " to play");
        if (done) done(false);
        return false;
    }
    // The candidates point into taskData.tasks, so they hold only while that list is unchanged.
    // The chosen task is copied, and nothing of the match is set before this point, so a refused
    // event leaves the previous task, event and mode in place.
    task = *candidates[ChooseTask(candidates)];
    currentEvent = eventData;
    // The mode has to be set before GetTopicData, which picks between the shipped file and the
    // cache or server by it.
    gameMode = GameMode::Event;
    GetTopic();
    GetTopicData(TopicFile(task.require_topic), std::move(done));
    return true;
}

// gameMode is not set here, yet GetTopicData branches on it, so it must already be Normal for the
// shipped catalogue to be read.
bool LoadDataController::StartNormalGame(std::function<void(bool)> done) {
    const FirebaseController* remote = FirebaseController::instance;
    std::string country = remote ? remote->country : "ALL";
    int32_t lastTopic = GetRuntime().prefs ? GetRuntime().prefs->GetInt(kLastTopicKey, 0) : 0;
    int32_t trophies = Trophies();
    // Only a first entry "ALL" opens a topic to everyone. With the list {"VN", "US"}, country "US"
    // passes and "FR" does not. When the player's country is itself "ALL", as it is without remote
    // configuration, that list fails too and just the topics open everywhere remain. An unknown
    // topic or an empty list never qualifies.
    auto countryOk = [&](const TaskGame& t) {
        auto it = topicData.find(t.require_topic);
        if (it == topicData.end() || it->second.countries.empty()) return false;
        const auto& countries = it->second.countries;
        bool everywhere = countries.front() == "ALL";
        if (country == "ALL") return everywhere;
        return everywhere || std::find(countries.begin(), countries.end(), country) != countries.end();
    };
    std::vector<const TaskGame*> candidates;
    for (const TaskGame& t : taskData.tasks)
        if (countryOk(t) && t.category_id != 2 && t.require_topic != lastTopic && InLevelRange(t, trophies))
            candidates.push_back(&t);
    if (candidates.empty()) {
        Log::Warn(kTag, "no task qualifies for a normal match (country ", country, ", last topic ", lastTopic,
                  ", trophies ", trophies, ")");
        if (done) done(false);
        return false;
    }
    task = *candidates[ChooseTask(candidates)];
    // A stored topic is left out of the next normal match: after topic 7, tasks that require 7 are
    // skipped. A non-zero topicDuplicate stores 0 instead, so the topic just played may come
    // again. Without remote configuration the topic is stored. This happens before the catalogue
    // is loaded, so a failed load still counts as the last topic.
    if (Prefs* prefs = GetRuntime().prefs)
        prefs->SetInt(kLastTopicKey, remote && remote->topicDuplicate != 0 ? 0 : task.require_topic);
    SetTopicByTask(std::move(done));
    return true;
}

// Unlike a normal match, the draw looks at neither country nor category, just at the fixed topic
// and the level range.
bool LoadDataController::StartFirstGame(std::function<void(bool)> done) {
    int32_t trophies = Trophies();
    std::vector<const TaskGame*> candidates;
    for (const TaskGame& t : taskData.tasks)
        if (t.require_topic == kFirstGameTopic && InLevelRange(t, trophies)) candidates.push_back(&t);
    if (candidates.empty()) {
        Log::Warn(kTag, "no task of topic ", kFirstGameTopic, " for ", trophies, " trophies");
        if (done) done(false);
        return false;
    }
    task = *candidates[ChooseTask(candidates)];
    // Stored whatever topicDuplicate says, so the normal match that follows takes another topic.
    if (Prefs* prefs = GetRuntime().prefs) prefs->SetInt(kLastTopicKey, kFirstGameTopic);
    GetTopic();
    GetTopicData(TopicFile(kFirstGameTopic), std::move(done));
    return true;
}

// A normal match reads just the shipped file and keeps the old catalogue on failure. Otherwise the
// cache is tried first, then the server, and a failed fetch empties the catalogue. The request
// number goes up even when the load then fails, which makes a fetch still under way out of date.
void LoadDataController::GetTopicData(const std::string& dataFile, std::function<void(bool)> done) {
    // Only the newest request sets the catalogue: an event catalogue arriving after a later
    // set-up must not replace that set-up's catalogue.
    uint64_t request = ++catalogueRequest_;
    if (gameMode == GameMode::Normal) {
        ItemData data;
        auto text = ShippedText(dataFile);
        if (text && !text->empty() && ParseRecord(*text, data, "shipped " + dataFile)) {
            ApplyCatalogue(std::move(data), request, done);
            return;
        }
        Log::Warn(kTag, dataFile, " is not shipped (or does not parse); the previous catalogue stays");
        if (done) done(false);
        return;
    }
    if (auto text = CachedFile(dataFile); text && !text->empty()) {
        ItemData data;
        if (ParseRecord(*text, data, "cached " + dataFile) && UsableCatalogue(data)) {
            ApplyCatalogue(std::move(data), request, done);
            return;
        }
        Log::Warn(kTag, "the cached ", dataFile, " is not a catalogue with items; removed and fetched again");
        if (Files* files = GetRuntime().files) files->Remove(kCacheRoot, dataFile);
    }
    // For a match begun by StartEventGame this is the same name as dataFile, since its candidates
    // all require the event's topic. The fetched text is therefore found in the cache next time.
    std::string eventFile = TopicFile(currentEvent.topic_id);
    FetchServerText(eventFile, [this, request, eventFile, done = std::move(done)](std::optional<std::string> body) {
        if (request != catalogueRequest_) {
            Log::Info(kTag, eventFile, " arrived after a newer set-up; not used");
            if (done) done(false);
            return;
        }
        ItemData data;
        if (body && !body->empty() && ParseRecord(*body, data, "served " + eventFile) && UsableCatalogue(data)) {
            // Written only after the text has parsed and passed UsableCatalogue, so a bad answer
            // from the server does not reach the cache.
            WriteCache(eventFile, *body);
            ApplyCatalogue(std::move(data), request, done);
            return;
        }
        // The dress-up screen reports the missing data.
        Log::Warn(kTag, "the event catalogue ", eventFile, " could not be had");
        itemData = ItemData{};
        if (done) done(false);
    });
}

void LoadDataController::ApplyCatalogue(ItemData data, uint64_t request, const std::function<void(bool)>& done) {
    if (request != catalogueRequest_) {
        if (done) done(false);
        return;
    }
    ItemPriceRates rates;
    rates.isDiscount = IsDiscountRunning();
    // Kept beside the catalogue, so it tells how these prices were made. A discount that starts or
    // ends later changes neither until a catalogue is applied again.
    isDiscount = rates.isDiscount;
    if (const FirebaseController* remote = FirebaseController::instance) {
        rates.item_soft_price_ratio = remote->item_soft_price_ratio;
        rates.item_hard_price_ratio = remote->item_hard_price_ratio;
        rates.change_free_item_price = remote->change_free_item_price;
        if (remote->saleOff) rates.discount_ratio = remote->saleOff->discount_ratio;
    }
    // Prices are worked out on the local copy before it replaces itemData, so the unpriced numbers
    // are never visible there.
    rates.Apply(data);
    itemData = std::move(data);
    // The combined accessory list is built from the priced sub-category lists, so its items carry
    // their final prices and are never priced twice.
    MergeAccessory();
    if (done) done(true);
}

void LoadDataController::GetTopic() {
    auto it = topicData.find(task.require_topic);
    if (it == topicData.end()) {
        Log::Warn(kTag, "task ", task.id, " names topic ", task.require_topic, ", which is not in the topic list");
        topic = Topic{};
        return;
    }
    topic = it->second;
    for (const Filter& f : topic.factor_types) topicsFactorTypes[f.id] = f;
}

// Suppose "Accessory" has id 9, and categories 21 and 22 have parent 9 with 3 and 2 items. A list
// of type 9 with 5 copied items is then added at the end, while 21 and 22 keep their own. The list
// is added even when empty, and each call adds another, so this runs once per catalogue.
void LoadDataController::MergeAccessory() {
    int32_t accessoryId = -1;
    for (const Types& t : taskData.types)
        if (t.name == "Accessory") accessoryId = t.id;  // the last one wins
    ItemType merged{accessoryId, {}};
    for (const ItemType& category : itemData.types) {
        auto it = typeData.find(category.type);
        if (it == typeData.end() || it->second.parent_id != accessoryId) continue;
        merged.items.insert(merged.items.end(), category.items.begin(), category.items.end());
    }
    // Appended after the loop, because growing itemData.types while walking it would invalidate
    // the iteration.
    itemData.types.push_back(std::move(merged));
}

// The discount runs while the flash sale says so (its one status, on the server time).
bool LoadDataController::IsDiscountRunning() {
    // kOpen does not count here: the home button is shown for both states, but only kRunning
    // prices the catalogue with the discount flag.
    return SaleoffController::GetDataSaleoff(GetRuntime()).status == SaleoffController::kRunning;
}

}  // namespace vestara
