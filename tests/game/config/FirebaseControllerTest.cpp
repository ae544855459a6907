/*
 * Checks where the game's remotely configured values come from and in which order the sources
 * apply. A controller first reads the pack's built-in texts when its node starts; InitFirebase
 * then sets in-app defaults, fetches, activates and reads the values, with a timer of about 30
 * seconds as the way out when the service doesn't answer. Most tests script a fake service, whose
 * published values stand for the server and whose active ones come from earlier runs; the last
 * group uses a real client against a loopback server. Pack files must be written before the
 * controller starts, and published values before InitFirebase.
 */
#include "game/config/FirebaseController.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "io/Assets.h"
#include "io/Http.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "services/FakeRemoteConfig.h"
#include "services/LocalRemoteConfig.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

using testing::LogCatcher;
using testing::LoopbackServer;
using testing::PumpUntil;
using testing::TempDir;
using testing::WriteFile;

// Simulated time: the waits of 30 seconds and more in the fake-service tests are run as frames of
// this length.
constexpr double kFrame = 1.0 / 60;

// A small pack of built-in texts, so each test knows exactly what the defaults hold.
void WritePack(const std::filesystem::path& root) {
    // The time addresses all differ, so a test can tell from a controller's value which setting it
    // was taken from.
    WriteFile(root / "settings.json",
              R"({"time_api_url":"http://a.test/api/ip","time_api_url_backup":"http://a-backup.test/api/ip",)"
              R"("remote_time_api_url":"http://b.test/api/ip","remote_time_api_url_backup":"https://b.test/api/ip",)"
              R"("server_api_url":"http://content.test:81/","server_resource_url":"http://cdn.test/","ad_app_key":"built-in-key"})");
    // Each text becomes text/<name>.json in the pack, and the same bare name is what ReadText
    // takes.
    auto text = [&](const std::string& name, const std::string& body) { WriteFile(root / "text" / (name + ".json"), body); };
    text("group_level_task", R"([{"id":1,"from":0,"to":4,"reward":100,"currency":1},)"
                             R"({"id":2,"from":5,"to":14,"reward":150,"currency":1},)"
                             R"({"id":3,"from":15,"to":100,"reward":200,"currency":2}])");
    text("group_level_topic", R"([{"id":1,"name":"start","level":0},{"id":2,"name":"mid","level":10}])");
    text("group_type_level_data", R"([{"id":1,"name":"bag","level":2}])");
    text("data_change_log", R"({"changeLogs_android":[{"file":"export/topics.json","version":1},)"
                            R"({"file":"export/tasks.json","version":1}],)"
                            R"("changeLogs_ios":[]})");
    // Models 1 and 3 share sort_order 2, so the expected order 2, 1, 3 holds only if the sort
    // leaves ties as they were listed.
    text("models", R"([{"id":1,"name":"one","sort_order":2},{"id":2,"name":"two","sort_order":1},)"
                   R"({"id":3,"name":"three","sort_order":2}])");
    text("daily_login", R"({"rewards":[{"type":"SOFT","value":100},{"type":"HARD","value":5}]})");
    text("gift_box", R"({"scoreGift":1000,"rewardSoftCurrency":300,"rewardHardCurrency":5})");
    text("reward_daily_vip", R"({"rewardSoftCurrency":100,"rewardHardCurrency":5})");
    text("package_detail", R"({"free_data":[{"name":"CASH","value":500},{"name":"GEM","value":5}]})");
    text("sale_off", R"({"start_date":1,"end_date":2,"discount_ratio":0.5,"minutes_off":30,"video_number":3})");
    text("more_game", R"({"level_show":5,"list_game":[{"icon":"i","in_local":1}]})");
    text("daily_spin_values", R"({"dailySpinRewardData":[{"reward_type":"SOFT","value":100,"ratio":100}]})");
    text("daily_mission_json", R"({"listMissionByDay":[{"day":1,"missions":[{"require":3}]}],"typeOfMissions":["WIN"]})");
    text("road_map_json", R"({"roadMapPrizes":[{"level":1}]})");
}

// Event 2 lists both "ALL" and "US" so that a filter matching twice would show up as a duplicate;
// events 3 and 4 are for one country only.
std::string EventsJson() {
    auto event = [](int id, std::vector<std::string> countries) {
        return nlohmann::json{{"event_id", id}, {"name", "e" + std::to_string(id)}, {"countries", countries}};
    };
    nlohmann::json doc = {
        {"current", {event(1, {"VN"}), event(2, {"ALL", "US"}), event(3, {"US"})}},
        {"next", {event(4, {"US"}), event(5, {"VN", "ID"})}},
    };
    return doc.dump();
}

// Members are built in the order they are declared: the pack folder before the assets that point
// at it, and the runtime before the fake service that takes its address. The assets are created on
// a folder that is still empty and read its files on request, which also lets a test overwrite a
// text before it makes the controller.
class FirebaseControllerTest : public ::testing::Test {
protected:
    FirebaseControllerTest() : assets(pack.Path()), remote(&runtime) {
        WritePack(pack.Path());
        // Has to follow WritePack: the result of ReadFile is dereferenced without a check.
        settings = Settings::FromJsonText(*assets.ReadFile("settings.json"));
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        // Http is polled from the runtime, so a test must keep ticking for an answer to come in.
        runtime.AddPoller([this] { http.Poll(); });
        services.remoteConfig = &remote;
        services.analytics = &analytics;
    }

    // The controller on a node kept across scenes, started (local defaults read).
    FirebaseController& Make() {
        // The node survives scene loads, and the single tick starts the controller, which reads
        // the local defaults. Whatever a test wants different in the pack or in the services has
        // to be set before this call.
        Node* node = runtime.CreateNode("FirebaseController");
        runtime.KeepAlive(node);
        auto* fc = node->Add<FirebaseController>(services, settings);
        runtime.Tick(kFrame);
        return *fc;
    }

    // Boots and runs until the values are in (or the time-out has passed).
    FirebaseController& Boot() {
        FirebaseController& fc = Make();
        fc.InitFirebase();
        // Twelve frames, enough for the fake's answers when no delay is set and far too short for
        // the time-out.
        runtime.RunFor(0.2, kFrame);
        return fc;
    }

    LoopbackServer server;
    TempDir pack;
    TempDir data;
    Assets assets;
    Settings settings;
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
    Http http;
    FakeRemoteConfig remote;
    FakeAnalytics analytics;
    Services services;
};

TEST_F(FirebaseControllerTest, LocalDefaultsComeFromTheBuiltInTexts) {
    FirebaseController& fc = Make();
    EXPECT_EQ(FirebaseController::instance, &fc);
    EXPECT_FALSE(fc.isInitialize);
    // 0 here and 1 under the in-app defaults, so other tests use this field to see which of the
    // two stages a run has reached. The sort item's second number does the same with 2 and 4.
    EXPECT_EQ(fc.topicDuplicate, 0);
    EXPECT_EQ(fc.level_win, 3);
    EXPECT_EQ(fc.timeAPIUrl, "http://a.test/api/ip");
    EXPECT_EQ(fc.timeAPIUrlBackup, "http://a.test/api/ip") << "time endpoint A serves as both";
    EXPECT_EQ(fc.serverApiUrl, "http://content.test:81/");
    ASSERT_TRUE(fc.sortItemData);
    EXPECT_EQ(*fc.sortItemData, (SortItemData{3, 2}));
    ASSERT_TRUE(fc.saleOff);
    EXPECT_EQ(fc.saleOff->video_number, 3);
    ASSERT_TRUE(fc.packageDetail);
    EXPECT_EQ(fc.packageDetail->free_data.size(), 2u);
    EXPECT_EQ(fc.roadMapJson, R"({"roadMapPrizes":[{"level":1}]})") << "the road map is kept as text";
    EXPECT_EQ(fc.groupLevelTask.size(), 3u);
    EXPECT_EQ(fc.groupLevelTask.at(3).currency, 2);
    EXPECT_FALSE(fc.eventModeData) << "no built-in events";

    // Models: sorted by sort_order (ties keep their order) and by id.
    ASSERT_EQ(fc.modelData.models.size(), 3u);
    EXPECT_EQ(fc.modelData.models[0].id, 2);
    EXPECT_EQ(fc.modelData.models[1].id, 1);
    EXPECT_EQ(fc.modelData.models[2].id, 3);
    EXPECT_EQ(fc.modelsDic.at(3).name, "three");
}

TEST_F(FirebaseControllerTest, BuiltInChangeLogRefusesADuplicateFileName) {
    // The third entry sits in another folder, but entries are keyed by the bare file name, so it
    // collides with the first and its version 7 is dropped.
    WriteFile(pack / "text/data_change_log.json",
              R"({"changeLogs_android":[{"file":"export/topics.json","version":1},)"
              R"({"file":"export/tasks.json","version":1},{"file":"other/topics.json","version":7}]})");
    LogCatcher log;
    FirebaseController& fc = Make();
    ASSERT_EQ(fc.changeLogData.size(), 2u);
    EXPECT_EQ(fc.changeLogData.at("topics.json").version, 1) << "the first entry is kept";
    EXPECT_EQ(fc.changeLogData.at("tasks.json").file, "export/tasks.json");
    EXPECT_TRUE(log.Has("listed twice"));
}

TEST_F(FirebaseControllerTest, NothingPublishedAppliesTheInAppDefaults) {
    FirebaseController& fc = Boot();
    EXPECT_TRUE(fc.isInitialize);
    // The order matters: the defaults are in place before the fetch, and activation comes only
    // after it.
    EXPECT_EQ(remote.calls, (std::vector<std::string>{"CheckAndFixDependencies", "SetDefaults", "Fetch", "Activate"}));
    EXPECT_EQ(fc.topicDuplicate, 1);
    ASSERT_TRUE(fc.sortItemData);
    EXPECT_EQ(*fc.sortItemData, (SortItemData{3, 4}));
    EXPECT_FALSE(fc.saleOff) << "the in-app default of sale_off is empty";
    EXPECT_EQ(fc.versionControl, "");
    EXPECT_EQ(fc.timeAPIUrl, "http://b.test/api/ip");
    EXPECT_EQ(fc.timeAPIUrlBackup, "https://b.test/api/ip");
    // Nothing was stored before, so the key comes from ad_app_key in the pack's settings.
    EXPECT_EQ(prefs->GetString("ADS_KEY"), "built-in-key");
    EXPECT_EQ(prefs->GetString("user_country"), "ALL");
    EXPECT_EQ(fc.groupLevelTask.size(), 3u);
    ASSERT_TRUE(fc.dailyLogin);
    EXPECT_EQ(fc.dailyLogin->rewards.size(), 2u);
    // These two keys have no in-app default: the version reads as an empty string, and an
    // unpublished change log has nothing to replace the built-in one with.
    EXPECT_EQ(remote.defaults.count("version_control"), 0u);
    EXPECT_EQ(remote.defaults.count("data_change_log"), 0u);
    EXPECT_EQ(remote.defaults.at("gift_box"), *assets.ReadText("gift_box"));
    EXPECT_EQ(analytics.Count("game_load_failed"), 0);
}

TEST_F(FirebaseControllerTest, PublishedLevelTasksMergeById) {
    // Built-in rewards of 100, 150 and 200 become 111, 222 and 200.
    remote.published["group_level_task"] =
        R"([{"id":1,"from":0,"to":2,"reward":111,"currency":1},{"id":2,"from":3,"to":9,"reward":222,"currency":2}])";
    FirebaseController& fc = Boot();
    ASSERT_EQ(fc.groupLevelTask.size(), 3u);
    EXPECT_EQ(fc.groupLevelTask.at(1).reward, 111);
    EXPECT_EQ(fc.groupLevelTask.at(2).reward, 222);
    EXPECT_EQ(fc.groupLevelTask.at(3).reward, 200) << "an id not published stays";
}

TEST_F(FirebaseControllerTest, CountryFilterKeepsEventsOfferedThere) {
    struct Case {
        const char* country;
        std::vector<int> current, next;
    };
    // For VN, event 1 names the country and event 2 is open to all, while event 3 is for US only.
    // "ALL" as the player's country is no wildcard: it matches only events that list "ALL"
    // themselves, which leaves event 2 and nothing in next.
    for (const Case& c : {Case{"VN", {1, 2}, {5}}, Case{"ALL", {2}, {}}, Case{"US", {2, 3}, {4}}}) {
        SCOPED_TRACE(c.country);
        remote.published = {{"country_filter", c.country}, {"event_mode_ver3", EventsJson()}};
        FirebaseController& fc = Boot();
        ASSERT_TRUE(fc.eventModeData);
        std::vector<int> current, next;
        for (const auto& e : fc.eventModeData->current) current.push_back(e.event_id);
        for (const auto& e : fc.eventModeData->next) next.push_back(e.event_id);
        EXPECT_EQ(current, c.current);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(prefs->GetString("user_country"), c.country);
        // Removed before the next round boots its own controller, so two of them are never alive
        // together.
        runtime.DestroyImmediate(&fc.GetNode());
    }
}

TEST_F(FirebaseControllerTest, EmptyPublishedAdKeyLeavesTheStoredOne) {
    // Stored before the boot. The empty published value must neither erase it nor let the built-in
    // key take its place.
    prefs->SetString("ADS_KEY", "stored-key");
    remote.published["app_key_ironsource"] = "";
    Boot();
    EXPECT_EQ(prefs->GetString("ADS_KEY"), "stored-key");
}

TEST_F(FirebaseControllerTest, AValueThatDoesNotParseKeepsItsPreviousValueAndTheRestGoesOn) {
    // One good value, topic_tutorial, stands among the bad ones to show that a failed parse does
    // not end the reading.
    remote.published = {{"level_win", "three"},
                        {"hire_time", "soon"},
                        {"topic_tutorial", "300"},
                        {"daily_login", "{\"rewards\":["},
                        {"group_level_topic", "not json"},
                        {"lost_percent_soft_currency", "lots"}};
    LogCatcher log;
    // Make instead of Boot, because the signals fire during initialisation and the handlers have
    // to be connected before it.
    FirebaseController& fc = Make();
    std::vector<std::string> sources;
    int notifications = 0;
    auto a = fc.eventControllerInit.Connect([&](const std::string& source) { sources.push_back(source); });
    auto b = fc.enableNotification.Connect([&] { ++notifications; });
    fc.InitFirebase();
    runtime.RunFor(0.2, kFrame);

    EXPECT_EQ(fc.level_win, 3) << "kept";
    EXPECT_FLOAT_EQ(fc.hireTime, 12) << "kept";
    EXPECT_TRUE(log.Has("\"level_win\""));
    EXPECT_EQ(fc.topic_tutorial, 300) << "later keys are still read";
    ASSERT_TRUE(fc.dailyLogin) << "a malformed catalogue keeps the record it had";
    EXPECT_EQ(fc.dailyLogin->rewards.size(), 2u);
    EXPECT_EQ(fc.groupLevelTopic.size(), 2u) << "a malformed merge merges nothing";
    // Unlike level_win, this number is converted by the service, which turns text into 0, so no
    // previous value is kept.
    EXPECT_DOUBLE_EQ(fc.lost_percent_softCurrency, 0) << "numbers are the service's reading";
    // The closing steps ran.
    EXPECT_EQ(sources, std::vector<std::string>{"Firebase"});
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(fc.isInitialize);
    EXPECT_EQ(prefs->GetString("user_country"), "ALL");
}

// The JSON-valued records, copied, to compare before and after the values are read.
struct Catalogues {
    // Copies rather than references, since the controller changes its records in place and a
    // reference would compare each one with itself.
    explicit Catalogues(const FirebaseController& fc)
        : dailyMission(fc.dailyMissionData), roadMap(fc.roadMapJson), dailySpin(fc.dailySpinData),
          dailyVip(fc.rewardDailyVip), giftBox(fc.giftBox), sortItem(fc.sortItemData), moreGame(fc.moregameData),
          saleOff(fc.saleOff), packageDetail(fc.packageDetail), dailyLogin(fc.dailyLogin), levelTopic(fc.groupLevelTopic),
          levelTask(fc.groupLevelTask), typeLevel(fc.groupTypeLevelData), changeLog(fc.changeLogData),
          events(fc.eventModeData) {}
    std::optional<DailyMissionData> dailyMission;
    // Kept as text and not as a parsed record, so its row tests for an empty string where the
    // optional records test for a value.
    std::string roadMap;
    std::optional<DailySpinData> dailySpin;
    std::optional<RewardDailyVip> dailyVip;
    std::optional<GiftBox> giftBox;
    std::optional<SortItemData> sortItem;
    std::optional<MoregameData> moreGame;
    std::optional<SaleOff> saleOff;
    std::optional<PackageDetail> packageDetail;
    std::optional<DailyLogin> dailyLogin;
    std::map<int32_t, LevelTopic> levelTopic;
    std::map<int32_t, LevelTask> levelTask;
    std::map<int32_t, GroupTypeLevel> typeLevel;
    std::map<std::string, DataVersion> changeLog;
    // There are no built-in events, so this is empty both before and after; its row can only ask
    // for equality.
    std::optional<EventMode> events;
};

TEST_F(FirebaseControllerTest, AMalformedPublishedCatalogueKeepsTheRecordItHad) {
    struct Row {
        const char* key;
        const char* published;  // each with a typo of its own kind
        // Apart from the events, each check also demands that the record holds something, or it
        // would pass when the record was missing both times.
        std::function<bool(const Catalogues& now, const Catalogues& before)> kept;
    } rows[] = {
        {"sort_item", R"({"level":3,"itemCount":4)", [](auto& n, auto& b) { return n.sortItem == b.sortItem && n.sortItem; }},
        {"daily_mission_json", R"({"listMissionByDay":[}])", [](auto& n, auto& b) { return n.dailyMission == b.dailyMission && n.dailyMission; }},
        {"road_map_json", R"({"roadMapPrizes":[{"level":1},]})", [](auto& n, auto& b) { return n.roadMap == b.roadMap && !n.roadMap.empty(); }},
        {"daily_spin_values", "[1,2,3]", [](auto& n, auto& b) { return n.dailySpin == b.dailySpin && n.dailySpin; }},
        {"reward_daily_vip", R"("rewardSoftCurrency":100)", [](auto& n, auto& b) { return n.dailyVip == b.dailyVip && n.dailyVip; }},
        {"gift_box", R"({"scoreGift":1000,,"rewardSoftCurrency":300})", [](auto& n, auto& b) { return n.giftBox == b.giftBox && n.giftBox; }},
        {"more_game", R"({"level_show":5)", [](auto& n, auto& b) { return n.moreGame == b.moreGame && n.moreGame; }},
        {"sale_off", "sale", [](auto& n, auto& b) { return n.saleOff == b.saleOff && n.saleOff; }},
        {"package_detail", R"({"free_data":[{"name":"CASH" "value":500}]})", [](auto& n, auto& b) { return n.packageDetail == b.packageDetail && n.packageDetail; }},
        {"daily_login", R"({"rewards":[)", [](auto& n, auto& b) { return n.dailyLogin == b.dailyLogin && n.dailyLogin; }},
        {"group_level_topic", R"([{"id":1,"level":3])", [](auto& n, auto& b) { return n.levelTopic == b.levelTopic && !n.levelTopic.empty(); }},
        {"group_level_task", R"([{"id":1,"reward":999}}])", [](auto& n, auto& b) { return n.levelTask == b.levelTask && !n.levelTask.empty(); }},
        {"group_type_level_data", "[{id:1}]", [](auto& n, auto& b) { return n.typeLevel == b.typeLevel && !n.typeLevel.empty(); }},
        {"data_change_log", R"({"changeLogs_android":[{"file":"export/topics.json","version":9})", [](auto& n, auto& b) { return n.changeLog == b.changeLog && !n.changeLog.empty(); }},
        {"event_mode_ver3", R"({"current":[{"event_id":1}],"next":)", [](auto& n, auto& b) { return n.events == b.events; }},
    };
    // All bad values are published in a single run, so each of them must also leave the reading of
    // the others intact.
    for (const Row& row : rows) remote.published[row.key] = row.published;
    remote.published["topic_tutorial"] = "300";  // read after most of them
    LogCatcher log;
    FirebaseController& fc = Make();
    // Taken between the start and InitFirebase, so it holds the local defaults. A bad value falls
    // back to these and not to the in-app ones: the sort item stays {3, 2} and does not become {3,
    // 4}.
    const Catalogues before(fc);
    fc.InitFirebase();
    runtime.RunFor(0.2, kFrame);
    ASSERT_TRUE(fc.isInitialize);
    const Catalogues now(fc);
    for (const Row& row : rows) {
        EXPECT_TRUE(row.kept(now, before)) << row.key;
        EXPECT_TRUE(log.Has(row.key)) << row.key << ": the bad value is logged";
    }
    EXPECT_EQ(fc.topic_tutorial, 300) << "the other keys are still read";
}

TEST_F(FirebaseControllerTest, AFailedServerTimeIsRestartedInsteadOfInitialisingEvents) {
    FirebaseController& fc = Make();
    int restarts = 0;
    // Returning true says the server time was restarted, so the controller skips the event signal
    // in its closing steps but still counts as initialised.
    fc.restartServerTimeIfFailed = [&] {
        ++restarts;
        return true;
    };
    int inits = 0;
    auto c = fc.eventControllerInit.Connect([&](const std::string&) { ++inits; });
    fc.InitFirebase();
    runtime.RunFor(0.2, kFrame);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(inits, 0);
    EXPECT_TRUE(fc.isInitialize);
}

TEST_F(FirebaseControllerTest, AFetchSlowerThanTheTimerIsIgnored) {
    // The answer comes at 40 s, after the timer. The runs below stop at 29.5, 30.5 and 45.5 s:
    // just before the time-out, just after it, and after the late answer.
    remote.fetchDelaySeconds = 40;
    // The two values tell the sources apart: 9 could only come from the late fetch, 77 only from
    // what was active already.
    remote.published["level_win"] = "9";
    remote.active["topic_tutorial"] = "77";  // active from an earlier run
    int applied = 0;
    FirebaseController& fc = Make();
    auto c = fc.valuesApplied.Connect([&] { ++applied; });
    fc.InitFirebase();
    runtime.RunFor(29.5, kFrame);
    EXPECT_FALSE(fc.isInitialize);
    runtime.RunFor(1, kFrame);
    EXPECT_TRUE(fc.isInitialize);
    EXPECT_EQ(fc.topic_tutorial, 77);
    EXPECT_EQ(analytics.Count("game_load_failed"), 1);
    EXPECT_FALSE(analytics.Last("game_load_failed")->withParams);
    runtime.RunFor(15, kFrame);  // the fetch answers now
    EXPECT_EQ(fc.level_win, 3);
    EXPECT_EQ(remote.activations, 0) << "a late fetch is not made active in this run";
    // The late answer must not lead to a second round of applying.
    EXPECT_EQ(applied, 1);
}

TEST_F(FirebaseControllerTest, AnActivationThatNeverAnswersStillEndsInTheValuesAtTheTimeOut) {
    // The fetch succeeds and only the answer to Activate is missing. The controller therefore
    // waits past Boot's 0.2 s, until the timer ends the wait, and then reads the published 8.
    remote.published["level_win"] = "8";
    remote.activationNeverAnswers = true;
    FirebaseController& fc = Boot();
    EXPECT_FALSE(fc.isInitialize);
    runtime.RunFor(30, kFrame);
    EXPECT_TRUE(fc.isInitialize);
    EXPECT_EQ(fc.level_win, 8);
}

TEST_F(FirebaseControllerTest, AFailedFetchUsesTheValuesActiveFromEarlierRuns) {
    remote.fetchAnswer = FakeRemoteConfig::Answer::Fail;
    remote.active["level_win"] = "6";
    FirebaseController& fc = Boot();
    // A failure that is answered needs no timer: the values are in within Boot's 0.2 s. Activation
    // is skipped, and the load failure is not reported, as it is after a time-out.
    EXPECT_TRUE(fc.isInitialize);
    EXPECT_EQ(fc.level_win, 6);
    EXPECT_EQ(remote.activations, 0);
    EXPECT_EQ(analytics.Count("game_load_failed"), 0);
}

TEST_F(FirebaseControllerTest, UnavailableDependenciesKeepTheLocalDefaults) {
    remote.dependencies = DependencyStatus::UnavailableOther;
    FirebaseController& fc = Boot();
    // Runs past the time-out to show that the timer does not finish the initialisation either.
    // With only the dependency check called, the in-app defaults were never set, and
    // topicDuplicate stays 0.
    runtime.RunFor(31, kFrame);
    EXPECT_FALSE(fc.isInitialize);
    EXPECT_EQ(fc.topicDuplicate, 0);
    EXPECT_EQ(remote.calls, std::vector<std::string>{"CheckAndFixDependencies"});
    ASSERT_TRUE(fc.dependencyStatus);
    EXPECT_EQ(*fc.dependencyStatus, DependencyStatus::UnavailableOther);
}

TEST_F(FirebaseControllerTest, PublishedChangeLogReplacesEntriesByFileName) {
    // Here a repeated file name replaces the entry, while inside the built-in list the first one
    // wins. Version 1 of topics.json becomes 2, tasks.json stays, and topic_9.json is added.
    remote.published["data_change_log"] =
        R"({"changeLogs_android":[{"file":"export/topics.json","version":2},{"file":"export/topic_9.json","version":1}]})";
    FirebaseController& fc = Boot();
    EXPECT_EQ(fc.changeLogData.at("topics.json").version, 2);
    EXPECT_EQ(fc.changeLogData.at("tasks.json").version, 1);
    EXPECT_EQ(fc.changeLogData.at("topic_9.json").version, 1);
}

TEST_F(FirebaseControllerTest, FirstMainMenuIsReportedOnce) {
    runtime.GetScenes().Register(0, "Boot", [](Node&) {});
    runtime.GetScenes().Register(1, "MainMenu", [](Node&) {});
    runtime.GetScenes().Load(0);
    runtime.Tick(kFrame);
    FirebaseController& fc = Boot();
    int reports = 0;
    auto c = fc.firstMenuLoaded.Connect([&] { ++reports; });
    // Going back to the first scene makes the second visit to the menu a load of its own, which
    // must not be reported again. The controller lives through all four loads because its node is
    // kept alive.
    for (int i = 0; i < 2; ++i) {
        runtime.GetScenes().Load(1);
        runtime.Tick(kFrame);
        runtime.GetScenes().Load(0);
        runtime.Tick(kFrame);
    }
    EXPECT_TRUE(fc.isFirstLoadMenu);
    EXPECT_EQ(reports, 1);
}

// The whole path against a configuration server on loopback.
class FirebaseControllerServerTest : public FirebaseControllerTest {
protected:
    // The service is put in place before the controller is made. The wait goes by a condition and
    // not by a fixed time, since a real request takes no known number of frames.
    FirebaseController& BootWith(LocalRemoteConfig& rc) {
        services.remoteConfig = &rc;
        FirebaseController& fc = Make();
        fc.InitFirebase();
        EXPECT_TRUE(PumpUntil(runtime, [&] { return fc.isInitialize; }));
        return fc;
    }
    // Both clients of the offline test use this path, and the file is all that links the two
    // launches.
    std::filesystem::path ActiveFile() { return data / "remote_config.json"; }
};

TEST_F(FirebaseControllerServerTest, PublishedValuesApplyAndHoldOnTheNextOfflineLaunch) {
    server.Server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"parameters":{"level_win":"5","item_soft_price_ratio":"1.5","country_filter":"VN"}})",
                        "application/json");
    });
    {
        // The block is the first launch. The controller is destroyed inside it, before the client
        // it uses goes out of scope.
        LocalRemoteConfig rc(runtime, &http, server.Url("/config"), ActiveFile());
        FirebaseController& fc = BootWith(rc);
        EXPECT_EQ(fc.level_win, 5);
        EXPECT_FLOAT_EQ(fc.item_soft_price_ratio, 1.5f);
        EXPECT_EQ(fc.country, "VN");
        EXPECT_EQ(fc.topicDuplicate, 1);
        runtime.DestroyImmediate(&fc.GetNode());
    }
    // With the server out of reach, 5 can only come from the saved file: the local default is 3.
    http.SetReachable(false);
    LocalRemoteConfig rc(runtime, &http, server.Url("/config"), ActiveFile());
    FirebaseController& fc = BootWith(rc);
    EXPECT_EQ(fc.level_win, 5);
    EXPECT_EQ(fc.country, "VN");
    EXPECT_EQ(analytics.Count("game_load_failed"), 0);
}

