// The match controller on a small dress-up scene: ownership lists and hires across launches,
// buying, the rewarded hire through the local ad network, the match start, the result counters
// and events, and the end-of-match record.
#include "game/match/GameController.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/SpriteLibrary.h"
#include "engine/core/Time.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/attribution/AdjustManager.h"
#include "game/match/MatchTestSupport.h"
#include "game/match/UIController.h"
#include "game/match/WinRateController.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/Assets.h"
#include "io/ImageCodec.h"
#include "services/FakeAnalytics.h"
#include "services/FakeAttribution.h"
#include "services/LocalAdNetwork.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

using testing::Id;
using testing::MatchScene;

constexpr double kFrame = 1.0 / 60;
// The first two sit at positions 0 and 1 of category 0, and the last is alone in category 1; tests
// that pass a list position rely on this layout.
constexpr int32_t kCash = 501, kGem = 502, kOther = 601;

// The unit is a text code: "1" is paid in cash and "2" in gems.
Item Priced(int32_t id, int32_t price, const char* unit) {
    Item item;
    item.id = id;
    item.price = price;
    item.price_unit = unit;
    return item;
}

// Unix seconds of a local civil time read as UTC.
int64_t Local(int y, int mo, int d, int h, int mi, int s) { return UnixFromCivil(CivilTime{y, mo, d, h, mi, s}); }

std::string Param(const FakeAnalytics::Event* e, const std::string& name) { return FakeAnalytics::ParamText(e, name); }

// Attribution tokens are the event names, so the recorded tokens read as names.
Settings TokenSettings() {
    std::string json = "{";
    for (int i = 0; i < static_cast<int>(AdjustEventName::kCount); ++i) {
        std::string name = AdjustEventNameText(static_cast<AdjustEventName>(i));
        // The comma goes before each entry but the first, so two names a and b give
        // {"attribution_event_token_a":"a","attribution_event_token_b":"b"}.
        json += (i ? "," : "") + std::string("\"attribution_event_token_") + name + "\":\"" + name + "\"";
    }
    return Settings::FromJsonText(json + "}");
}

// The store and the fake services belong to the fixture while the scene is replaceable, so a test
// can seed the store, call NewScene for another launch and Open to start the match on what was
// saved. Anything the match must find at its start has to be set before Open.
class GameControllerTest : public ::testing::Test {
protected:
    // The in-memory store lasts as long as its handle: launches within one test share it, and
    // tests never see each other's values.
    GameControllerTest() : prefs(Prefs::Open(":memory:")), tokens(TokenSettings()) { NewScene(); }

