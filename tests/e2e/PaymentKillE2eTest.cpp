// Payments survive a kill. The real game plays a scenario headless (fixed seed and clock) and is
// killed with SIGKILL right after each commit of its saved data in turn (the preference store and
// the event logs, through the commit-point seam VESTARA_KILL_AFTER_COMMIT); the store it leaves is
// reopened and every ledger check of the scenario must hold: the money gone exactly when the item
// is owned, a hire recorded exactly when its three lists agree and its counter was raised, a match
// reward in the balance exactly when its counter was raised and its result marked paid.
//
// First a traced run plays the scenario to its end and counts its commit points; then one run per
// point. To add a scenario, add it to Scenarios() with the ledger checks that say what its payment
// must leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "e2e/PackCatalogue.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"
#include "support/LogCatcher.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

constexpr int kCash = 5000;
constexpr int kGems = 10;
constexpr int kKilledStatus = 128 + 9;  // SIGKILL
constexpr size_t kRunsAtOnce = 8;
const std::string kPanel = "GamePlay/gameplay/rayCast/panelSafe/";

struct Goods {
    int id = 0, price = 0;
};

// A ledger check reads the store a killed run left beside the one the same scenario left at its
// end, and says what disagrees (empty when the ledger is sound). done: whether the payment is in a
// store (the finished run's must say yes).
struct LedgerCheck {
    std::string name;
    std::function<std::string(const Prefs& killed, const Prefs& finished)> check;
    std::function<bool(const Prefs&)> done;
};

struct Scenario {
    std::string name;
    std::vector<std::string> setUp;  // commands before the scenario; their commits are not kill points
    std::vector<std::string> steps;  // the scenario: each of its commits is a kill point
    std::vector<LedgerCheck> checks;
};

