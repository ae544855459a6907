// A whole match from submit to home through the real game binary on the shipped content: the look
// is judged, the result counts its reward up, the multiplier is applied for a free use (a win) or
// for a rewarded ad on the local ad network (a loss), the claim credits the balance at once while
// its coin flies, and the way home reports the result.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

constexpr int kCash = 5000;
const std::string kScreen = "GamePlay/gameplay/rayCast/";
const std::string kResult = kScreen + "popupResult/content/body/";

std::map<std::string, json> Params(const json& events, const std::string& name) {
    std::map<std::string, json> params;
    for (const json& e : events)
        if (e["name"] == name) params = e["params"].get<std::map<std::string, json>>();
    return params;
}

int Count(const json& events, const std::string& name) {
    int n = 0;
    for (const json& e : events) n += e["name"] == name ? 1 : 0;
    return n;
}

// The reward the result shows now ("+250" reads 250).
int Shown(DriverProcess& game) {
    const std::string text = game.Ask("node " + kResult + "reward/txtReward")["text"];
    return text.size() > 1 ? std::stoi(text.substr(1)) : -1;
}

// A new player with remote values kept from an earlier run (no gift box after a win, the free
// multiplier uses), in a match of the beach task judged as asked, up to the counted-up result.
void PlayToTheResult(DriverProcess& game, bool win) {
    const std::vector<std::string> script = {
        "until consentAccept 5", "tap consentAccept", "until MainMenu/home 20", "pref set IS_TUT_DONE int 1",
          "pref set cur_cash int " + std::to_string(kCash), "ads on", "step 3", "match 31", "step 2",
          "tap " + kScreen + "popupTask/content/btnClose", "wear 1002", "wear 4001", "wear 12001", "wear 1002",
          std::string("judge ") + (win ? "win" : "lose"), "tap btnSubmit", "step 1", "tap btnConfirmSubmit",
          "until popupResult 60", "step 2.5"};
    for (const std::string& command : script) {
        const json answer = game.Ask(command);
        ASSERT_EQ(answer["ok"], true) << command << ": " << answer.dump() << "\n" << game.Stderr();
    }
}