    // A fresh scene on the same store (the next launch); the old one goes first, so the new
    // controllers claim the instances.
    void NewScene() {
        // The pointer is dropped first because the controller's node dies with the scene.
        game = nullptr;
        scene.reset();
        // Cleared after the old scene is gone, so whatever it might report while being torn down
        // is not counted for the new one.
        analytics.events.clear();
        attribution.events.clear();
        scene = std::make_unique<MatchScene>(*prefs);
        Services services;
        services.analytics = &analytics;
        services.attribution = &attribution;
        scene->Idle("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
        scene->Idle("AdjustManager")->Add<AdjustManager>(services, &tokens);
        scene->firebase->is_adjust_event = 1;
        scene->firebase->hireTime = 24;
        // The row's key must equal the task's group_level_id below, which is how a normal match
        // finds its reward: 150, with currency 1 read as "SOFT".
        scene->firebase->groupLevelTask[4] = LevelTask{.id = 4, .reward = 150, .currency = 1};
        scene->loader->task.id = 31;
        scene->loader->task.group_level_id = 4;
        scene->loader->topic.name = "Beach";
        scene->outfit->itemData[Id(0)] = {Priced(kCash, 100, "1"), Priced(kGem, 30, "2")};
        scene->outfit->itemData[Id(1)] = {Priced(kOther, 200, "1")};
        InCategory(0);
        // The expiry texts in the match start test lie one second either side of this moment, so
        // changing it changes which hires have ended.
        SetLocal(Local(2024, 5, 1, 22, 30, 0));
    }

    // The device clock at a local time, in a zone two hours east of UTC.
    void SetLocal(int64_t local) {
        // The offset makes local time differ from UTC: 22:30 local is 20:30 UTC, so an expiry
        // written or compared in UTC would be two hours out and fail.
        scene->runtime.GetClock().SetUtcOffset(7200);
        scene->runtime.GetClock().SetDeviceUtc(static_cast<double>(local - 7200));
    }
    // The position and the id of the category are separate fields and must be changed together, or
    // the current list and the hires would speak of different categories.
    void InCategory(int index) {
        scene->outfit->typeIndex = index;
        scene->outfit->typeID = Id(index);
    }
    // The id must be in one of the outfit's lists, as the result is dereferenced unchecked. The
    // reference is to the live item, so it shows the price after a buy or a hire.
    const Item& Match(int32_t id) { return *scene->outfit->FindItem(id); }

    // Opens the match: the controller's start runs in the first frame.
    GameController& Open() {
        // The controller is added here and not in NewScene, which leaves room to change the scene,
        // the clock and the store before its start reads them.
        game = scene->runtime.CreateNode("GameController")->Add<GameController>();
        scene->runtime.Tick(kFrame);
        return *game;
    }

    std::vector<int32_t> Ints(const char* key) { return PlayerPrefsX::GetIntArray(*prefs, key); }
    std::vector<std::string> Strings(const char* key) { return PlayerPrefsX::GetStringArray(*prefs, key); }
    // Lists the attributed events in the order they were sent; the tokens can be compared as names
    // because TokenSettings makes them equal.
    std::vector<std::string> Attributed() {
        std::vector<std::string> names;
        for (const auto& e : attribution.events) names.push_back(e.token);
        return names;
    }

    testing::LogCatcher quiet;
    std::unique_ptr<Prefs> prefs;
    Settings tokens;
    FakeAnalytics analytics;
    FakeAttribution attribution;
    // Declared after the store, the settings and the fakes, so it is destroyed before them; the
    // controllers in it hold pointers to these.
    std::unique_ptr<MatchScene> scene;
    GameController* game = nullptr;
};

// The expiry is the local time plus hireTime hours, fractions included, and is saved beside the
// item's id and old price in three lists that share one index.
TEST_F(GameControllerTest, AHireExpiresAfterHireTimeHoursWrittenAsLocalTimeText) {
    // The rows cross a day, a leap day and a year: 28 February 2024 23:30:05 plus 1.5 hours is 29
    // February 01:00:05, and 31 December 23:00 plus 12 hours is 1 January 11:00.
    struct Case {
        int64_t now;
        float hours;
        const char* stored;
    } cases[] = {
        {Local(2024, 5, 1, 22, 30, 0), 24, "2024-05-02 22-30-00"},
        {Local(2024, 2, 28, 23, 30, 5), 1.5f, "2024-02-29 01-00-05"},
        {Local(2023, 12, 31, 23, 0, 0), 12, "2024-01-01 11-00-00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs->DeleteAll();
        NewScene();
        // The clock and the hire length are set after NewScene, which puts both back to its own
        // defaults.
        SetLocal(c.now);
        scene->firebase->hireTime = c.hours;
        GameController& gc = Open();
        // HireItem takes only a list position, so the kind of item has to be on the controller
        // beforehand.
        gc.currentTypeItemHire = "clothes";
        gc.HireItem(0);
        EXPECT_EQ(Strings(GameController::kHireTimeKey), std::vector<std::string>{c.stored});
        EXPECT_EQ(Ints(GameController::kHireIdKey), std::vector<int32_t>{kCash});
        EXPECT_EQ(Ints(GameController::kOldPriceKey), std::vector<int32_t>{100});
        // A price of -1 marks a hired item; the 100 saved above is what lets the price come back
        // when the hire ends.
        EXPECT_EQ(Match(kCash).price, -1);
        EXPECT_EQ(prefs->GetInt(PrefKeys::kBuyXxxItemAd), 1);
        EXPECT_EQ(Param(analytics.Last("normal_buy_item_ad"), "item"), "501");
        EXPECT_EQ(Param(analytics.Last("normal_buy_item_ad"), "topic_value"), "Beach");
        ASSERT_FALSE(attribution.events.empty());
        EXPECT_EQ(attribution.events.back().token, "normal_buy_item_ad");
        EXPECT_EQ(attribution.events.back().partnerParameters, (OrderedParams{{"topic_value", "Beach"}, {"item", "501"}}));
    }
}

// Entry i of the three stored lists makes one hire. Reading stops at the shortest list, and an
// entry whose time has passed or cannot be parsed is ended, with its saved price put back on the
// item.
TEST_F(GameControllerTest, MatchStartEndsPassedUnreadableAndUnpairedHiresAtTheirOldPrice) {
    const std::string past = "2024-05-01 22-29-59", future = "2024-05-01 22-30-01";
    // In the ragged row three ids meet two times, so two hires are read: 601 runs on, 501 has
    // ended and returns to 90, and 502 is dropped. The unreadable row has colons where the format
    // wants dashes, so that hire ends at 95.
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        std::vector<std::string> times;
        std::vector<int32_t> oldPrices;
        std::vector<int32_t> keptIds;
        std::vector<std::string> keptTimes;
        int32_t cashPrice;  // of item 501 after the start (its catalogue price is 120; -1 hired)
    } cases[] = {
        {"expired while closed", {kCash, kOther}, {past, future}, {100, 180}, {kOther}, {future}, 100},
        {"still running", {kCash}, {future}, {100}, {kCash}, {future}, -1},
        {"unreadable expiry", {kOther, kCash}, {future, "2024-05-02 22:30:00"}, {180, 95}, {kOther}, {future}, 95},
        {"ragged: cut to the shortest", {kOther, kCash, kGem}, {future, past}, {180, 90, 7}, {kOther}, {future}, 90},
        {"a time without its id", {kCash}, {past, future}, {60, 70}, {}, {}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs->DeleteAll();
        NewScene();
        // Differs from each saved price in the table, so a result of 100, 95, 90 or 60 can only
        // have come from the stored list and not from the catalogue.
        scene->outfit->itemData[Id(0)][0].price = 120;
        PlayerPrefsX::SetIntArray(*prefs, GameController::kHireIdKey, c.ids);
        PlayerPrefsX::SetStringArray(*prefs, GameController::kHireTimeKey, c.times);
        PlayerPrefsX::SetIntArray(*prefs, GameController::kOldPriceKey, c.oldPrices);
        GameController& gc = Open();
        EXPECT_EQ(Ints(GameController::kHireIdKey), c.keptIds);
        EXPECT_EQ(Strings(GameController::kHireTimeKey), c.keptTimes);
        // The price list must shrink with the other two, or the next start would pair ids with the
        // wrong prices.
        EXPECT_EQ(Ints(GameController::kOldPriceKey).size(), c.keptIds.size());
        // The match's own copy has to agree with the store, since later hires are added to it.
        EXPECT_EQ(gc.saveHireID, c.keptIds);
        EXPECT_EQ(Match(kCash).price, c.cashPrice);
    }
}

// A buy takes the price from the one currency it is priced in, sets the item's price to 0 and
// records its id; a refused one leaves the money, the item, the counters and the reports as they
// were.
TEST_F(GameControllerTest, BuyingTakesThePriceAndOwnsTheItemForGoodOnlyWhenAffordable) {
    // Gems at exactly the price are enough: 30 - 30 leaves 0. With 29 the buy fails although 500
    // cash is there, so one currency never stands in for the other. The cash row goes from 250 to
    // 150 and keeps its 3 gems.
    struct Case {
        const char* what;
        int index;
        int32_t cash, gems;
        bool bought;
        int32_t cashAfter, gemsAfter;
        const char* sinkType;
    } cases[] = {
        {"gems: exactly enough", 1, 0, 30, true, 0, 0, "gem"},
        {"gems: one short", 1, 500, 29, false, 500, 29, nullptr},
        {"cash", 0, 250, 3, true, 150, 3, "cash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs->DeleteAll();
        // The balances are stored before the scene and the match begin, so the profile can be
        // compared with the store in the refused row too.
        prefs->SetInt(PrefKeys::kCurCash, c.cash);
        prefs->SetInt(PrefKeys::kCurGem, c.gems);
        NewScene();
        GameController& gc = Open();
        // Taken as a copy because a successful buy sets the list's own price to 0, and the checks
        // below still need the old price.
        Item item = scene->outfit->CurrentList()[c.index];
        EXPECT_EQ(gc.BuyItem(c.index, item, "clothes", item.price_unit), c.bought);
        EXPECT_EQ(prefs->GetInt(PrefKeys::kCurCash), c.cashAfter);
        EXPECT_EQ(prefs->GetInt(PrefKeys::kCurGem), c.gemsAfter);
        EXPECT_EQ(scene->profile->hardCurrency, c.gemsAfter);
        EXPECT_EQ(Ints(GameController::kItemBoughtKey), c.bought ? std::vector<int32_t>{item.id} : std::vector<int32_t>{});
        EXPECT_EQ(Match(item.id).price, c.bought ? 0 : item.price);
        // Buys are counted by currency under separate keys, so the expected counter follows the
        // item's unit.
        const char* counter = item.price_unit == "1" ? PrefKeys::kBuyXxxItemSoftCurrency : PrefKeys::kBuyXxxItemHardCurrency;
        EXPECT_EQ(prefs->GetInt(counter), c.bought ? 1 : 0);
        EXPECT_EQ(scene->profile->currentItemID, c.bought ? std::to_string(item.id) : "");
        if (c.sinkType) {
            const auto* sink = analytics.Last("sink");
            EXPECT_EQ(Param(sink, "type"), c.sinkType);
            EXPECT_EQ(Param(sink, "placement"), "normal_buy_item");
            EXPECT_EQ(Param(sink, "amount"), std::to_string(item.price));
        } else {
            EXPECT_EQ(analytics.Count("sink"), 0);
        }
    }
    // Bought for good: the next match marks it owned.
    NewScene();
    // Rests on the last row of the table being the cash buy: the store is not cleared after it, so
    // item 501 is still recorded as owned.
    GameController& next = Open();
    EXPECT_TRUE(next.CheckSaveItem(kCash));
    EXPECT_EQ(Match(kCash).price, 0);
}

// Every key of the store with its value as text, to compare whole states.
std::map<std::string, std::string> Snapshot(const Prefs& prefs) {
    std::map<std::string, std::string> all;
    for (const std::string& key : prefs.Keys()) {
        // The getter has to fit the type the key was stored with; strings take the default branch.
        switch (prefs.TypeOf(key)) {
            case PrefType::Int: all[key] = std::to_string(prefs.GetInt(key)); break;
            case PrefType::Float: all[key] = std::to_string(prefs.GetFloat(key)); break;
            default: all[key] = prefs.GetString(key); break;
        }
    }
    return all;
}

// A buy, a hire, the hires' clean-up and a result are each one transaction: when the file refuses
// their last write (a stand-in for a failing disk), nothing of them is kept, in the file or in the
// match's lists, and nothing is reported.
TEST_F(GameControllerTest, WhatTheStoreRefusesIsNotBoughtHiredEndedOrCounted) {
    // The refused key must be one that the action writes, and the action itself checks the
    // returned value where there is one.
    struct Case {
        const char* name;
        const char* refusedKey;
        std::function<void(GameController&)> act;
    };
    const Case cases[] = {
        {"a cash buy", GameController::kItemBoughtKey,
         [](GameController& gc) { EXPECT_FALSE(gc.BuyItem(0, Priced(kCash, 100, "1"), "clothes", "1")); }},
        {"a gem buy", PrefKeys::kBuyXxxItemHardCurrency,
         [](GameController& gc) { EXPECT_FALSE(gc.BuyItem(1, Priced(kGem, 30, "2"), "clothes", "2")); }},
        {"a hire", PrefKeys::kBuyXxxItemAd,
         [](GameController& gc) {
             gc.currentTypeItemHire = "clothes";
             gc.HireItem(0);
         }},
        {"a hire's expiry text", GameController::kHireTimeKey, [](GameController& gc) { EXPECT_FALSE(gc.HireItemByID(kCash, Id(0), "clothes")); }},
        {"the clean-up of an ended hire", GameController::kHireIdKey,
         [this](GameController& gc) {
             // The match opens on 1 May with this hire still running, so the start leaves it
             // alone. Only after the clock has moved past 2 May 10:00 does the clean-up have
             // something to end.
             SetLocal(Local(2024, 5, 3, 0, 0, 0));  // the hire made below ended a day ago
             gc.SetPriceHireItem();
         }},
        {"a win", PrefKeys::kCompleteXxxMatches, [](GameController& gc) { gc.Winner(true); }},
        {"a loss", PrefKeys::kCompleteXxxMatches, [](GameController& gc) { gc.Winner(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A real file is needed here: a second connection plants the refusal in it, and it is
        // opened again afterwards to see what was kept.
        testing::TempDir dir;
        const std::string path = (dir.Path() / "prefs.db").string();
        // The scene refers to the store, so it has to go before the store is replaced.
        scene.reset();
        prefs = Prefs::Open(path);
        prefs->SetInt(PrefKeys::kCurCash, 500);
        prefs->SetInt(PrefKeys::kCurGem, 50);
        prefs->SetInt(PrefKeys::kCurLevel, 4);
        prefs->SetInt(PrefKeys::kWinMatchRowValue, 3);
        // The lists start non-empty, so an action that wiped them instead of leaving them alone
        // would show.
        PlayerPrefsX::SetIntArray(*prefs, GameController::kItemBoughtKey, {kOther});
        // One hire, of the gem item's id, running until 2 May.
        PlayerPrefsX::SetIntArray(*prefs, GameController::kHireIdKey, {kGem + 1000});
        // The hired id comes to 1502, which is in none of the scene's lists, so the start marks
        // nothing as hired and the prices checked below stay at 100 and 30.
        PlayerPrefsX::SetStringArray(*prefs, GameController::kHireTimeKey, std::vector<std::string>{"2024-05-02 10-00-00"});
        PlayerPrefsX::SetIntArray(*prefs, GameController::kOldPriceKey, {40});
        NewScene();
        // Set after NewScene, which writes this row afresh, and before the rate controller and the
        // match start.
        scene->firebase->groupLevelTask[4].winProbility = 35;
        scene->firebase->groupLevelTask[4].winWeight = 5;
        auto* rate = scene->runtime.CreateNode("WinRateController")->Add<WinRateController>();
        GameController& gc = Open();
        const int32_t chance = rate->currentWinProbability;
        // Taken after Open, because the start writes to the store as well, for one the count of
        // matches played; the action must leave exactly this state.
        const auto before = Snapshot(*prefs);
        const auto bought = gc.saveID, hired = gc.saveHireID, prices = gc.saveOldPrice;
        const auto times = gc.saveHireTime;
        // Drops what the match start reported, so anything found later comes from the refused
        // action.
        analytics.events.clear();
        attribution.events.clear();

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The trigger is stored in the database file, so it also acts on the connection prefs
        // already has open. It aborts only the insert of the chosen key; writes made earlier in
        // the same action succeed at first and have to be rolled back.
        const std::string trigger = std::string("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = '") +
                                    c.refusedKey + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
        ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        c.act(gc);

        // Read through the handle the match uses, then below through a new one, so values left
        // only in memory or only in the file are both caught.
        EXPECT_EQ(Snapshot(*prefs), before);
        EXPECT_EQ(Snapshot(*Prefs::Open(path + "")), before) << "the file as the next launch reads it";
        EXPECT_EQ(gc.saveID, bought);
        EXPECT_EQ(gc.saveHireID, hired);
        EXPECT_EQ(gc.saveHireTime, times);
        EXPECT_EQ(gc.saveOldPrice, prices);
        EXPECT_EQ(Match(kCash).price, 100);
        EXPECT_EQ(Match(kGem).price, 30);
        // The profile's copies must still equal the stored 500 cash, 50 gems and level 4; money
        // taken there before the store agreed would show here.
        EXPECT_EQ(scene->profile->softCurrency, 500);
        EXPECT_EQ(scene->profile->hardCurrency, 50);
        EXPECT_EQ(scene->profile->trophies, 4);
        EXPECT_EQ(rate->currentWinProbability, chance);
        // A win from level 4 would report pass_lv5, hence that name in the list.
        for (const char* name : {"sink", "normal_buy_item_ad", "pass_lv5", "normal_lose_match"})
            EXPECT_EQ(analytics.Count(name), 0) << name;
        EXPECT_TRUE(attribution.events.empty());
    }
    scene.reset();
}

// The keys are checked right after the first frame and the reward only after the intro. Using the
// keys up at the start means that the next match, finding none, is a normal one.
TEST_F(GameControllerTest, ASpecialMatchTakesItsRewardAndItsKeysAreGoneAtOnce) {
    PlayerPrefsX::SetBool(*prefs, PrefKeys::kIsSpecialPlay, true);
    prefs->SetInt(PrefKeys::kSpecialRewardValue, 40);
    prefs->SetString(PrefKeys::kSpecialRewardType, "HARD");
    GameController& gc = Open();
    for (const char* key : {PrefKeys::kIsSpecialPlay, PrefKeys::kSpecialRewardValue, PrefKeys::kSpecialRewardType})
        EXPECT_FALSE(prefs->Has(key)) << key;
    scene->runtime.RunFor(GameController::kIntroDelay + 0.1);
    EXPECT_TRUE(gc.isSpecialPlay);
    EXPECT_EQ(gc.rewardValue, 40);
    EXPECT_EQ(gc.rewardType, "HARD");
}

// The task points to level row 4 by its group_level_id, and the reward is that row's 150 and
// "SOFT"; the played count goes from 4 to 5 in the first frame, before the intro ends.
TEST_F(GameControllerTest, ANormalMatchStartCountsItAndTakesTheRewardFromTheTasksLevelRow) {
    prefs->SetInt(PrefKeys::kNumberMatchPlayedCount, 4);
    GameController& gc = Open();
    EXPECT_EQ(prefs->GetInt(PrefKeys::kNumberMatchPlayedCount), 5);
    EXPECT_EQ(scene->profile->currentTopic, "Beach");
    EXPECT_EQ(scene->profile->stateGame, StateGame::PlayGame);
    EXPECT_FALSE(scene->runtime.GetDevice().multiTouch);
    EXPECT_EQ(scene->runtime.GetDevice().targetFrameRate, 60);
    scene->runtime.RunFor(GameController::kIntroDelay + 0.1);
    EXPECT_FALSE(gc.isSpecialPlay);
    EXPECT_EQ(gc.rewardValue, 150);
    EXPECT_EQ(gc.rewardType, "SOFT");
}

// The level reached is the stored one plus 1. Of those tried, 1 and 10 go to both services, 8 and
// 50 to attribution only, and 4 to neither.
TEST_F(GameControllerTest, AWinReportsTheLevelsPassedToAttributionAndSomeToAnalytics) {
    struct Case {
        int32_t levelBefore;
        bool attributionPass, analyticsPass;
    } cases[] = {{0, true, true}, {3, false, false}, {7, true, false}, {9, true, true}, {49, true, false}};
    GameController& gc = Open();
    for (const Case& c : cases) {
        const std::string pass = "pass_lv" + std::to_string(c.levelBefore + 1);
        SCOPED_TRACE(pass);
        // One match serves all rows, so Winner has to read the level from the store on each call
        // and not from a value kept since the start.
        prefs->SetInt(PrefKeys::kCurLevel, c.levelBefore);
        attribution.events.clear();
        analytics.events.clear();
        gc.Winner(true);
        EXPECT_EQ(prefs->GetInt(PrefKeys::kCurLevel), c.levelBefore + 1);
        EXPECT_EQ(scene->profile->trophies, c.levelBefore + 1);
        // The order counts: the win is attributed first and the level passed, if it is reported,
        // comes after it.
        std::vector<std::string> expected{"normal_win_match"};
        if (c.attributionPass) expected.push_back(pass);
        EXPECT_EQ(Attributed(), expected);
        ASSERT_FALSE(attribution.events.empty());
        EXPECT_EQ(attribution.events.front().partnerParameters, (OrderedParams{{"level", std::to_string(c.levelBefore + 1)}}));
        EXPECT_EQ(analytics.Count(pass), c.analyticsPass ? 1 : 0);
        EXPECT_TRUE(gc.isWin);
    }
}

// Once the streak has reached its target it is frozen: 3 of 3 stays 3 even after a loss. Below the
// target a win adds one, 1 to 2, and a loss resets, 2 to 0. A target of 0 counts as reached, so
// the streak stays 0.
TEST_F(GameControllerTest, ResultCountersAndTheWinStreakStopAtItsTarget) {
    struct Case {
        int32_t target, streak;
        bool win;
        int32_t streakAfter;
    } cases[] = {{3, 3, true, 3}, {3, 3, false, 3}, {3, 1, true, 2}, {3, 2, false, 0}, {0, 0, true, 0}};
    GameController& gc = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.streak) + " of " + std::to_string(c.target) + (c.win ? ", win" : ", loss"));
        prefs->SetInt(PrefKeys::kWinMatchRowValue, c.target);
        prefs->SetInt(PrefKeys::kWinXxxMatchesInARow, c.streak);
        // The totals grow from row to row in the shared match, so each row compares with the
        // values just before it.
        int32_t complete = prefs->GetInt(PrefKeys::kCompleteXxxMatches), wins = prefs->GetInt(PrefKeys::kWinXxxMatches);
        analytics.events.clear();
        attribution.events.clear();
        gc.Winner(c.win);
        EXPECT_EQ(prefs->GetInt(PrefKeys::kWinXxxMatchesInARow), c.streakAfter);
        EXPECT_EQ(prefs->GetInt(PrefKeys::kCompleteXxxMatches), complete + 1);
        EXPECT_EQ(prefs->GetInt(PrefKeys::kWinXxxMatches), wins + (c.win ? 1 : 0));
        EXPECT_EQ(analytics.Count("normal_lose_match"), c.win ? 0 : 1);
        // Only losses are compared as a whole list, because a win can also attribute a passed
        // level.
        if (!c.win) {
            EXPECT_EQ(Attributed(), std::vector<std::string>{"normal_lose_match"});
        }
    }
}

// Only categories that are in filter_types and have a non-zero item are logged: the second has 0
// and is left out, and 77 is worn in a category the task does not ask for. The worn items come
// first, in filter order, followed by the four fixed parameters.
TEST_F(GameControllerTest, QuittingLogsEndMatchWithTheWornItemsOfTheTasksCategories) {
    // ReturnHome changes to another scene, so one must be registered for it to arrive in.
    scene->runtime.GetScenes().Register(1, "MainMenu", [](Node&) {});
    scene->loader->task.filter_types = {Id(0), Id(3), Id(9)};
    prefs->SetInt(PrefKeys::kCurLevel, 6);
    GameController& gc = Open();
    scene->outfit->idItemSelected = {{Id(0), 501}, {Id(3), 0}, {Id(9), 902}, {Id(5), 77}};
    gc.ReturnHome(true);
    const auto* end = analytics.Last("end_match");
    ASSERT_NE(end, nullptr);
    std::vector<std::string> names;
    for (const auto& p : end->params) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"type_100", "type_109", "mode", "result", "level", "topic_value"}));
    EXPECT_EQ(Param(end, "type_100"), "501");
    EXPECT_EQ(Param(end, "type_109"), "902");
    EXPECT_EQ(Param(end, "mode"), "normal");
    EXPECT_EQ(Param(end, "result"), "quit");
    EXPECT_EQ(Param(end, "level"), "6");
    EXPECT_EQ(Param(end, "topic_value"), "Beach");
    // The profile gets the same two worn items as the event, without the mode, result, level and
    // topic.
    ASSERT_EQ(scene->profile->itemsSubmitted.size(), 2u);
    EXPECT_EQ(scene->profile->itemsSubmitted[1].key, "type_109");
    // The scene change is looked for a frame after ReturnHome, not straight after the call.
    scene->runtime.Tick(kFrame);
    EXPECT_EQ(scene->runtime.GetScenes().ActiveName(), "MainMenu");
}

