/*
 * Supplies the game's tunable values and content catalogues, first from texts in the content pack
 * and build settings, then from the remote-configuration service. GetDefault fills the fields when
 * the object is created; InitFirebase then checks dependencies, sets in-app defaults and starts a
 * fetch together with a timer. Whichever ends first leads to GetValue, which reads the keys once,
 * and RunClosingSteps then tells the listeners. Simple catalogues replace their record, while
 * level tables and the change log are merged over the built-in rows. The flags raceDecided_ and
 * valuesRead_ keep late callbacks from applying values a second time.
 */
#include "game/config/FirebaseController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/config/RoadMapRecords.h"
#include "io/Assets.h"
#include "io/JsonRecord.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/AnalyticsService.h"

namespace vestara {

namespace {

constexpr const char* kTag = "remote-config";
// Used by GetDefault until remote values are read. The in-app default below differs, so itemCount
// goes from 2 to 4 once GetValue reads "sort_item", even if nothing was published for that key.
constexpr const char* kLocalSortItem = R"({"level":3,"itemCount":2})";
constexpr const char* kRemoteSortItem = R"({"level":3,"itemCount":4})";

// The catalogues that ship a built-in text (the local default, and the in-app default of those
// that have a key), named as their keys in the pack's text folder.
constexpr const char* kBuiltInTexts[] = {"daily_mission_json", "road_map_json",   "daily_spin_values",
                                         "reward_daily_vip",   "gift_box",        "more_game",
                                         "package_detail",     "sale_off",        "daily_login",
                                         "group_level_task",   "group_level_topic", "group_type_level_data",
                                         "data_change_log",    "models"};

// Keys whose in-app default is their built-in text.
constexpr const char* kBuiltInDefaults[] = {"more_game",         "gift_box",         "daily_spin_values",
                                            "reward_daily_vip",  "daily_mission_json", "road_map_json",
                                            "group_level_task",  "group_level_topic", "group_type_level_data",
                                            "package_detail",    "daily_login"};

// Returns a view into the caller's characters, not a copy, so the text must outlive the result.
// Only spaces, tabs, carriage returns and line feeds are cut, and inner ones stay: " a b " gives
// "a b".
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool IsBlank(std::string_view s) { return Trim(s).empty(); }

// A catalogue that replaces its record: empty text leaves it absent (no data); malformed text
// keeps the record it had (logged), as a scalar that does not parse keeps its value.
template <class T>
void ParseReplace(std::optional<T>& field, std::string_view text, std::string_view source) {
    // Blank counts as a deliberate "no data", which is why it is tested before parsing; passed on
    // to the parser it would be treated as malformed and the old record would stay.
    if (IsBlank(text)) {
        field.reset();
        return;
    }
    // Parsing goes into a fresh record, so a text that fails halfway cannot leave the live field
    // partly overwritten, and a good one inherits nothing from the record before it.
    T record{};
    if (!ParseRecord(text, record, source)) {
        Log::Warn(kTag, source, ": not a valid record; ", field ? "the previous one is kept" : "it stays absent");
        return;
    }
    field = std::move(record);
}

// A catalogue kept as its text for its reader to parse: empty text is taken as is; text that
// does not read as the reader's record keeps the text it had (logged).
template <class T>
void ReplaceText(std::string& field, std::string text, std::string_view source) {
    // The probe exists only to test the text against the reader's type and is thrown away; the
    // field receives the text itself, unchanged.
    T probe{};
    if (!IsBlank(text) && !ParseRecord(text, probe, source)) {
        Log::Warn(kTag, source, ": not a valid record; the previous text is kept");
        return;
    }
    field = std::move(text);
}

// A catalogue given as a bare array of rows with ids, read inside its wrapper object.
template <class Wrapper, class Row>
bool ParseRows(std::string_view text, const char* wrapperKey, std::vector<Row> Wrapper::*list,
               std::vector<Row>& rows, std::string_view source) {
    // The published text is a bare array, but the record types expect an object, so the array is
    // put under wrapperKey. That key must be the one the wrapper's FromJson reads, or the list
    // will not be found.
    std::string wrapped = WrapArray(text, wrapperKey);
    Wrapper wrapper{};
    // Blankness is tested on the original text, because the wrapped one also contains the
    // wrapper's own characters.
    if (IsBlank(text) || !ParseRecord(wrapped, wrapper, source)) {
        Log::Warn(kTag, source, ": not a list of rows; nothing merged");
        return false;
    }
    // The wrapper is local, so its list can be moved out. The caller's rows are written only on
    // success.
    rows = std::move(wrapper.*list);
    return true;
}

// "a/b/items.json" gives "items.json", a path without a slash is returned whole, and one that ends
// in a slash gives an empty name.
std::string LastPathComponent(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// Only the address of the settings is kept, so the Settings object must outlive this controller.
FirebaseController::FirebaseController(const Services& services, const Settings& settings)
    : services_(services), settings_(&settings) {
    // FetchTimer is a routine of this object, and a fetch that never answers is ended only by that
    // routine running to its end.
    keepRoutinesWhenHidden = true;
}

// The local defaults are read as soon as the object exists, so whatever starts next (the server
// time, the boot sequence) already sees them.
void FirebaseController::Created() {
    // The losing object returns before GetDefault, so it holds no defaults; Start tests instance
    // again so that it does not load them later.
    if (!ClaimInstance(this)) {
        Log::Warn(kTag, "a second FirebaseController was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    GetDefault();
}

void FirebaseController::Start() {
    if (instance == this && !defaultsLoaded_) GetDefault();
}

// The scene handler captures a bare this without a lifetime token, so it has to be disconnected
// before the object goes away.
void FirebaseController::Destroyed() { sceneChanged_.Disconnect(); }

const std::string& FirebaseController::BuiltInText(std::string_view key) const {
    // The result is a reference, so a missing key needs a string that outlives the call.
    // References to found texts hold only until GetDefault clears builtIn_.
    static const std::string kNone;
    auto it = builtIn_.find(key);
    return it == builtIn_.end() ? kNone : it->second;
}

// ---- Local defaults.

void FirebaseController::GetDefault() {
    // Set before the work, so that Start and InitFirebase do not load the defaults again.
    defaultsLoaded_ = true;
    const Assets* assets = GetRuntime().assets;
    builtIn_.clear();
    for (const char* name : kBuiltInTexts) {
        // A runtime without assets takes the same path as a missing text: a warning for each name,
        // then empty catalogues.
        std::optional<std::string> text = assets ? assets->ReadText(name) : std::nullopt;
        if (!text) {
            Log::Warn(kTag, "the built-in text \"", name, "\" is missing from the content pack; that catalogue is empty");
            continue;
        }
        builtIn_[name] = std::move(*text);
    }

    // Endpoints are build settings: time endpoint A serves as both the primary and the backup.
    timeAPIUrl = settings_->Get("time_api_url");
    timeAPIUrlBackup = settings_->Get("time_api_url");
    serverApiUrl = settings_->Get("server_api_url");
    serverResourceUrl = settings_->Get("server_resource_url");

    ParseReplace(dailyMissionData, BuiltInText("daily_mission_json"), "built-in daily_mission_json");
    // Taken without the trial parse that GetValue makes, so whoever reads this text must cope with
    // an empty or malformed one.
    roadMapJson = BuiltInText("road_map_json");
    ParseReplace(dailySpinData, BuiltInText("daily_spin_values"), "built-in daily_spin_values");
    ParseReplace(rewardDailyVip, BuiltInText("reward_daily_vip"), "built-in reward_daily_vip");
    ParseReplace(giftBox, BuiltInText("gift_box"), "built-in gift_box");
    ParseReplace(sortItemData, kLocalSortItem, "built-in sort_item");
    ParseReplace(saleOff, BuiltInText("sale_off"), "built-in sale_off");
    ParseReplace(moregameData, BuiltInText("more_game"), "built-in more_game");
    ParseReplace(packageDetail, BuiltInText("package_detail"), "built-in package_detail");
    ParseReplace(dailyLogin, BuiltInText("daily_login"), "built-in daily_login");
    ApplyGroupLevelTopic(BuiltInText("group_level_topic"), "built-in group_level_topic");
    ApplyGroupLevelTask(BuiltInText("group_level_task"), "built-in group_level_task");
    ApplyGroupTypeLevel(BuiltInText("group_type_level_data"), "built-in group_type_level_data");
    // The last argument makes a repeated file name an error here and keeps the first entry; the
    // remote log passes false because its entries are meant to override these.
    ApplyChangeLog(BuiltInText("data_change_log"), "built-in data_change_log", true);
    ApplyModels(BuiltInText("models"), "built-in models");
}

// Needs GetDefault to have run, since the catalogue defaults are copied from builtIn_. Numbers are
// given as text and parsed when GetValue reads them back.
std::map<std::string, std::string> FirebaseController::InAppDefaults() const {
    auto setting = [this](const char* key, const char* fallback) {
        std::string v = settings_->Get(key);
        // The fallback setting is used only when the first one is empty; a null fallback means an
        // empty value is passed on as it is.
        return v.empty() && fallback ? settings_->Get(fallback) : v;
    };
    std::map<std::string, std::string> d = {
        {"level_win", "3"},
        {"value_exceeds", "0.001"},
        {"multiply_ads_soft_currency", "3"},
        {"lost_percent_soft_currency", "0.25"},
        {"item_soft_price_ratio", "1"},
        {"item_hard_price_ratio", "1"},
        {"change_free_item_price", "0"},
        {"init_soft_currency", "1000"},
        {"init_hard_currency", "10"},
        {"country_filter", "ALL"},
        {"app_key_ironsource", setting("ad_app_key", nullptr)},
        // Time endpoint B; without its own settings the build's time endpoints stand in.
        {"time_api_url", setting("remote_time_api_url", "time_api_url")},
        {"time_api_url_backup", setting("remote_time_api_url_backup", "time_api_url_backup")},
        {"server_api_url", setting("server_api_url", nullptr)},
        {"server_resource_url", setting("server_resource_url", nullptr)},
        {"hire_time", "12"},
        {"item_removed", ""},
        {"level_show_rate_panel", "3"},
        {"avatar_level_unlock", std::string(kAvatarLevelUnlock)},
        {"sleep_mode", "0"},
        {"topic_duplicate", "1"},
        {"is_adjust_sandbox", "0"},
        {"is_adjust_event", "0"},
        {"show_gift_result", "1"},
        {"select_xreward_result", "1"},
        {"is_jackpot", "1"},
        {"enable_rent_item_by_reward", "1"},
        {"free_x_rewards", "0"},
        {"topic_tutorial", "238"},
        {"sort_item", kRemoteSortItem},
        {"sale_off", ""},
        {"event_mode_ver3", ""},
    };
    // "sale_off", "data_change_log" and "models" have built-in texts but are left out of this
    // list. The first has an empty default above, and GetValue skips a blank change log, so the
    // built-in versions stay.
    for (const char* key : kBuiltInDefaults) d[key] = BuiltInText(key);
    return d;
}

// Goes through instance, so the answer is false while no controller exists; any value other than 1
// also means no.
bool FirebaseController::RentItemByRewardOffered() { return instance && instance->enable_rent_item_by_reward == 1; }

// ---- Boot.

void FirebaseController::InitFirebase() {
    if (initStarted_) {
        Log::Warn(kTag, "InitFirebase called twice; the second call is ignored");
        return;
    }
    initStarted_ = true;
    // InAppDefaults below copies the built-in texts, so they have to be loaded before the service
    // asks for them.
    if (!defaultsLoaded_) GetDefault();
    // Connected before the service check, so firstMenuLoaded is still emitted in a run without
    // remote configuration.
    sceneChanged_ = GetRuntime().GetScenes().changed.Connect([this](const std::string& scene) { OnSceneChanged(scene); });

    RemoteConfigService* rc = services_.remoteConfig;
    if (!rc) {
        Log::Error(kTag, "no remote-configuration service; the local defaults hold for this run");
        return;
    }
    // The callbacks below may arrive after this object is gone. Each one tests its copy of the
    // token before it touches any member.
    LifetimeToken token = Token();
    rc->CheckAndFixDependencies([this, token, rc](DependencyStatus status) {
        if (token.expired()) return;
        dependencyStatus = status;
        if (status != DependencyStatus::Available) {
            Log::Error(kTag, "remote-configuration dependencies are not available (status ",
                       static_cast<int>(status), "); the local defaults hold for this run");
            return;
        }
        // The defaults are in place before the fetch starts, so keys the server does not publish
        // still have a value when the time-out forces an early read.
        rc->SetDefaults(InAppDefaults(), [this, token, rc] {
            if (token.expired()) return;
            rc->Fetch([this, token] {
                if (!token.expired()) OnFetchDone();
            });
            // Started after Fetch is called. If the fetch answers at once and the values are
            // already read, the timer still runs, and OnTimeout returns at its first check.
            StartRoutine(FetchTimer());
        });
    });
}

Routine FirebaseController::FetchTimer() {
    co_await Wait(kFetchTimeoutSeconds);
    OnTimeout();
}

// Whichever of the fetch and the timer finishes first decides; the other is ignored, so the
// values are read exactly once per launch.
void FirebaseController::OnFetchDone() {
    if (raceDecided_) {
        Log::Info(kTag, "the fetch finished after the time-out; its values are not used in this run");
        return;
    }
    // Claimed before activation, so a time-out during Activate takes the second branch of
    // OnTimeout and is not counted as a failed load.
    raceDecided_ = true;
    RemoteConfigService* rc = services_.remoteConfig;
    if (rc->LastFetchStatus() == FetchStatus::Success) {
        LifetimeToken token = Token();
        // The activation result is ignored: whether or not new values became active, the service's
        // current ones are read. If OnTimeout has read them meanwhile, GetValue returns at once.
        rc->Activate([this, token](bool) {
            if (!token.expired()) GetValue();
        });
    } else {
        Log::Info(kTag, "fetch did not succeed; using the values active from earlier runs or the in-app defaults");
        GetValue();
    }
}

void FirebaseController::OnTimeout() {
    // Three cases end here: values already read, fetch finished but activation still pending, and
    // no answer at all. Only the last one logs "game_load_failed".
    if (valuesRead_) return;
    if (raceDecided_) {
        // The fetch won but its activation never answered: the values are read all the same.
        Log::Warn(kTag, "activation did not complete within ", kFetchTimeoutSeconds, " s; reading the values now");
        GetValue();
        return;
    }
    // Marks the race as lost for the fetch, so an answer arriving after this point is logged and
    // dropped by OnFetchDone.
    raceDecided_ = true;
    Log::Warn(kTag, "no answer within ", kFetchTimeoutSeconds, " s; using the values active from earlier runs");
    GetValue();
    if (services_.analytics) services_.analytics->LogEvent("game_load_failed");
}

void FirebaseController::OnSceneChanged(const std::string& scene) {
    if (scene != "MainMenu" || isFirstLoadMenu) return;
    // Set before the signal, so a listener that causes another scene change cannot trigger it
    // twice.
    isFirstLoadMenu = true;
    firstMenuLoaded.Emit();
}

// ---- Reading the values.

bool FirebaseController::ReadInt(const char* key, int32_t& field) {
    // Trim returns a view into this string, so it must stay a named local. It also gives the log
    // the untrimmed value. A text of "3" with a trailing line feed reads as 3.
    std::string text = services_.remoteConfig->GetString(key);
    if (auto v = text::ParseInt(Trim(text))) {
        field = *v;
        return true;
    }
    Log::Warn(kTag, "\"", key, "\" = \"", text, "\" is not a whole number; kept ", field);
    return false;
}

bool FirebaseController::ReadFloat(const char* key, float& field) {
    std::string text = services_.remoteConfig->GetString(key);
    if (auto v = text::ParseFloat(Trim(text))) {
        field = *v;
        return true;
    }
    Log::Warn(kTag, "\"", key, "\" = \"", text, "\" is not a number; kept ", text::Shortest(field));
    return false;
}

// The service does the conversion, so the field is overwritten with its result without the parse
// check that ReadInt and ReadFloat make.
void FirebaseController::ReadNumber(const char* key, double& field) { field = services_.remoteConfig->GetNumber(key); }

void FirebaseController::ReadText(const char* key, std::string& field) { field = services_.remoteConfig->GetString(key); }

// A value that does not parse keeps the field's previous value (logged) and the keys after it
// are still read, and the closing steps always run.
void FirebaseController::GetValue() {
    // Fetch, activation and timer can each lead here. The flag is set before the first read, so a
    // listener called from the closing steps cannot start a second pass.
    if (valuesRead_) return;
    RemoteConfigService* rc = services_.remoteConfig;
    if (!rc) {
        Log::Error(kTag, "no remote-configuration service to read values from");
        return;
    }
    valuesRead_ = true;
    auto text = [rc](const char* key) { return rc->GetString(key); };

    ReadInt("level_win", level_win);
    ReadNumber("value_exceeds", value_exceeds);
    ReadFloat("multiply_ads_soft_currency", multiply_ads_softCurrency);
    ReadNumber("lost_percent_soft_currency", lost_percent_softCurrency);
    ReadFloat("item_soft_price_ratio", item_soft_price_ratio);
    ReadFloat("item_hard_price_ratio", item_hard_price_ratio);
    ReadInt("change_free_item_price", change_free_item_price);
    ReadInt("init_soft_currency", init_softCurrency);
    ReadInt("init_hard_currency", init_hardCurrency);
    // Has to be read before the events, because ApplyEventMode drops those not offered in this
    // country.
    ReadText("country_filter", country);
    // An empty key is not stored, so a key saved by an earlier run stays in the preferences.
    if (std::string adKey = text("app_key_ironsource"); !adKey.empty()) {
        if (Prefs* prefs = GetRuntime().prefs) prefs->SetString("ADS_KEY", adKey);
    }
    ReadText("time_api_url", timeAPIUrl);
    ReadText("time_api_url_backup", timeAPIUrlBackup);
    ReadText("server_api_url", serverApiUrl);
    ReadText("server_resource_url", serverResourceUrl);
    ReadFloat("hire_time", hireTime);
    ReadText("item_removed", removedItem);
    ReadInt("level_show_rate_panel", levelShowRatePanel);
    ReadText("version_control", versionControl);
    ParseReplace(dailyMissionData, text("daily_mission_json"), "daily_mission_json");
    // The type argument only chooses what the text is tested against; roadMapJson itself stays
    // text.
    ReplaceText<RoadMapPrizeData>(roadMapJson, text("road_map_json"), "road_map_json");
    ReadText("avatar_level_unlock", avatarLevelUnlock);
    ParseReplace(dailySpinData, text("daily_spin_values"), "daily_spin_values");
    ParseReplace(rewardDailyVip, text("reward_daily_vip"), "reward_daily_vip");
    ParseReplace(giftBox, text("gift_box"), "gift_box");
    ReadInt("sleep_mode", sleepMode);
    ReadInt("topic_duplicate", topicDuplicate);
    ReadInt("is_adjust_sandbox", is_adjust_sandbox);
    ReadInt("is_adjust_event", is_adjust_event);
    ParseReplace(sortItemData, text("sort_item"), "sort_item");
    ReadInt("show_gift_result", isShowGiftResult);
    ReadInt("select_xreward_result", isSelectXRewardResult);
    ReadInt("is_jackpot", isJackpot);
    ReadInt("enable_rent_item_by_reward", enable_rent_item_by_reward);
    ReadInt("free_x_rewards", free_x_rewards);
    ReadInt("topic_tutorial", topic_tutorial);
    std::string moreGameText = text("more_game");  // parsed after sale_off
    // The in-app default of this key is empty, so unless a sale is published the built-in sale set
    // by GetDefault is cleared here.
    ParseReplace(saleOff, text("sale_off"), "sale_off");
    ParseReplace(moregameData, moreGameText, "more_game");
    ParseReplace(packageDetail, text("package_detail"), "package_detail");
    ParseReplace(dailyLogin, text("daily_login"), "daily_login");
    ApplyGroupLevelTopic(text("group_level_topic"), "group_level_topic");
    ApplyGroupLevelTask(text("group_level_task"), "group_level_task");
    ApplyGroupTypeLevel(text("group_type_level_data"), "group_type_level_data");
    // A blank log is skipped, so the built-in versions stand. Otherwise its entries are laid over
    // them by file name.
    if (std::string log = text("data_change_log"); !IsBlank(log)) ApplyChangeLog(log, "data_change_log", false);
    // The blank test keeps eventModeData as it was; ParseReplace alone would clear it.
    if (std::string events = text("event_mode_ver3"); !IsBlank(events)) ApplyEventMode(events, "event_mode_ver3");

    RunClosingSteps();
}

void FirebaseController::RunClosingSteps() {
    // The callback is optional and reports whether it started the time fetch again. If it did, the
    // event controllers are not signalled from here.
    if (restartServerTimeIfFailed && restartServerTimeIfFailed()) {
        Log::Info(kTag, "the server time had failed; its fetch was started again");
    } else {
        eventControllerInit.Emit("Firebase");
    }
    enableNotification.Emit();
    // The flag and the stored country are set before valuesApplied, so its listeners find both up
    // to date.
    isInitialize = true;
    if (Prefs* prefs = GetRuntime().prefs) prefs->SetString("user_country", country);
    Log::Info(kTag, "values applied (country ", country, ")");
    valuesApplied.Emit();
}

// ---- Catalogues.

void FirebaseController::ApplyGroupLevelTopic(std::string_view text, std::string_view source) {
    std::vector<LevelTopic> rows;
    if (!ParseRows(text, "groupLevelTopics", &GroupLevelTopic::groupLevelTopics, rows, source)) return;
    // Rows are merged by id, not replaced as a table: built-in ids 1, 2, 3 with published ids 2, 4
    // leave 1 to 4, with row 2 from the published text. Within one text the last row of an id
    // wins.
    for (auto& row : rows) groupLevelTopic[row.id] = std::move(row);
}

void FirebaseController::ApplyGroupLevelTask(std::string_view text, std::string_view source) {
    std::vector<LevelTask> rows;
    // On failure the table keeps the rows it had. The key string must match the one GroupLevelTask
    // is read with.
    if (!ParseRows(text, "groupLevelTask", &GroupLevelTask::groupLevelTask, rows, source)) return;
    for (auto& row : rows) groupLevelTask[row.id] = std::move(row);
}

void FirebaseController::ApplyGroupTypeLevel(std::string_view text, std::string_view source) {
    std::vector<GroupTypeLevel> rows;
    if (!ParseRows(text, "groupLevelType", &GroupTypeLevelData::groupLevelType, rows, source)) return;
    for (auto& row : rows) groupTypeLevelData[row.id] = std::move(row);
}

void FirebaseController::ApplyChangeLog(std::string_view text, std::string_view source, bool refuseDuplicates) {
    // Starts empty, so blank and malformed texts both leave it empty and the function returns with
    // changeLogData untouched.
    std::optional<ChangeLog> log;
    ParseReplace(log, text, source);
    if (!log) return;
    for (auto& entry : log->changeLogs_android) {
        // Taken before the entry is moved. Directories are dropped, so "a/items.json" and
        // "b/items.json" share one key: with versions 3 and 5 in that order, refusing duplicates
        // keeps 3, otherwise 5 remains.
        std::string name = LastPathComponent(entry.file);
        if (refuseDuplicates && changeLogData.count(name)) {
            Log::Error(kTag, source, ": \"", name, "\" is listed twice; the first entry is kept");
            continue;
        }
        changeLogData[name] = std::move(entry);
    }
}

void FirebaseController::ApplyEventMode(std::string_view text, std::string_view source) {
    // A malformed text keeps the earlier events; filtering them again with the same country
    // removes nothing more.
    ParseReplace(eventModeData, text, source);
    FilterEventsByCountry();
}

void FirebaseController::FilterEventsByCountry() {
    if (!eventModeData) return;
    auto offered = [this](const EventModel& e) {
        // The comparison is exact, including case. With country "US", an event listing "CA" and
        // "US" stays and one listing only "CA" goes; an empty list matches nothing.
        return std::find(e.countries.begin(), e.countries.end(), "ALL") != e.countries.end() ||
               std::find(e.countries.begin(), e.countries.end(), country) != e.countries.end();
    };
    // Pointers are used so that both lists are changed in place. The order of the remaining events
    // is kept, but dropped ones are gone until the text is applied again.
    for (auto* list : {&eventModeData->current, &eventModeData->next})
        list->erase(std::remove_if(list->begin(), list->end(), [&](const EventModel& e) { return !offered(e); }),
                    list->end());
}

void FirebaseController::ApplyModels(std::string_view text, std::string_view source) {
    ModelData data;
    std::string wrapped = WrapArray(text, "models");
    // Returns before anything is cleared, so a bad text leaves modelData and modelsDic as they
    // were.
    if (IsBlank(text) || !ParseRecord(wrapped, data, source)) {
        Log::Warn(kTag, source, ": not a list of models; no models");
        return;
    }
    // Stable, so models with equal sort_order keep their published order: ids 7, 8, 9 with orders
    // 2, 1, 1 become 8, 9, 7.
    std::stable_sort(data.models.begin(), data.models.end(),
                     [](const Model& a, const Model& b) { return a.sort_order < b.sort_order; });
    modelsDic.clear();
    // The models are copied into the index before data is moved away; the other order would index
    // an emptied list. If an id occurs twice, the index holds the later one after sorting, while
    // modelData keeps both.
    for (const auto& m : data.models) modelsDic[m.id] = m;
    modelData = std::move(data);
}

}  // namespace vestara
