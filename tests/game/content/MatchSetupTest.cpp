// Match set-up: the automatic task choices, the catalogue of normal and event matches, the price
// rates with the flash-sale discount, the topic factors and the combined accessory list.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "ContentTestSupport.h"
#include "game/online/WorldTime.h"

namespace vestara::testing {
namespace {

using nlohmann::json;

json TopicJson(int id, std::vector<std::string> countries, std::vector<std::pair<int, float>> factors = {}) {
    json f = json::array();
    for (auto [type, factor] : factors) f.push_back({{"id", type}, {"factor", factor}});
    return {{"id", id}, {"name", "topic " + std::to_string(id)}, {"countries", countries}, {"factor_types", f}};
}

json TaskJson(int id, int topic, int category, int level) {
    return {{"id", id}, {"require_topic", topic}, {"category_id", category}, {"group_level_id", level}};
}

json TypeJson(int id, const std::string& name, int parent = 0) {
    return {{"id", id}, {"name", name}, {"parent_id", parent}};
}

json ItemJson(int id, int price, const std::string& unit) {
    return {{"id", id}, {"price", price}, {"price_unit", unit}, {"models", {2}}};
}

// Topics 2, 3, 4 (everywhere) and 5 (VN only); normal tasks on level rows 1 (0-4 trophies) and 2
// (5+); event tasks (category 2) of topic 3.
class MatchSetupTest : public ::testing::Test {
protected:
    MatchSetupTest() {
        w.Ship("topics", json{{"version", 1},
                              {"topics",
                               {TopicJson(2, {"ALL"}, {{1, 1.5f}}), TopicJson(3, {"ALL", "VN"}, {{1, 2.0f}, {6, 0.5f}}),
                                TopicJson(4, {"US", "ALL"}), TopicJson(5, {"VN"})}}}
                             .dump());
        w.Ship("tasks", json{{"version", 1},
                             {"tasks",
                              {TaskJson(21, 2, 1, 1), TaskJson(22, 2, 1, 2), TaskJson(31, 3, 1, 1), TaskJson(32, 3, 2, 1),
                               TaskJson(33, 3, 2, 1), TaskJson(41, 4, 1, 1), TaskJson(51, 5, 1, 1)}},
                             {"types",
                              {TypeJson(1, "Dress"), TypeJson(6, "Bag"), TypeJson(41, "Skin"), TypeJson(29, "Scarf", 45),
                               TypeJson(32, "Hat", 45), TypeJson(45, "Accessory")}}}
                            .dump());
        for (int topic : {2, 3, 4, 5}) w.Ship("topic_" + std::to_string(topic), Catalogue(topic));
        FirebaseController& remote = w.Remote();
        remote.groupLevelTask[1] = LevelTask{.id = 1, .from = 0, .to = 4};
        remote.groupLevelTask[2] = LevelTask{.id = 2, .from = 5, .to = 100000};
    }

    // Each topic's catalogue: a cash dress of 100, a free dress, a gem bag of 75, a free skin and
    // accessories (a scarf of 100 cash, a free hat). The first dress's id tells the topic.
    static std::string Catalogue(int topic, int version = 1) {
        return json{{"version", version},
                    {"types",
                     {{{"type", 1}, {"items", {ItemJson(topic * 100 + 1, 100, "1"), ItemJson(topic * 100 + 2, 0, "1")}}},
                      {{"type", 6}, {"items", {ItemJson(topic * 100 + 3, 75, "2")}}},
                      {{"type", 41}, {"items", {ItemJson(5, 0, "1")}}},
                      {{"type", 29}, {"items", {ItemJson(topic * 100 + 4, 100, "1")}}},
                      {{"type", 32}, {"items", {ItemJson(topic * 100 + 5, 0, "1")}}}}}}
            .dump();
    }

    LoadDataController& Loader() { return w.Loader(); }

    // Runs a set-up and waits for its answer.
    bool Prepare(const std::function<void(std::function<void(bool)>)>& start) {
        bool done = false, ok = false;
        start([&](bool r) {
            ok = r;
            done = true;
        });
        EXPECT_TRUE(w.Wait(done));
        return ok;
    }