TEST_F(GameControllerTest, AnEventMatchReportsItsBuysHiresResultsAndEndAsEventOnes) {
    scene->runtime.GetScenes().Register(1, "MainMenu", [](Node&) {});
    // Set before Open, so the match is an event one from its start.
    scene->loader->gameMode = GameMode::Event;
    prefs->SetInt(PrefKeys::kCurGem, 50);
    GameController& gc = Open();
    EXPECT_TRUE(gc.BuyItem(1, scene->outfit->CurrentList()[1], "clothes", "2"));
    EXPECT_EQ(Param(analytics.Last("sink"), "placement"), "event_buy_item");
    gc.currentTypeItemHire = "clothes";
    gc.HireItem(0);
    EXPECT_EQ(Param(analytics.Last("event_buy_item_ad"), "item"), "501");
    EXPECT_EQ(analytics.Count("normal_buy_item_ad"), 0);
    gc.Winner(true);
    gc.Winner(false);
    EXPECT_EQ(analytics.Count("event_lose_match"), 1);
    // The mode changes the prefix of the buy and result names, while pass_lv1 is the same in both
    // modes. The gem buy does not appear, as it is reported to analytics only.
    EXPECT_EQ(Attributed(), (std::vector<std::string>{"event_buy_item_ad", "event_win_match", "pass_lv1", "event_lose_match"}));
    gc.ReturnHome(false);
    EXPECT_EQ(Param(analytics.Last("end_match"), "mode"), "event");
    // The result is lose because Winner(false) was the last call, and ReturnHome(false) means the
    // match was not quit.
    EXPECT_EQ(Param(analytics.Last("end_match"), "result"), "lose");
    gc.ReturnHome(true);
    EXPECT_EQ(analytics.Count("end_match"), 1) << "one way out per match";
}