bool Contains(const std::vector<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// A cash buy: the price gone from the cash, the item in "ITEM_BOUGHT" and the buy counter raised,
// all three or none.
LedgerCheck CashBuyLedger(Goods item) {
    auto owned = [item](const Prefs& p) { return Contains(PlayerPrefsX::GetIntArray(p, "ITEM_BOUGHT"), item.id); };
    return {"cash buy of item " + std::to_string(item.id),
            [item, owned](const Prefs& killed, const Prefs&) {
                const bool has = owned(killed);
                const int cash = killed.GetInt("cur_cash", -1), counter = killed.GetInt("BUY_XXX_ITEM_SOFT_CURRENCY");
                const int wantCash = has ? kCash - item.price : kCash, wantCounter = has ? 1 : 0;
                if (cash == wantCash && counter == wantCounter) return std::string();
                std::ostringstream out;
                out << "item " << (has ? "owned" : "not owned") << " but cash " << cash << " (want " << wantCash
                    << ") and BUY_XXX_ITEM_SOFT_CURRENCY " << counter << " (want " << wantCounter << ")";
                return out.str();
            },
            owned};
}

struct Hire {
    int32_t id = 0;
    std::string expiry;
    int32_t price = 0;
    bool operator==(const Hire&) const = default;
};

std::vector<Hire> HiresIn(const Prefs& p, std::string& torn) {
    const auto ids = PlayerPrefsX::GetIntArray(p, "HIRE_ID"), prices = PlayerPrefsX::GetIntArray(p, "OLD_PRICE");
    const auto times = PlayerPrefsX::GetStringArray(p, "HIRE_TIME");
    if (ids.size() != times.size() || ids.size() != prices.size())
        torn = "the hire lists differ in length (" + std::to_string(ids.size()) + " ids, " + std::to_string(times.size()) +
               " times, " + std::to_string(prices.size()) + " prices); ";
    std::vector<Hire> hires;
    for (size_t i = 0; i < std::min({ids.size(), times.size(), prices.size()}); ++i) hires.push_back({ids[i], times[i], prices[i]});
    return hires;
}

const Hire* Find(const std::vector<Hire>& hires, int32_t id) {
    for (const Hire& h : hires)
        if (h.id == id) return &h;
    return nullptr;
}

// An ad hire, made after the match start ended the earlier hires that had run out: the three hire
// lists of one length, every entry a hire that was made (the id with its own expiry and price),
// the running earlier hires never lost, and the new hire there exactly when the ad-hire counter
// was raised.
LedgerCheck AdHireLedger(Goods item, std::vector<Hire> earlier, std::vector<int32_t> running) {
    return {"ad hire of item " + std::to_string(item.id),
            [item, earlier, running](const Prefs& killed, const Prefs& finished) {
                std::string out, ignored;
                const std::vector<Hire> hires = HiresIn(killed, out), made = HiresIn(finished, ignored);
                for (const Hire& h : hires) {
                    const bool known = std::find(earlier.begin(), earlier.end(), h) != earlier.end() ||
                                       std::find(made.begin(), made.end(), h) != made.end();
                    if (!known) out += "item " + std::to_string(h.id) + " hired until " + h.expiry + " at " + std::to_string(h.price) + ", which no hire made; ";
                }
                for (int32_t id : running)
                    if (!Find(hires, id)) out += "the running hire of item " + std::to_string(id) + " was lost; ";
                const bool hired = Find(hires, item.id) != nullptr;
                const int counter = killed.GetInt("BUY_XXX_ITEM_AD");
                if (counter != (hired ? 1 : 0))
                    out += std::string(hired ? "hired" : "not hired") + " but BUY_XXX_ITEM_AD is " + std::to_string(counter);
                return out;
            },
            [item](const Prefs& p) {
                std::string ignored;
                return Find(HiresIn(p, ignored), item.id) != nullptr;
            }};
}

// Cash a scenario pays besides the match result, as a killed run's store holds it (the finished
// run's store beside it).
using OtherCash = std::function<int(const Prefs& killed, const Prefs& finished)>;

// A match result claimed: the reward in the cash, the match-reward counter raised by it and the
// result marked paid (with the number of the match it belongs to), all three or none.
LedgerCheck ResultPayoutLedger(OtherCash other = [](const Prefs&, const Prefs&) { return 0; }) {
    auto paid = [](const Prefs& p) {
        return p.Has("RESULT_PAID_MATCH") && p.GetInt("RESULT_PAID_MATCH") == p.GetInt("NUMBER_MATCH_PLAYED_COUNT");
    };
    return {"the match result's payout",
            [paid, other](const Prefs& killed, const Prefs& finished) {
                const int reward = finished.GetInt("EARN_XXX_SOFT_CURRENCY");
                const bool has = paid(killed);
                const int cash = killed.GetInt("cur_cash", -1), earned = killed.GetInt("EARN_XXX_SOFT_CURRENCY");
                const int wantCash = (has ? kCash + reward : kCash) + other(killed, finished), wantEarned = has ? reward : 0;
                if (reward > 0 && cash == wantCash && earned == wantEarned) return std::string();
                std::ostringstream out;
                out << "result " << (has ? "paid" : "not paid") << " but cash " << cash << " (want " << wantCash
                    << ") and EARN_XXX_SOFT_CURRENCY " << earned << " (want " << wantEarned << " of a reward of " << reward << ")";
                return out.str();
            },
            paid};
}

// A won match's gift box opened with an ad and claimed: the ad's grant keeps the box's cash and
// gems in the store as unclaimed; the claim pays each currency while removing its unclaimed amount.
// So a store holds the box's gems (paid or unclaimed) all or not at all, its cash likewise, and
// both together: granted means both amounts are in, each paid or still unclaimed.
struct GiftBoxLedger {
    int startGems;
    bool Granted(const Prefs& p) const {
        return p.Has("GIFT_BOX_UNCLAIMED_SOFT") || p.Has("GIFT_BOX_UNCLAIMED_HARD") || p.GetInt("cur_gem", -1) > startGems;
    }
    // The box's cash once paid, from the finished run (everything but the result's reward).
    static int BoxCash(const Prefs& finished) {
        return finished.GetInt("cur_cash", -1) - kCash - finished.GetInt("EARN_XXX_SOFT_CURRENCY");
    }
    // Cash the box has paid in this store.
    OtherCash PaidCash() const {
        return [self = *this](const Prefs& killed, const Prefs& finished) {
            return self.Granted(killed) && !killed.Has("GIFT_BOX_UNCLAIMED_SOFT") ? BoxCash(finished) : 0;
        };
    }
    LedgerCheck Check() const {
        return {"the gift box's payout",
                [self = *this](const Prefs& killed, const Prefs& finished) {
                    const int boxCash = BoxCash(finished), boxGems = finished.GetInt("cur_gem", -1) - self.startGems;
                    const int gems = killed.GetInt("cur_gem", -1) - self.startGems + killed.GetInt("GIFT_BOX_UNCLAIMED_HARD");
                    const int unclaimedCash = killed.GetInt("GIFT_BOX_UNCLAIMED_SOFT");
                    const bool granted = self.Granted(killed);
                    const bool sound = boxCash > 0 && boxGems > 0 &&
                                       (granted ? gems == boxGems && (unclaimedCash == 0 || unclaimedCash == boxCash)
                                                : gems == 0 && unclaimedCash == 0);
                    if (sound) return std::string();
                    std::ostringstream out;
                    out << "the box is " << (granted ? "granted" : "not granted") << " with " << gems
                        << " gems paid or unclaimed and " << unclaimedCash << " cash unclaimed, of " << boxGems << " and " << boxCash;
                    return out.str();
                },
                [self = *this](const Prefs& p) {
                    return self.Granted(p) && !p.Has("GIFT_BOX_UNCLAIMED_SOFT") && !p.Has("GIFT_BOX_UNCLAIMED_HARD");
                }};
    }
};

// Earlier hires in the store before the match: one that ran out before the game's clock starts
// and one that runs for years yet.
const std::vector<Hire> kEarlierHires = {{901, "2023-01-01 00-00-00", 50}, {902, "2030-01-01 00-00-00", 60}};

// A road-map box claimed: its cash or gems in the balance exactly when its claim key is set.
LedgerCheck RoadMapClaimLedger(const std::string& key, const char* balance, int start, int amount) {
    auto claimed = [key](const Prefs& p) { return PlayerPrefsX::GetBool(p, key); };
    return {"the road-map box " + key,
            [=](const Prefs& killed, const Prefs&) {
                const bool has = claimed(killed);
                const int value = killed.GetInt(balance, -1), want = has ? start + amount : start;
                if (value == want) return std::string();
                std::ostringstream out;
                out << key << (has ? " set" : " not set") << " but " << balance << " " << value << " (want " << want << ")";
                return out.str();
            },
            claimed};
}

// A new player past consent, in the main menu with cash to spend, earlier hires and a rewarded
// ad ready.
std::vector<std::string> IntoTheMenu() {
    std::vector<int32_t> ids, prices;
    std::vector<std::string> times;
    for (const Hire& h : kEarlierHires) ids.push_back(h.id), times.push_back(h.expiry), prices.push_back(h.price);
    return {"until consentAccept 5",
            "tap consentAccept",
            "until MainMenu/home 10",
            "pref set IS_TUT_DONE int 1",
            "pref set cur_cash int " + std::to_string(kCash),
            "pref set HIRE_ID string " + PlayerPrefsX::EncodeIntArray(ids),
            "pref set HIRE_TIME string " + PlayerPrefsX::EncodeStringArray(times),
            "pref set OLD_PRICE string " + PlayerPrefsX::EncodeIntArray(prices),
            "ads on",
            "step 3"};
}

std::vector<Scenario> Scenarios(const json& beach) {
    std::vector<Scenario> all;
    auto pick = [&](int type) -> std::optional<Goods> {
        auto item = PickItem(beach, type, true, "1");
        if (!item) return std::nullopt;
        return Goods{item->value("id", 0), item->value("price", 0)};
    };
    const auto dress = pick(1), skin = pick(41);
    if (dress && skin) {
        // The match start (with the clean-up of the run-out hire), a dress bought with cash and a
        // skin hired with an ad on the device's own ad network.
        all.push_back({"a match start, a cash buy and a hire with an ad",
                       IntoTheMenu(),
                       {"match 31", "step 1.6", "tap GamePlay/gameplay/rayCast/popupTask/content/btnClose", "step 0.5",
                        "wear " + std::to_string(dress->id), "step 0.6", "tap " + kPanel + "popupComfirm/objItemSoft/buttonBuy",
                        "step 0.6", "wear " + std::to_string(skin->id), "step 0.6",
                        "tap " + kPanel + "popupComfirm/objItemSoft/buttonHire", "step 5.5", "tap adCloseBtn", "step 0.5"},
                       {CashBuyLedger(*dress), AdHireLedger(*skin, kEarlierHires, {902})}});
    }
    // A match played to its result (free items only), won and its reward claimed.
    all.push_back({"a won match's reward claimed from its result",
                   IntoTheMenu(),
                   {"match 31", "step 1.6", "tap GamePlay/gameplay/rayCast/popupTask/content/btnClose", "step 0.5",
                    "wear 1002", "wear 4001", "wear 12001", "wear 1002", "judge win", "tap " + kPanel + "btnSubmit",
                    "step 1", "tap GamePlay/gameplay/rayCast/confirmSubmitPanel/content/btnConfirmSubmit",
                    "until popupResult 60", "step 2.5", "tap GamePlay/gameplay/rayCast/popupResult/content/body/btnClose",
                    "step 3"},
                   {ResultPayoutLedger()}});
    // The same won match with a gift meter one step short of its box: the box opened with an ad and
    // claimed.
    const std::string result = "GamePlay/gameplay/rayCast/popupResult/content/";
    std::vector<std::string> giftSetUp = IntoTheMenu();
    giftSetUp.insert(giftSetUp.end(), {"pref set cur_gem int " + std::to_string(kGems), "pref set socre_gif float 990"});
    all.push_back({"a won match's gift box opened with an ad and claimed",
                   giftSetUp,
                   {"match 31", "step 1.6", "tap GamePlay/gameplay/rayCast/popupTask/content/btnClose", "step 0.5",
                    "wear 1002", "wear 4001", "wear 12001", "wear 1002", "judge win", "tap " + kPanel + "btnSubmit",
                    "step 1", "tap GamePlay/gameplay/rayCast/confirmSubmitPanel/content/btnConfirmSubmit",
                    "until popupResult 60", "step 2.5", "tap " + result + "body/btnClose",
                    "until " + result + "giftBox/btnOpenGift 10", "step 0.5", "tap " + result + "giftBox/btnOpenGift",
                    "step 5.5", "tap adCloseBtn", "until " + result + "giftBox/btnClaim 5", "step 1",
                    "tap " + result + "giftBox/btnClaim", "step 3"},
                   {ResultPayoutLedger(GiftBoxLedger{kGems}.PaidCash()), GiftBoxLedger{kGems}.Check()}});
    // Both boxes of the road map's first level claimed on the road-map screen.
    const std::string row = "MainMenu/home/roadMapPanel/panelSafe/roadMapView/cell";
    std::vector<std::string> roadMapSetUp = IntoTheMenu();
    roadMapSetUp.insert(roadMapSetUp.end(), {"pref set cur_gem int " + std::to_string(kGems), "pref set cur_level int 1",
                                             "scene load MainMenu", "step 1"});
    all.push_back({"both boxes of a road-map level claimed",
                   roadMapSetUp,
                   {"tap btnRoadmap", "step 1", "tap " + row + "32/partFree/btnClaim", "step 0.2", "tap " + row + "32/partPremium/btnClaim", "step 3"},
                   {RoadMapClaimLedger("CLAIM_ROADMAP_FREE_LEVEL_1", "cur_cash", kCash, 200),
                    RoadMapClaimLedger("CLAIM_ROADMAP_PREMIUM_LEVEL_1", "cur_gem", kGems, 3)}});
    return all;
}

std::vector<std::string> GameArgs(const TempDir& data) {
    // The server address refuses at once, so no answer from a server running nearby changes the run.
    return {VESTARA_BINARY, "--headless",  "--drive",     "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
            "--seed",       "5",           "--time",      "1700000000", "--tz-offset", "0",      "--server",
            "http://127.0.0.1:1", "--log-level", "warn"};
}

std::string Seam(int64_t killAfter) { return std::string("VESTARA_KILL_AFTER_COMMIT=") + std::to_string(killAfter); }

// The commit points a run's log traced, in order.
std::vector<std::string> Trace(const std::string& log) {
    std::vector<std::string> points;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("commit point ", 0) == 0) points.push_back(line);
    return points;
}