    const Item* Find(int32_t type, int32_t id) {
        for (const ItemType& t : Loader().itemData.types)
            if (t.type == type)
                for (const Item& i : t.items)
                    if (i.id == id) return &i;
        return nullptr;
    }

    ContentWorld w;
};

TEST_F(MatchSetupTest, SetTopicByTaskLoadsTheShippedCatalogueAndTheTopic) {
    LoadDataController& l = Loader();
    l.task = l.taskData.tasks[2];  // 31, topic 3
    ASSERT_TRUE(Prepare([&](auto done) { l.SetTopicByTask(done); }));
    EXPECT_EQ(l.topic.id, 3);
    ASSERT_NE(Find(1, 301), nullptr);
    EXPECT_EQ(Find(1, 301)->price, 100);
    EXPECT_FLOAT_EQ(l.topicsFactorTypes.at(6).factor, 0.5f);

    // The factor table is not emptied between matches: entries are added or replaced.
    l.task = l.taskData.tasks[0];  // 21, topic 2
    ASSERT_TRUE(Prepare([&](auto done) { l.SetTopicByTask(done); }));
    EXPECT_FLOAT_EQ(l.topicsFactorTypes.at(1).factor, 1.5f);
    EXPECT_FLOAT_EQ(l.topicsFactorTypes.at(6).factor, 0.5f);
}

TEST_F(MatchSetupTest, ANormalMatchWhoseCatalogueIsNotShippedKeepsThePreviousOne) {
    LoadDataController& l = Loader();
    l.task = l.taskData.tasks[2];
    ASSERT_TRUE(Prepare([&](auto done) { l.SetTopicByTask(done); }));
    EXPECT_FALSE(Prepare([&](auto done) { l.GetTopicData("topic_77.json", done); }));
    EXPECT_NE(Find(1, 301), nullptr);
}

TEST_F(MatchSetupTest, PriceRatesFollowRemoteConfiguration) {
    FirebaseController& remote = w.Remote();
    remote.item_soft_price_ratio = 1.5f;
    remote.change_free_item_price = 40;
    LoadDataController& l = Loader();
    ASSERT_TRUE(Prepare([&](auto done) { l.GetTopicData("topic_3.json", done); }));
    EXPECT_EQ(Find(1, 301)->price, 150);  // cash x 1.5
    EXPECT_EQ(Find(6, 303)->price, 75);   // gems untouched by the cash ratio
    EXPECT_EQ(Find(1, 302)->price, 40);   // a free item gets the set price...
    EXPECT_EQ(Find(41, 5)->price, 0);     // ...but a free skin stays free
}

TEST_F(MatchSetupTest, TheRunningFlashSaleDiscountsEverythingButBags) {
    FirebaseController& remote = w.Remote();
    // The sale's windows are read on the server time, which is days away from the device clock.
    const int64_t now = w.runtime.GetClock().LocalReadAsUtc() + 5 * 86400;
    WorldTime* time = w.runtime.CreateNode("WorldTime")->Add<WorldTime>();
    time->AnswerAsFetched(now, "test");
    remote.saleOff = SaleOff{.start_date = static_cast<int32_t>(now - 86400), .end_date = static_cast<int32_t>(now + 86400),
                             .discount_ratio = 0.5f, .minutes_off = 30};
    struct Case {
        const char* what;
        int64_t boughtAgo;  // -1: never switched on
        int32_t dress, bag;
    } cases[] = {
        {"switched on 10 minutes ago", 600, 50, 75},
        {"ran out", 31 * 60, 100, 75},
        {"never switched on", -1, 100, 75},
    };
    LoadDataController& l = Loader();
    for (const auto& c : cases) {
        if (c.boughtAgo >= 0) w.prefs->SetInt("date_bought_discount", static_cast<int32_t>(now - c.boughtAgo));
        ASSERT_TRUE(Prepare([&](auto done) { l.GetTopicData("topic_3.json", done); })) << c.what;
        EXPECT_EQ(Find(1, 301)->price, c.dress) << c.what;
        EXPECT_EQ(Find(6, 303)->price, c.bag) << c.what;
        EXPECT_EQ(l.isDiscount, c.dress == 50) << c.what << ": the lists' badge follows the prices";
    }
    // The discount that ran out was cleared.
    EXPECT_EQ(w.prefs->GetInt("date_bought_discount", -1), 0);

    // 75 at ratio 0.5 costs 37; outside the sale period there is no discount.
    w.Ship("topic_3", json{{"version", 1}, {"types", {{{"type", 1}, {"items", {ItemJson(390, 75, "1")}}}}}}.dump());
    w.prefs->SetInt("date_bought_discount", static_cast<int32_t>(now - 60));
    ASSERT_TRUE(Prepare([&](auto done) { l.GetTopicData("topic_3.json", done); }));
    EXPECT_EQ(Find(1, 390)->price, 37);
    remote.saleOff->end_date = static_cast<int32_t>(now - 2 * 86400);
    ASSERT_TRUE(Prepare([&](auto done) { l.GetTopicData("topic_3.json", done); }));
    EXPECT_EQ(Find(1, 390)->price, 75);

    // Without the server time no discount runs, whatever the device clock says.
    remote.saleOff->end_date = static_cast<int32_t>(now + 86400);
    w.prefs->SetInt("date_bought_discount", static_cast<int32_t>(now - 60));
    time->AnswerAsFetched(std::nullopt, "test");
    ASSERT_TRUE(Prepare([&](auto done) { l.GetTopicData("topic_3.json", done); }));
    EXPECT_EQ(Find(1, 390)->price, 75);
}

TEST_F(MatchSetupTest, MergeAccessoryCombinesTheSubCategoriesPricedOnce) {
    FirebaseController& remote = w.Remote();
    remote.item_soft_price_ratio = 1.5f;
    LoadDataController& l = Loader();
    ASSERT_TRUE(Prepare([&](auto done) { l.GetTopicData("topic_3.json", done); }));
    const ItemType& merged = l.itemData.types.back();
    EXPECT_EQ(merged.type, 45);
    ASSERT_EQ(merged.items.size(), 2u);  // scarf then hat, in catalogue order
    EXPECT_EQ(merged.items[0].id, 304);
    EXPECT_EQ(merged.items[0].price, 150);  // not 225
    EXPECT_EQ(merged.items[1].id, 305);
    EXPECT_EQ(Find(29, 304)->price, 150);
}

TEST_F(MatchSetupTest, StartNormalGameNeverRepeatsATopicWithoutTopicDuplicate) {
    LoadDataController& l = Loader();
    w.Remote().topicDuplicate = 0;
    std::set<int32_t> seen;
    int32_t last = -1;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(Prepare([&](auto done) { l.StartNormalGame(done); })) << i;
        EXPECT_NE(l.task.require_topic, last) << i;
        EXPECT_NE(l.task.category_id, 2) << i;   // event tasks never
        EXPECT_NE(l.task.require_topic, 5) << i; // only offered in VN
        EXPECT_NE(l.task.id, 22) << i;           // not in this level range
        EXPECT_EQ(w.prefs->GetInt("LAST_TOPIC"), l.task.require_topic);
        EXPECT_EQ(l.topic.id, l.task.require_topic);
        last = l.task.require_topic;
        seen.insert(l.task.id);
    }
    // Topic 4 lists "ALL" second: with the country "ALL" it is not offered.
    EXPECT_EQ(seen, (std::set<int32_t>{21, 31}));
}

TEST_F(MatchSetupTest, StartNormalGameHonoursCountryLevelAndTopicDuplicate) {
    LoadDataController& l = Loader();
    FirebaseController& remote = w.Remote();
    remote.country = "VN";
    remote.topicDuplicate = 1;
    w.prefs->SetInt("cur_level", 5);  // level row 2 only: task 22
    std::set<int32_t> seen;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(Prepare([&](auto done) { l.StartNormalGame(done); }));
        seen.insert(l.task.id);
        EXPECT_EQ(w.prefs->GetInt("LAST_TOPIC", -1), 0);  // duplicates allowed
    }
    EXPECT_EQ(seen, (std::set<int32_t>{22}));