// The fade outlasts the handover: grading starts once at about one second while the music is still
// playing, and the music stops at about two.
TEST_F(GameControllerTest, TheCompetitorsRevealFadesTheMusicOutAndHandsOverToGradingASecondLater) {
    GameController& gc = Open();
    int gradings = 0;
    gc.onStartGrading = [&] { ++gradings; };
    Audio& audio = scene->runtime.GetAudio();
    audio.PlayMusic("gameplay", true);
    audio.SetMusicVolume(1);
    // Run as a routine of the controller, so it advances only with the runtime's clock in the
    // RunFor calls below.
    gc.StartRoutine(gc.ScoreCounting());
    scene->runtime.RunFor(0.9);
    EXPECT_EQ(gradings, 0);
    EXPECT_LT(audio.MusicVolume(), 1.f);
    // This brings the total to 1.1 seconds, just past the handover, and the run after it to 2.1,
    // just past the end of the fade.
    scene->runtime.RunFor(0.2);
    EXPECT_EQ(gradings, 1);
    EXPECT_TRUE(audio.MusicPlaying());
    scene->runtime.RunFor(1);
    EXPECT_FALSE(audio.MusicPlaying()) << "silent after two seconds";
    EXPECT_EQ(audio.MusicVolume(), 1.f) << "at full volume for what plays next";
    EXPECT_EQ(gradings, 1);
}