struct KillRun {
    int64_t point = 0;
    std::unique_ptr<TempDir> data = std::make_unique<TempDir>();
    std::unique_ptr<DriverProcess> game;
};

TEST(PaymentKillE2e, AKillAfterAnyCommitOfAPaymentLeavesASoundLedger) {
    const json beach = ReadPackText("topic_3");
    const std::vector<Scenario> scenarios = Scenarios(beach);
    if (scenarios.empty()) GTEST_SKIP() << "the built pack has no beach catalogue with a priced dress and skin";
    LogCatcher quiet;  // the reopened stores' own lines
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);

        // The traced run to the end: where the scenario's commit points begin and end.
        TempDir finishedData;
        DriverProcess traced(GameArgs(finishedData), DriverProcess::kDefaultTimeout, {Seam(0)});
        ASSERT_TRUE(traced.Started());
        for (const std::string& command : s.setUp) ASSERT_EQ(traced.Ask(command)["ok"], true) << command << "\n" << traced.Stderr();
        const int64_t first = static_cast<int64_t>(Trace(traced.Stderr()).size()) + 1;
        for (const std::string& command : s.steps) ASSERT_EQ(traced.Ask(command)["ok"], true) << command << "\n" << traced.Stderr();
        const std::vector<std::string> trace = Trace(traced.Stderr());
        const int64_t last = static_cast<int64_t>(trace.size());
        ASSERT_EQ(traced.Ask("quit")["ok"], true);
        ASSERT_EQ(traced.Wait(), 0);
        ASSERT_GT(last, first) << "the scenario commits nothing";
        auto finished = Prefs::Open((finishedData / "prefs.db").string());
        ASSERT_TRUE(finished);
        for (const LedgerCheck& c : s.checks) {
            EXPECT_TRUE(c.done(*finished)) << c.name << ": the scenario played to its end did not pay";
            EXPECT_EQ(c.check(*finished, *finished), "") << c.name << " at the end";
        }
        std::cout << "[ scenario ] " << s.name << ": commit points " << first << " to " << last << " of the run\n";

        // One run per commit point, a few at a time, each fed the whole script at once.
        std::string script;
        for (const auto* part : {&s.setUp, &s.steps})
            for (const std::string& command : *part) script += command + "\n";
        script += "quit";
        std::vector<int> doneCounts(s.checks.size(), 0);
        for (int64_t from = first; from <= last; from += kRunsAtOnce) {
            std::vector<KillRun> runs;
            for (int64_t n = from; n <= last && n < from + static_cast<int64_t>(kRunsAtOnce); ++n) {
                KillRun run;
                run.point = n;
                run.game = std::make_unique<DriverProcess>(GameArgs(*run.data), DriverProcess::kDefaultTimeout,
                                                           std::vector<std::string>{Seam(n)});
                run.game->Send(script);
                run.game->CloseInput();
                runs.push_back(std::move(run));
            }
            for (KillRun& run : runs) {
                const std::string& at = trace[static_cast<size_t>(run.point - 1)];
                SCOPED_TRACE(at);
                run.game->RestOfStdout();
                EXPECT_EQ(run.game->Wait(), kKilledStatus) << run.game->Stderr();
                const std::vector<std::string> reached = Trace(run.game->Stderr());
                ASSERT_FALSE(reached.empty());
                EXPECT_EQ(reached.back(), at) << "the run was killed elsewhere than the traced run's commit";
                auto killed = Prefs::Open((*run.data / "prefs.db").string());
                ASSERT_TRUE(killed);
                for (size_t i = 0; i < s.checks.size(); ++i) {
                    EXPECT_EQ(s.checks[i].check(*killed, *finished), "") << s.checks[i].name;
                    doneCounts[i] += s.checks[i].done(*killed) ? 1 : 0;
                }
            }
        }
        // Each payment lands somewhere among the points: some runs die before it, some after.
        const int64_t runs = last - first + 1;
        for (size_t i = 0; i < s.checks.size(); ++i) {
            EXPECT_GT(doneCounts[i], 0) << s.checks[i].name << ": no killed run had paid";
            EXPECT_LT(doneCounts[i], runs) << s.checks[i].name << ": every killed run had paid";
        }
    }
}

}  // namespace
}  // namespace vestara::testing
