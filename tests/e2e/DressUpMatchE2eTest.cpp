// A whole dress-up match through the real game binary on the shipped content: the intro and the
// task popup, taps on a category and a cell, a buy with cash, a hire paid with a rewarded ad on
// the local ad network, the face view for make-up, submission with the competitor dressed and
// both looks graded, the judging and the result, and the end-of-match record on the way home.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "e2e/PackCatalogue.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr int kTask = 31;  // a normal task of the beach topic with accessories
constexpr int kCash = 5000;

std::optional<int> Pick(const json& catalogue, int type, bool priced, const char* unit = "1") {
    auto item = PickItem(catalogue, type, priced, unit);
    return item ? std::optional<int>(item->value("id", 0)) : std::nullopt;
}

std::map<std::string, json> Params(const json& events, const std::string& name) {
    std::map<std::string, json> params;
    for (const json& e : events)
        if (e["name"] == name) params = e["params"].get<std::map<std::string, json>>();
    return params;
}

struct DataDir {
    DataDir() {
        std::string pattern = (fs::temp_directory_path() / "vestara-dressup-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
    }
    ~DataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

TEST(DressUpMatchE2e, AMatchFromIntroToHomeWithABuyAHireAndMakeUp) {
    const json tasks = ReadPackText("tasks");
    const json catalogue = ReadPackText("topic_3");
    if (!tasks.is_object() || !catalogue.is_object()) GTEST_SKIP() << "the built pack has no beach catalogue";
    const auto dress = Pick(catalogue, 1, true), skin = Pick(catalogue, 41, true), lips = Pick(catalogue, 12, false);
    const auto bag = Pick(catalogue, 6, false);  // bags open at 2 trophies
    const auto hair = Pick(catalogue, 10, false), eyes = Pick(catalogue, 33, false);
    const auto hat = Pick(catalogue, 32, false);  // an accessory: listed in the accessory category
    ASSERT_TRUE(dress && skin && lips && bag && hair && eyes && hat) << "the beach catalogue lacks an item this test wears";
    const std::string base = "GamePlay/gameplay/rayCast/";

    DataDir data;
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.path.string(), "--content",
                        VESTARA_CONTENT, "--seed", "5", "--time", "1700000000"});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true);
    ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home 10")["ok"], true) << game.Stderr();
    ASSERT_EQ(game.Ask("pref set IS_TUT_DONE int 1")["ok"], true);
    ASSERT_EQ(game.Ask("pref set cur_cash int " + std::to_string(kCash))["ok"], true);
    ASSERT_EQ(game.Ask("ads on")["ok"], true);
    ASSERT_EQ(game.Ask("step 3")["ok"], true);
    ASSERT_EQ(game.Ask("ads")["ready"], true);
    game.Ask("events");  // the menu's events are not this test's
    EXPECT_EQ(game.Ask("wear " + std::to_string(*dress))["error"], "wear needs a match (see match TASK_ID)");

    json match = game.Ask("match " + std::to_string(kTask));
    ASSERT_EQ(match["ok"], true) << match.dump() << game.Stderr();
    // The intro: input is off for 1.5 s, then the task popup is open.
    EXPECT_EQ(game.Ask("tap " + base + "panelSafe/btnSubmit")["ok"], false);
    game.Ask("step 1.6");
    ASSERT_EQ(game.Ask("node " + base + "popupTask")["shown"], true);
    ASSERT_EQ(game.Ask("tap " + base + "popupTask/content/btnClose")["ok"], true);
    game.Ask("step 0.5");

    // A category and a cell, tapped.
    ASSERT_EQ(game.Ask("tap " + base + "panelSafe/listItemTab/clothesTypeRow/content/type4")["ok"], true);
    game.Ask("step 0.6");
    ASSERT_EQ(game.Ask("tap " + base + "panelSafe/listItemTab/list/cell0/tapTarget")["ok"], true);
    game.Ask("step 0.3");
    EXPECT_TRUE(game.Ask("score")["player_items"].contains("4")) << "a pair of shoes is worn";

    // What cannot be worn is refused with the reason.
    struct Refusal {
        std::string command, error;
    } refusals[] = {
        {"wear 0", "wear needs ITEM_ID (a whole number above 0)"},
        {"wear 99999999", "item 99999999 is in no list of this match"},
        {"wear " + std::to_string(*bag), "category 5 of item " + std::to_string(*bag) + " is locked"},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(game.Ask(r.command)["error"], r.error) << r.command;

    json accessory = game.Ask("wear " + std::to_string(*hat));
    EXPECT_EQ(accessory["category"], 32) << accessory.dump();
    EXPECT_EQ(accessory["type"], 45);
    EXPECT_EQ(accessory["worn"], true);

    // A buy with cash: the dress is tried on with its offer, then bought.
    json tried = game.Ask("wear " + std::to_string(*dress));
    ASSERT_EQ(tried["ok"], true) << tried.dump();
    const int price = tried["price"];
    ASSERT_GT(price, 0);
    game.Ask("step 0.6");
    ASSERT_EQ(game.Ask("tap " + base + "panelSafe/popupComfirm/objItemSoft/buttonBuy")["ok"], true);
    game.Ask("step 0.6");
    EXPECT_EQ(game.Ask("pref get cur_cash")["value"], kCash - price);
    EXPECT_EQ(game.Ask("wear " + std::to_string(*dress))["price"], 0) << "owned now";

    // A hire: the skin's offer, the ad to its end, the reward.
    ASSERT_GT(game.Ask("wear " + std::to_string(*skin))["price"], 0);
    game.Ask("step 0.6");
    ASSERT_EQ(game.Ask("tap " + base + "panelSafe/popupComfirm/objItemSoft/buttonHire")["ok"], true);
    ASSERT_EQ(game.Ask("ads")["showing"], true);
    game.Ask("step 5.5");
    ASSERT_EQ(game.Ask("tap adCloseBtn")["ok"], true);
    game.Ask("step 0.5");
    json hired = game.Ask("wear " + std::to_string(*skin));
    EXPECT_EQ(hired["price"], -1);
    EXPECT_EQ(hired["worn"], true);
    EXPECT_EQ(game.Ask("pref get cur_cash")["value"], kCash - price) << "a hire costs no cash";

    // Make-up in the face view, then back out with the back key.
    ASSERT_EQ(game.Ask("tap " + base + "panelSafe/btnMakeup")["ok"], true);
    game.Ask("step 0.7");
    EXPECT_EQ(game.Ask("node GamePlay/gameplay/transformPlayer")["scale"], 4);
    EXPECT_EQ(game.Ask("wear " + std::to_string(*lips))["worn"], true);
    ASSERT_EQ(game.Ask("back")["ok"], true);
    game.Ask("step 0.7");
    EXPECT_EQ(game.Ask("node GamePlay/gameplay/transformPlayer")["scale"], 1);
    // Straight from a clothes category to a make-up one: wear leaves the list's slide to end and
    // zooms in, and back out for the next clothes item.
    EXPECT_EQ(game.Ask("wear " + std::to_string(*hair))["worn"], true);
    EXPECT_EQ(game.Ask("wear " + std::to_string(*eyes))["worn"], true);
    EXPECT_EQ(game.Ask("wear " + std::to_string(*hair))["worn"], true);
    EXPECT_EQ(game.Ask("node GamePlay/gameplay/transformPlayer")["scale"], 1);

    // Submission: the competitor is dressed from the match's lists and both looks are graded.
    ASSERT_EQ(game.Ask("tap " + base + "panelSafe/btnSubmit")["ok"], true);
    game.Ask("step 0.5");
    ASSERT_EQ(game.Ask("tap " + base + "confirmSubmitPanel/content/btnConfirmSubmit")["ok"], true);
    game.Ask("step 1");
    json score = game.Ask("score");
    ASSERT_EQ(score["submitted"], true) << score.dump();
    EXPECT_EQ(score["player_items"]["1"], *dress);
    EXPECT_EQ(score["player_items"]["41"], *skin);
    EXPECT_EQ(score["player_items"]["12"], *lips);
    ASSERT_FALSE(score["competitor_items"].empty());
    for (const auto& [type, id] : score["competitor_items"].items()) {
        bool listed = false;
        for (const json& t : catalogue["types"])
            if (std::to_string(t.value("type", 0)) == type)
                for (const json& item : t["items"]) listed = listed || item["id"] == id;
        EXPECT_TRUE(listed) << "competitor item " << id << " of type " << type;
    }
    EXPECT_TRUE(score["competitor_items"].contains("1") || score["competitor_items"].contains("2"))
        << "the competitor wears a dress or a top";
    EXPECT_GT(score["player"], 0);
    EXPECT_GT(score["competitor"], 0);
    EXPECT_NE(score["player"], score["competitor"]) << "ties never stand";
    EXPECT_EQ(game.Ask("pref get HIGHEST_SCORE")["value"], score["player"]);
    const char* garment = score["competitor_items"].contains("1") ? "slot0" : "slot1";
    EXPECT_EQ(game.Ask(std::string("node GamePlay/gameplay/transformCompetitor/slots/") + garment)["shown"], true);

    EXPECT_EQ(game.Ask("wear " + std::to_string(*lips))["error"], "the look is submitted; nothing more can be worn");

    // A submitted look is judged to its end: no way out but the result's.
    EXPECT_EQ(game.Ask("node " + base + "panelSafe/btnExit")["shown"], false);
    ASSERT_EQ(game.Ask("until " + base + "popupResult 60")["ok"], true);
    const bool won = score["player"] >= score["competitor"];
    game.Ask("step 3");
    ASSERT_EQ(game.Ask("tap " + base + "popupResult/content/body/btnClose")["ok"], true) << game.Stderr();
    // A win may go on to the gift box: its meter fills, then the player leaves it.
    bool home = false;
    for (int i = 0; i < 60 && !home; ++i) {
        home = game.Ask("node " + base + "bottomButton/btnHome")["shown"] == true;
        for (const char* leave : {"btnContinue", "btnNoThanks"})
            if (!home && game.Ask("node " + base + "popupResult/content/giftBox/" + leave)["shown"] == true)
                game.Ask("tap " + base + "popupResult/content/giftBox/" + leave);
        game.Ask("step 0.5");
    }
    ASSERT_TRUE(home) << "the bottom buttons never came";
    game.Ask("step 0.5");
    ASSERT_EQ(game.Ask("tap " + base + "bottomButton/btnHome")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("scene")["scene"], "MainMenu");

    json events = game.Ask("events")["events"];
    auto sink = Params(events, "sink");
    EXPECT_EQ(sink["type"], "cash");
    EXPECT_EQ(sink["placement"], "normal_buy_item");
    EXPECT_EQ(sink["amount"], std::to_string(price));
    EXPECT_EQ(Params(events, "normal_buy_item_cash")["item"], *dress);
    EXPECT_EQ(Params(events, "normal_buy_item_ad")["item"], *skin);
    auto end = Params(events, "end_match");
    EXPECT_EQ(end["result"], won ? "win" : "lose");
    EXPECT_EQ(end["mode"], "normal");
    EXPECT_EQ(end["level"], won ? 1 : 0);
    EXPECT_EQ(end["type_1"], *dress);
    EXPECT_EQ(end["type_41"], *skin);
    EXPECT_EQ(end["type_12"], *lips);
    EXPECT_EQ(end["type_33"], *eyes);
    EXPECT_EQ(end["type_10"], *hair);
    EXPECT_EQ(end["type_32"], *hat) << "an accessory under its sub-category";
    EXPECT_EQ(end.count("type_2"), 0u) << "no top under the dress";

    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace vestara::testing