// A normal match puts the task's cover in the task popup and shows the info button; an event
// match asks for no cover and keeps the info button hidden.
TEST_F(GameControllerTest, OnlyANormalMatchPreparesTheTaskPopup) {
    testing::TempDir pack;
    Image cover;
    cover.width = cover.height = 2;
    // Two by two pixels of four bytes each make the 16 bytes the encoder is given.
    cover.rgba.assign(16, 200);
    // The pack keeps the picture under bytes/ without the extra ending, while the task names it
    // with .bytes and no folder; the normal pass shows the popup only if the lookup bridges the
    // two.
    testing::WriteFile(pack.Path() / "bytes/uploads/task/cover_31.png", ImageCodec::EncodePng(cover));
    Assets assets(pack.Path());
    for (GameMode mode : {GameMode::Normal, GameMode::Event}) {
        NewScene();
        // Set on the new scene's runtime before Open, so the cover can be found when the match
        // asks for it.
        scene->runtime.assets = &assets;
        scene->loader->gameMode = mode;
        scene->loader->task.cover = "uploads/task/cover_31.png.bytes";
        scene->loader->task.in_local = 1;
        auto* ui = scene->Idle("UIController")->Add<UIController>();
        Node* info = scene->runtime.CreateNode("infoButton");
        ui->infoButton = info;
        GameController& gc = Open();
        scene->runtime.RunFor(GameController::kIntroDelay + 0.1);
        bool normal = mode == GameMode::Normal;
        EXPECT_EQ(gc.isShowPopupTask, normal);
        EXPECT_EQ(info->ActiveSelf(), normal);
    }
}