    w.prefs->SetInt("cur_level", 0);
    seen.clear();
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(Prepare([&](auto done) { l.StartNormalGame(done); }));
        seen.insert(l.task.id);
    }
    // In VN: topics that start with "ALL" and those that list VN; topic 4 lists neither first.
    EXPECT_EQ(seen, (std::set<int32_t>{21, 31, 51}));
}

TEST_F(MatchSetupTest, AnAutomaticChoiceWithNothingToChooseFails) {
    LoadDataController& l = Loader();
    w.Remote().groupLevelTask.clear();  // no task is in any level range
    l.task = l.taskData.tasks[0];
    bool answered = false, ok = true;
    EXPECT_FALSE(l.StartNormalGame([&](bool r) { ok = r, answered = true; }));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(ok);
    EXPECT_EQ(l.task.id, 21);  // nothing changed
    EXPECT_FALSE(l.StartFirstGame());
    EXPECT_FALSE(l.StartEventGame(EventModel{.event_id = 9, .topic_id = 4}));  // topic 4 has no event task
}

TEST_F(MatchSetupTest, StartFirstGamePlaysTheFirstMatchTopic) {
    LoadDataController& l = Loader();
    w.prefs->SetInt("cur_level", 7);
    ASSERT_TRUE(Prepare([&](auto done) { l.StartFirstGame(done); }));
    EXPECT_EQ(l.task.id, 22);
    EXPECT_EQ(l.topic.id, 2);
    EXPECT_EQ(w.prefs->GetInt("LAST_TOPIC"), 2);
    EXPECT_NE(Find(1, 201), nullptr);
}