TEST(MatchResultE2e, AWonMatchMultipliedForAFreeUseIsPaidAtTheClaimAndLeadsHome) {
    TempDir data;
    std::ofstream(data / "remote_config.json") << R"({"parameters":{"show_gift_result":"0","free_x_rewards":"1"}})";
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
                        "--seed", "5", "--time", "1700000000", "--server", "http://127.0.0.1:1"});
    ASSERT_TRUE(game.Started());
    PlayToTheResult(game, true);
    EXPECT_EQ(game.Ask("pref get cur_level")["value"], 1) << "the trophy is won";
    EXPECT_EQ(game.Ask("node " + kScreen + "popupResult/content/trophyGain/txtTrophy")["text"], "+1");
    const int reward = Shown(game);
    ASSERT_GT(reward, 0);
    game.Ask("events");

    // The multiplier for the free use: no ad, the reward counted up again.
    ASSERT_EQ(game.Ask("tap " + kResult + "btnX3")["ok"], true);
    EXPECT_EQ(game.Ask("ads")["showing"], false);
    EXPECT_EQ(game.Ask("pref get free_x_rewards")["value"], 1);
    game.Ask("step 2.5");
    const int multiplied = Shown(game);
    EXPECT_GE(multiplied, reward * 2);
    EXPECT_LE(multiplied, reward * 5);
    EXPECT_EQ(multiplied % reward, 0);

    // The claim: in the balance at once, the coin on its way.
    ASSERT_EQ(game.Ask("tap " + kResult + "btnClose")["ok"], true);
    game.Ask("step 0.75");
    const json profile = game.Ask("profile");
    EXPECT_EQ(profile["cash"], kCash + multiplied) << profile.dump();
    ASSERT_EQ(profile["flies"].size(), 1u) << profile.dump();
    EXPECT_EQ(profile["flies"][0]["type"], "SOFT");
    EXPECT_EQ(profile["flies"][0]["value"], multiplied);
    EXPECT_EQ(profile["flies"][0]["placement"], "normal_result");
    EXPECT_EQ(game.Ask("pref get EARN_XXX_SOFT_CURRENCY")["value"], multiplied);

    // Home through the bottom buttons.
    ASSERT_EQ(game.Ask("until " + kScreen + "bottomButton/btnHome 10")["ok"], true) << game.Stderr();
    EXPECT_EQ(game.Ask("profile")["flies"].size(), 0u);
    game.Ask("step 0.4");  // the buttons grow in
    ASSERT_EQ(game.Ask("tap " + kScreen + "bottomButton/btnHome")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home 20")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("node findCompetitorPanel")["shown"], false) << "home is the home screen itself";
    const json events = game.Ask("events")["events"];
    auto source = Params(events, "source");
    EXPECT_EQ(source["placement"], "normal_result");
    EXPECT_EQ(source["type"], "cash");
    EXPECT_EQ(source["amount"], std::to_string(multiplied));
    EXPECT_EQ(Count(events, "source"), 1);
    EXPECT_EQ(Params(events, "end_match")["result"], "win");
    EXPECT_EQ(Count(events, "end_match"), 1);
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

TEST(MatchResultE2e, ALostMatchPaysItsShareMultipliedByARewardedAd) {
    TempDir data;
    std::ofstream(data / "remote_config.json") << R"({"parameters":{"free_x_rewards":"0"}})";
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
                        "--seed", "5", "--time", "1700000000", "--server", "http://127.0.0.1:1"});
    ASSERT_TRUE(game.Started());
    PlayToTheResult(game, false);
    EXPECT_EQ(game.Ask("pref get cur_level")["value"], 0);
    EXPECT_EQ(game.Ask("node " + kScreen + "popupResult/content/trophyGain/txtTrophy")["text"], "+0");
    const int share = Shown(game);
    ASSERT_GT(share, 0) << "a lost match pays a share of its reward";
    EXPECT_EQ(game.Ask("node " + kResult + "btnX3/adMark")["shown"], true);
    EXPECT_EQ(Params(game.Ask("events")["events"], "ad_reward_prompt")["placement"], "normal_x3_cash") << "the offer";

    // The ad to its end: the reward multiplied when it is granted.
    ASSERT_EQ(game.Ask("tap " + kResult + "btnX3")["ok"], true);
    ASSERT_EQ(game.Ask("ads")["showing"], true);
    EXPECT_EQ(Shown(game), share) << "nothing before the reward";
    game.Ask("step 5.5");
    ASSERT_EQ(game.Ask("tap adCloseBtn")["ok"], true);
    game.Ask("step 2.5");
    const int multiplied = Shown(game);
    EXPECT_GE(multiplied, share * 2);
    EXPECT_EQ(multiplied % share, 0);

    ASSERT_EQ(game.Ask("tap " + kResult + "btnClose")["ok"], true);
    game.Ask("step 0.75");
    EXPECT_EQ(game.Ask("profile")["cash"], kCash + multiplied);
    ASSERT_EQ(game.Ask("until " + kScreen + "bottomButton/btnNext 10")["ok"], true) << game.Stderr();
    game.Ask("step 0.4");
    ASSERT_EQ(game.Ask("tap " + kScreen + "bottomButton/btnNext")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home 20")["ok"], true);
    EXPECT_EQ(game.Ask("until findCompetitorPanel 2")["ok"], true) << "the next match starts with the opponent search";
    const json events = game.Ask("events")["events"];
    EXPECT_EQ(Params(events, "ad_complete")["placement"], "normal_x3_cash");
    EXPECT_EQ(Params(events, "source")["amount"], std::to_string(multiplied));
    EXPECT_EQ(Params(events, "source")["placement"], "normal_result");
    EXPECT_EQ(Params(events, "end_match")["result"], "lose");
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace vestara::testing