// The hire's reward arrives from the device's own ad network after the player's list changed:
// the item the ad was asked for is hired, not the one now at the same place in the list.
TEST_F(GameControllerTest, AHireRewardedByTheLocalAdNetworkHiresTheItemItWasAskedFor) {
    Runtime& runtime = scene->runtime;
    // The shipped content lies beside the folder that holds the test data: with data in
    // root/tests/data, two steps up give root and the path becomes root/content.
    Assets assets(std::filesystem::path(VESTARA_TEST_DATA).parent_path().parent_path() / "content");
    SpriteLibrary sprites(&assets);
    Prefabs prefabs(runtime, &assets, &sprites);
    LocalAdNetwork network(runtime, &prefabs);
    Services services;
    services.adNetwork = &network;
    Settings adSettings = Settings::FromJsonText(R"({"ad_app_key":"a1b2c3d4e","ad_rewarded_unit_id":"unit1"})");
    auto* ads = runtime.CreateNode("IronsourceController")->Add<IronsourceController>(services, &adSettings, &prefabs);
    GameController& gc = Open();
    ads->StartInit();
    // Waits out the network's own start delay and its load time, with some slack, because an ad
    // can be shown only once it has loaded.
    runtime.RunFor(1.0 + network.Options().startDelay + network.Options().loadLatency + 0.2);
    ASSERT_TRUE(ads->RewardedVideoAvailable());

    // Position 0 is item 501 at this moment. The position alone would later mean item 601, so
    // WatchAds has to hold on to the item's id.
    scene->outfit->currentID = 0;
    gc.WatchAds("clothes");
    runtime.RunFrames(2);
    ASSERT_TRUE(network.IsShowing());
    // The list changes under the ad: another category, another item at position 0.
    InCategory(1);
    // The close button is usable only after the ad's countdown, so the tap below has to wait for
    // it.
    runtime.RunFor(network.Options().countdownSeconds + 0.2);
    Node* close = runtime.FindPath("adRewarded/adCloseBtn");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->ActiveInHierarchy());
    // The tap goes through the input queue at the button's place on screen, so the whole way from
    // pointer to reward is exercised; the frames after it let the press, the release and the close
    // take effect.
    Vec2 at = close->ScreenRect().Centre();
    runtime.GetInput().QueuePointerDown(at);
    runtime.GetInput().QueuePointerUp(at);
    runtime.RunFrames(3);
    EXPECT_FALSE(network.IsShowing());

    EXPECT_EQ(Ints(GameController::kHireIdKey), std::vector<int32_t>{kCash});
    std::vector<std::string> times = Strings(GameController::kHireTimeKey);
    ASSERT_EQ(times.size(), 1u);
    auto expiry = GameController::ParseHireTime(times[0]);
    ASSERT_TRUE(expiry) << times[0];
    // The stored text is local time, so it is compared with the clock's local reading and not with
    // UTC.
    int64_t left = *expiry - runtime.GetClock().LocalReadAsUtc();
    // The text keeps whole seconds and a few frames may pass after the hire, so up to two seconds
    // less than 24 hours is accepted, but never more than 24.
    EXPECT_GE(left, 24 * 3600 - 2);
    EXPECT_LE(left, 24 * 3600);
    EXPECT_EQ(Match(kCash).price, -1);
    EXPECT_EQ(Match(kOther).price, 200) << "the item now at the asked position is untouched";
    EXPECT_EQ(Param(analytics.Last("normal_buy_item_ad"), "item"), "501");
    // The network, the prefabs and the settings are locals of this test and end with its body,
    // which is before the fixture would release the scene by itself.
    scene.reset();  // the ad controller goes before the network it holds
}

}  // namespace
}  // namespace vestara
