// The shop and the free-cash popup through the real game binary in a match on the local ad
// network: the add-gems button opens the shop, one ad pays the free cash and gems at once with a
// coin for each; too little cash for an item opens the free-cash popup, whose ad pays the cash.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "e2e/PackCatalogue.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr int kTask = 31;  // a normal task of the beach topic

struct ShopDataDir {
    ShopDataDir() {
        std::string pattern = (fs::temp_directory_path() / "vestara-shop-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
    }
    ~ShopDataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The "source" records among the events since the last ask, as "type amount placement".
std::vector<std::string> Sources(DriverProcess& game) {
    std::vector<std::string> sources;
    const json answer = game.Ask("events");
    for (const json& e : answer["events"]) {
        if (e["name"] != "source") continue;
        const json& p = e["params"];
        const json& amount = p.value("amount", json());
        sources.push_back(p.value("type", "") + " " + (amount.is_string() ? amount.get<std::string>() : amount.dump()) + " " +
                          p.value("placement", ""));
    }
    return sources;
}

// Watches the ad on screen to its end and closes it.
void WatchTheAd(DriverProcess& game) {
    json state = game.Ask("ads");
    ASSERT_EQ(state["showing"], true) << state.dump();
    game.Ask("step 6");  // the countdown runs on the steady clock while game time stands still
    ASSERT_EQ(game.Ask("tap adCloseBtn")["ok"], true);
    game.Ask("frames 2");
    ASSERT_EQ(game.Ask("ads")["showing"], false);
}

TEST(ShopE2e, TheAddGemsButtonsAdPaysCashAndGemsAndTooLittleCashOpensTheFreeCashPopup) {
    const json offers = ReadPackText("package_detail");
    if (!offers.is_object() || offers["free_data"].size() != 2) GTEST_SKIP() << "the built pack has other free offers";
    const int freeCash = offers["free_data"][0]["value"], freeGems = offers["free_data"][1]["value"];
    ASSERT_EQ(offers["free_data"][0]["name"], "CASH");
    ASSERT_EQ(offers["free_data"][1]["name"], "GEM");
    const json catalogue = ReadPackText("topic_3");
    auto dress = PickItem(catalogue, 1, true, "1");
    ASSERT_TRUE(dress) << "the beach catalogue has no cash-priced dress";
    const int dressId = (*dress)["id"];
    const std::string base = "GamePlay/gameplay/rayCast/";

    ShopDataDir data;
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.path.string(), "--content",
                        VESTARA_CONTENT, "--seed", "7", "--time", "1700000000"});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true);
    ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home 10")["ok"], true) << game.Stderr();
    ASSERT_EQ(game.Ask("pref set IS_TUT_DONE int 1")["ok"], true);
    ASSERT_EQ(game.Ask("pref set cur_cash int 0")["ok"], true);
    ASSERT_EQ(game.Ask("pref set cur_gem int 2")["ok"], true);
    ASSERT_EQ(game.Ask("ads on")["ok"], true);
    game.Ask("step 3");
    ASSERT_EQ(game.Ask("ads")["ready"], true);
    ASSERT_EQ(game.Ask("match " + std::to_string(kTask))["ok"], true) << game.Stderr();
    game.Ask("step 1.6");
    ASSERT_EQ(game.Ask("tap " + base + "popupTask/content/btnClose")["ok"], true);
    game.Ask("step 0.5");
    game.Ask("events");

    // The shop from the add-gems button: one ad pays both offers, a coin for each.
    ASSERT_EQ(game.Ask("tap btnAddGem")["ok"], true);
    const std::string watch = base + "shopPanel/content/freeSection/btnWatch";
    ASSERT_EQ(game.Ask("until " + watch + " 2")["ok"], true);
    ASSERT_EQ(game.Ask("tap " + watch)["ok"], true);
    ASSERT_NO_FATAL_FAILURE(WatchTheAd(game));
    json profile = game.Ask("profile");
    EXPECT_EQ(profile["cash"], freeCash);
    EXPECT_EQ(profile["gems"], 2 + freeGems);
    ASSERT_EQ(profile["flies"].size(), 2u) << profile.dump();
    EXPECT_EQ(profile["flies"][0]["type"], "SOFT");
    EXPECT_EQ(profile["flies"][0]["value"], freeCash);
    EXPECT_EQ(profile["flies"][1]["type"], "HARD");
    EXPECT_EQ(profile["flies"][1]["placement"], "free_cash_add_gem_normal");
    EXPECT_EQ(game.Ask("pref get cur_gem")["value"], 2 + freeGems);
    EXPECT_EQ(game.Ask("node " + base + "shopPanel/content/hardCurrencyBar/txtHardCurrency")["text"], "2")
        << "the bar waits for its coin";
    game.Ask("step 2");
    EXPECT_EQ(game.Ask("node " + base + "shopPanel/content/hardCurrencyBar/txtHardCurrency")["text"],
              std::to_string(2 + freeGems));
    EXPECT_EQ(Sources(game), (std::vector<std::string>{"cash " + std::to_string(freeCash) + " free_cash_add_gem_normal",
                                                       "gem " + std::to_string(freeGems) + " free_cash_add_gem_normal"}));
    ASSERT_EQ(game.Ask("back")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("node " + base + "shopPanel")["shown"], false) << "the back key closes the shop";

    // Too little cash for a dress: the free-cash popup, whose ad pays the first offer.
    ASSERT_EQ(game.Ask("ads")["ready"], true) << "the next ad has loaded";
    json tried = game.Ask("wear " + std::to_string(dressId));
    ASSERT_GT(tried["price"].get<int>(), freeCash) << tried.dump();
    game.Ask("step 0.6");
    ASSERT_EQ(game.Ask("tap " + base + "panelSafe/popupComfirm/objItemSoft/buttonBuy")["ok"], true);
    const std::string freeWatch = base + "popupFreeCash/content/btnWatch";
    ASSERT_EQ(game.Ask("until " + freeWatch + " 2")["ok"], true);
    ASSERT_EQ(game.Ask("tap " + freeWatch)["ok"], true);
    ASSERT_NO_FATAL_FAILURE(WatchTheAd(game));
    EXPECT_EQ(game.Ask("pref get cur_cash")["value"], 2 * freeCash);
    game.Ask("step 1");
    EXPECT_EQ(game.Ask("node " + base + "popupFreeCash")["shown"], false) << "it closes after paying";
    EXPECT_EQ(Sources(game), std::vector<std::string>{"cash " + std::to_string(freeCash) + " not_enough_cash_buy_item_normal"});
    EXPECT_EQ(game.Ask("wear " + std::to_string(dressId))["price"], tried["price"]) << "the dress is still to pay";
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace vestara::testing