TEST_F(MatchSetupTest, AnEventMatchFetchesItsCatalogueAndCachesIt) {
    w.StartServer();
    w.Remote();
    w.Serve("topic_3.json", Catalogue(3, 2));
    LoadDataController& l = Loader();
    EventModel event{.event_id = 101, .topic_id = 3};
    ASSERT_TRUE(Prepare([&](auto done) { l.StartEventGame(event, done); }));
    EXPECT_EQ(l.gameMode, GameMode::Event);
    EXPECT_EQ(l.currentEvent.event_id, 101);
    EXPECT_TRUE(l.task.id == 32 || l.task.id == 33) << l.task.id;  // an event task of the topic
    EXPECT_EQ(l.itemData.version, 2);                                // the served copy, not the shipped one
    EXPECT_EQ(w.Cached("topic_3.json"), Catalogue(3, 2));

    // Offline, the cached copy serves the next event match.
    w.http.SetReachable(false);
    l.itemData = ItemData{};
    ASSERT_TRUE(Prepare([&](auto done) { l.StartEventGame(event, done); }));
    EXPECT_EQ(l.itemData.version, 2);
}

TEST_F(MatchSetupTest, AnEventCatalogueThatCannotBeHadLeavesNoCatalogue) {
    w.StartServer();
    w.Remote();
    w.Fault("export", server::FaultMode::Html);
    LoadDataController& l = Loader();
    l.gameMode = GameMode::Normal;
    ASSERT_TRUE(Prepare([&](auto done) { l.GetTopicData("topic_3.json", done); }));
    ASSERT_FALSE(l.itemData.types.empty());
    EXPECT_FALSE(Prepare([&](auto done) { l.StartEventGame(EventModel{.event_id = 1, .topic_id = 3}, done); }));
    EXPECT_TRUE(l.itemData.types.empty());
    EXPECT_FALSE(w.Cached("topic_3.json"));
}

TEST_F(MatchSetupTest, ALateEventCatalogueDoesNotReplaceANewerSetUp) {
    w.StartServer();
    w.Remote();
    w.Serve("topic_3.json", Catalogue(3, 2));
    w.Fault("export", server::FaultMode::Slow);
    LoadDataController& l = Loader();
    bool eventDone = false, eventOk = true;
    l.StartEventGame(EventModel{.event_id = 1, .topic_id = 3}, [&](bool ok) { eventOk = ok, eventDone = true; });
    // Before it arrives, a normal match is set up.
    l.gameMode = GameMode::Normal;
    l.task = l.taskData.tasks[0];
    ASSERT_TRUE(Prepare([&](auto done) { l.SetTopicByTask(done); }));
    ASSERT_TRUE(w.Wait(eventDone));
    EXPECT_FALSE(eventOk);
    EXPECT_NE(Find(1, 201), nullptr);  // still topic 2's catalogue
}

}  // namespace
}  // namespace vestara::testing
