/*
 * Checks how the player's profile loads, changes and saves its values by starting the game one or
 * more times on an in-memory preference store. Each launch builds a new runtime, sets up analytics
 * and configuration, and only then adds the profile, so saved values pass from one launch to the
 * next through the store. Balances change through plain setters, or through Spend and Credit,
 * which run the caller's own writes in the same transaction. The outcome is compared across the
 * profile's fields, the stored keys, the connected displays and the reported user properties.
 */
#include "game/shell/GameManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <regex>
#include <vector>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "game/shell/Currency.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

// A single white pixel is enough, because the tests tell avatars apart by name.
SpritePtr Avatar(const char* name) {
    Image image;
    image.width = image.height = 1;
    image.rgba = {255, 255, 255, 255};
    return Sprite::FromImage(image, name);
}

// One launch of the game up to the main menu's profile, on a shared preference store.
struct Launch {
    // The store is borrowed and must outlive the launch. It is set before any node is added, and
    // the starting cash is set before Profile() creates the profile that uses it.
    Launch(Prefs& prefs, uint64_t seed, int32_t initCash = 1000) : runtime(RuntimeConfig{seed}) {
        runtime.prefs = &prefs;
        channel = runtime.CreateNode("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
        firebase = runtime.CreateNode("FirebaseController")->Add<FirebaseController>(Services{}, settings);
        firebase->init_softCurrency = initCash;
        runtime.Tick(kFrame);
    }
    // The avatar list is filled between Add and the tick, so it is there when the profile picks
    // its picture. Call this once per launch: while a profile exists, a second one does not
    // replace GameManager::instance.
    GameManager& Profile() {
        auto* profile = runtime.CreateNode("GameManager")->Add<GameManager>();
        profile->sampleAvatars = {Avatar("a0"), Avatar("a1")};
        runtime.Tick(kFrame);
        return *profile;
    }
    Settings settings;
    // Declared before the runtime and so destroyed after it, since the channel node is given its
    // address.
    FakeAnalytics analytics;
    Runtime runtime;
    LogTrackingEvent* channel = nullptr;
    FirebaseController* firebase = nullptr;
};

class GameManagerTest : public ::testing::Test {
protected:
    testing::LogCatcher quiet;
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
};

TEST_F(GameManagerTest, AFreshInstallNamesThePlayerOnceAndStoresTheStartingBalances) {
    std::string name;
    {
        // The block ends the first launch before the second begins, as a restart would; the name
        // is kept outside it for the comparison.
        Launch launch(*prefs, 1, 1500);
        GameManager& profile = launch.Profile();
        name = prefs->GetString("PLAYER_NAME");
        // Six digits with no leading zero, so the number lies between 100000 and 999999.
        EXPECT_TRUE(std::regex_match(name, std::regex("Player[1-9][0-9]{5}"))) << name;
        EXPECT_EQ(profile.playerName, name);
        EXPECT_EQ(prefs->GetInt("cur_cash", -1), 1500) << "the remote starting cash";
        EXPECT_EQ(prefs->GetInt("cur_gem", -1), 10);
        // Called without an argument, softCurrencyChanged reads the balance; with one, it sets it.
        EXPECT_EQ(profile.softCurrencyChanged(), 1500);
        EXPECT_EQ(profile.trophiesChanged(), 0);
        EXPECT_EQ(launch.analytics.userProperties["cur_cash"], "1500");
        EXPECT_EQ(launch.analytics.userProperties["is_offline"], "0");
        EXPECT_EQ(profile.playerAvatar->Name(), "a0");
    }
    // The remote start of 99 differs from the stored 1500, so applying it again would show up in
    // the balance.
    Launch next(*prefs, 2, 99);
    GameManager& profile = next.Profile();
    EXPECT_EQ(prefs->GetString("PLAYER_NAME"), name) << "the same name on the next start";
    EXPECT_NE(profile.defaultName, name) << "a new default is drawn each start";
    EXPECT_EQ(profile.playerName, name);
    EXPECT_EQ(profile.softCurrencyChanged(), 1500) << "a stored balance wins over the remote start";
}

// Damaged saved values load safely: a name over 16 characters is shown cut to them (counted in
// characters, not bytes), and a balance saved as text reads as the starting balance, warned.
TEST_F(GameManagerTest, ADamagedSavedNameOrBalanceLoadsBoundedAndWarned) {
    // The first name has 16 characters in 17 bytes, because its accented letter takes two, and it
    // must load whole. One more letter makes 17 characters and brings the cut and the warning. A
    // null warning means that no warning about PLAYER_NAME may appear.
    struct Case {
        const char* name;
        std::string savedName;
        std::string shownName;
        bool cashAsText;
        const char* warning;
    } cases[] = {
        {"sixteen characters", "\xc3\x89lodie the Great", "\xc3\x89lodie the Great", false, nullptr},
        {"seventeen", "\xc3\x89lodie the Greats", "\xc3\x89lodie the Great", false, "has 17 characters; it is cut to its first 16"},
        {"a huge name", std::string(100000, 'n'), std::string(16, 'n'), false, "cut to its first 16"},
        {"cash saved as text", "Ann", "Ann", true, "'cur_cash' holds a string, not an int; the default 1500 applies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->DeleteAll();
        prefs->SetString("PLAYER_NAME", c.savedName);
        if (c.cashAsText) prefs->SetString("cur_cash", "lots");
        // Created before the launch, because the saved values are read, and warned about, while
        // the profile starts.
        testing::LogCatcher log;
        Launch launch(*prefs, 1, 1500);
        GameManager& profile = launch.Profile();
        EXPECT_EQ(profile.playerName, c.shownName);
        // Holds in every case: either no cash was saved, or the saved text is replaced by the
        // starting 1500.
        EXPECT_EQ(profile.softCurrencyChanged(), 1500);
        if (c.warning) EXPECT_TRUE(log.Has(LogLevel::Warn, c.warning));
        else EXPECT_FALSE(log.Has(LogLevel::Warn, "PLAYER_NAME"));
    }
}

TEST_F(GameManagerTest, SettersShowOnConnectedDisplaysStoreAndMirror) {
    Launch launch(*prefs, 1);
    GameManager& profile = launch.Profile();
    // The launch starts with 1000, so taking 250 away leaves 750.
    profile.softCurrencyChanged(profile.softCurrencyChanged() - 250);  // no display exists: only the store
    EXPECT_EQ(prefs->GetInt("cur_cash"), 750);
    std::vector<int32_t> shown;
    {
        // The connection ends with the block, so the later 30 is stored and reported but never
        // reaches this display.
        ScopedConnection display = profile.hardCurrencyDisplays.Connect([&](int32_t v) { shown.push_back(v); });
        profile.hardCurrencyChanged(25);
    }
    profile.hardCurrencyChanged(30);  // that display is gone
    EXPECT_EQ(shown, std::vector<int32_t>{25});
    EXPECT_EQ(prefs->GetInt("cur_gem"), 30);
    EXPECT_EQ(launch.analytics.userProperties["cur_gem"], "30");

    // Trophies mirror what the match stored, not the value shown.
    prefs->SetInt("cur_level", 4);
    profile.trophiesChanged(5);
    EXPECT_EQ(profile.trophies, 5);
    EXPECT_EQ(prefs->GetInt("cur_level"), 4);
    EXPECT_EQ(launch.analytics.userProperties["cur_level"], "4");

    // The offline state is reported along with a balance change, so a setter has to run after the
    // connection is lost.
    launch.runtime.GetDevice().reachability = Reachability::None;
    profile.softCurrencyChanged(1);
    EXPECT_EQ(launch.analytics.userProperties["is_offline"], "1");
}

// A payment: the balance and the ledger's writes in one transaction; the display and the user
// property follow only after it is committed, and a refused payment changes nothing at all.
TEST_F(GameManagerTest, SpendAndCreditCommitTheBalanceWithTheLedgerOrNothing) {
    enum Way { Spend, Credit };
    struct Case {
        const char* name;
        Way way;
        Currency currency;
        int32_t held, amount;
        bool nestedWrite;  // the ledger writes begin a transaction of their own: the store refuses
        bool done;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The edges are exact. Spending 30 of 30 succeeds and 31 does not; with kMax - 5 held, a
    // credit of 5 lands on the limit, while 6 would overflow and is refused. An amount of zero is
    // a valid payment and still commits.
    const Case cases[] = {
        {"spend cash", Spend, Currency::Soft, 500, 120, false, true},
        {"spend every gem", Spend, Currency::Hard, 30, 30, false, true},
        {"spend nothing", Spend, Currency::Soft, 5, 0, false, true},
        {"spend one more than held", Spend, Currency::Hard, 30, 31, false, false},
        {"spend a negative amount", Spend, Currency::Soft, 500, -1, false, false},
        {"spend, refused by the store", Spend, Currency::Soft, 500, 120, true, false},
        {"credit gems", Credit, Currency::Hard, 30, 70, false, true},
        {"credit up to the limit", Credit, Currency::Soft, kMax - 5, 5, false, true},
        {"credit past the limit", Credit, Currency::Soft, kMax - 5, 6, false, false},
        {"credit a negative amount", Credit, Currency::Hard, 30, -2, false, false},
        {"credit, refused by the store", Credit, Currency::Hard, 30, 70, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->DeleteAll();
        Launch launch(*prefs, 1);
        GameManager& profile = launch.Profile();
        const bool soft = c.currency == Currency::Soft;
        const char* key = soft ? "cur_cash" : "cur_gem";
        soft ? profile.softCurrencyChanged(c.held) : profile.hardCurrencyChanged(c.held);
        std::vector<int32_t> shown;
        // Connected, and the property log cleared, after the held balance is set, so what is
        // recorded from here on comes from the payment alone.
        ScopedConnection display =
            (soft ? profile.softCurrencyDisplays : profile.hardCurrencyDisplays).Connect([&](int32_t v) { shown.push_back(v); });
        launch.analytics.propertyLog.clear();

        bool wrote = false;
        // Runs inside the payment's transaction, which is why it can check that nothing has been
        // shown or reported yet.
        auto ledger = [&](Prefs& p) {
            wrote = true;
            EXPECT_TRUE(p.InTransaction());
            EXPECT_TRUE(shown.empty()) << "nothing is shown before the commit";
            EXPECT_TRUE(launch.analytics.propertyLog.empty()) << "nothing is reported before the commit";
            p.SetInt("BOUGHT", 1);
            // The inner result is ignored on purpose: beginning a second transaction is enough to
            // make the outer one fail, and BOUGHT must then be undone with the balance.
            if (c.nestedWrite) (void)p.Transaction([](Prefs&) { return true; });
        };
        const bool done = c.way == Spend ? profile.Spend(c.currency, c.amount, ledger) : profile.Credit(c.currency, c.amount, ledger);
        EXPECT_EQ(done, c.done);
        // A refused payment keeps the held amount; otherwise 500 less 120 gives 380, and 30 plus
        // 70 gives 100.
        const int32_t after = !c.done ? c.held : c.way == Spend ? c.held - c.amount : c.held + c.amount;
        EXPECT_EQ(profile.Balance(c.currency), after);
        EXPECT_EQ(soft ? profile.softCurrency : profile.hardCurrency, after);
        EXPECT_EQ(prefs->GetInt(key), after);
        EXPECT_EQ(prefs->Has("BOUGHT"), c.done);
        EXPECT_FALSE(prefs->InTransaction());
        if (c.done) {
            EXPECT_TRUE(wrote);
            // Exactly one value is shown per payment, the final balance.
            EXPECT_EQ(shown, std::vector<int32_t>{after});
            EXPECT_EQ(launch.analytics.userProperties[key], std::to_string(after));
        } else {
            EXPECT_TRUE(shown.empty());
            // Other properties may be reported after a refusal, but not the balance of this
            // currency.
            for (const auto& [name, value] : launch.analytics.propertyLog) EXPECT_NE(name, key);
        }
    }
}

// One claim of several amounts: every balance in one transaction, a currency named twice gets
// both, and one amount that cannot be credited leaves every balance as it was.
TEST_F(GameManagerTest, ACreditOfSeveralAmountsCommitsThemAllOrNone) {
    struct Case {
        const char* name;
        std::vector<CurrencyAmount> amounts;
        bool done;
        int32_t cash, gems;  // after
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Amounts add up on the starting 100 cash and 10 gems: cash twice gives 100 + 500 + 50 = 650.
    // In two parts, 100 + (kMax - 200) + 100 is exactly kMax, and 101 goes one over, so the first
    // part is dropped too.
    const Case cases[] = {
        {"cash and gems", {{Currency::Soft, 500}, {Currency::Hard, 5}}, true, 600, 15},
        {"cash twice", {{Currency::Soft, 500}, {Currency::Soft, 50}}, true, 650, 10},
        {"nothing", {}, true, 100, 10},
        {"a negative amount", {{Currency::Soft, 500}, {Currency::Hard, -1}}, false, 100, 10},
        {"gems past the limit", {{Currency::Soft, 500}, {Currency::Hard, kMax - 5}}, false, 100, 10},
        {"cash up to the limit in two parts", {{Currency::Soft, kMax - 200}, {Currency::Soft, 100}}, true, kMax, 10},
        {"cash past the limit in two parts", {{Currency::Soft, kMax - 200}, {Currency::Soft, 101}}, false, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->DeleteAll();
        Launch launch(*prefs, 1);
        GameManager& profile = launch.Profile();
        profile.softCurrencyChanged(100);
        profile.hardCurrencyChanged(10);
        // An empty list counts as done, so the claim is still written although no balance changes.
        EXPECT_EQ(profile.Credit(c.amounts, [](Prefs& p) { p.SetInt("CLAIMED", 1); }), c.done);
        EXPECT_EQ(prefs->GetInt("cur_cash"), c.cash);
        EXPECT_EQ(prefs->GetInt("cur_gem"), c.gems);
        EXPECT_EQ(profile.softCurrency, c.cash);
        EXPECT_EQ(profile.hardCurrency, c.gems);
        EXPECT_EQ(prefs->Has("CLAIMED"), c.done);
    }
}

TEST_F(GameManagerTest, OpeningTheMenuAgainKeepsTheFirstProfile) {
    Launch launch(*prefs, 1);
    GameManager& profile = launch.Profile();
    profile.softCurrencyChanged(321);
    // Stands for the menu being built again while the first profile is alive. The newcomer must
    // neither take over the instance nor load over the 321 already held.
    Node* again = launch.runtime.CreateNode("GameManager");
    again->Add<GameManager>();
    launch.runtime.Tick(kFrame);
    EXPECT_EQ(GameManager::instance, &profile);
    EXPECT_EQ(profile.softCurrencyChanged(), 321);
    EXPECT_EQ(prefs->GetInt("cur_cash"), 321);
}

TEST_F(GameManagerTest, CollectedRewardsAndTheAvatarSurviveARestart) {
    {
        Launch launch(*prefs, 1);
        GameManager& profile = launch.Profile();
        profile.SaveCollectedReward(3);
        profile.SaveCollectedReward(7);
        EXPECT_EQ(profile.levelUnlock.size(), 31u);
        EXPECT_EQ(profile.levelUnlock[2], 7);
    }
    // Read straight from the store once the launch is gone, so it proves the rewards were saved,
    // in the order they were collected.
    EXPECT_EQ(PlayerPrefsX::GetIntArray(*prefs, "SAVE_COLLECTED_REWARD"), (std::vector<int32_t>{3, 7}));
    // The id is an index into sampleAvatars, so 1 picks a1. It is written between launches because
    // the profile picks its avatar when it starts.
    prefs->SetInt("AVATAR_ID", 1);
    {
        Launch launch(*prefs, 1);
        GameManager& profile = launch.Profile();
        EXPECT_TRUE(profile.FindCollectedReward(7));
        EXPECT_FALSE(profile.FindCollectedReward(4));
        EXPECT_EQ(profile.playerAvatar->Name(), "a1");
    }
    prefs->SetInt("AVATAR_ID", 9);  // not an avatar of the list: the first one
    Launch launch(*prefs, 1);
    EXPECT_EQ(launch.Profile().playerAvatar->Name(), "a0");
}

}  // namespace
}  // namespace vestara