TEST_F(FirebaseControllerServerTest, AMalformedAnswerFallsBackToTheInAppDefaults) {
    // No error status is set, so it is the body, which is not JSON, that makes the fetch fail.
    server.Server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>maintenance</html>", "text/html");
    });
    LocalRemoteConfig rc(runtime, &http, server.Url("/config"), ActiveFile());
    FirebaseController& fc = BootWith(rc);
    EXPECT_EQ(rc.LastFetchStatus(), FetchStatus::Failure);
    EXPECT_EQ(fc.level_win, 3);
    // 1 shows that the in-app defaults were applied after the failure, not just the local ones
    // kept.
    EXPECT_EQ(fc.topicDuplicate, 1);
}

TEST_F(FirebaseControllerServerTest, AHangingServerLeadsToTheTimerPath) {
    // The handler is held in Hang, so the client gets neither an answer nor an error while the
    // test runs.
    server.Server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        server.Hang();
        res.status = 503;
    });
    LocalRemoteConfig rc(runtime, &http, server.Url("/config"), ActiveFile());
    services.remoteConfig = &rc;
    FirebaseController& fc = Make();
    fc.InitFirebase();
    // The two runs straddle the time-out, at 29.9 and 30.1 s.
    runtime.RunFor(29.9, kFrame);
    EXPECT_FALSE(fc.isInitialize);
    runtime.RunFor(0.2, kFrame);
    EXPECT_TRUE(fc.isInitialize);
    EXPECT_EQ(analytics.Count("game_load_failed"), 1);
    EXPECT_EQ(fc.topicDuplicate, 1) << "the in-app defaults apply";
    // The time-out ends the controller's wait and not the request, which is still open.
    EXPECT_EQ(rc.LastFetchStatus(), FetchStatus::Pending);
    // Lets the held handler return before the client is destroyed at the end of the test.
    server.Release();
}

}  // namespace
}  // namespace vestara
