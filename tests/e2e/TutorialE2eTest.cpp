// A fresh install's first match through the real game binary, played only by taps where the
// tutorial's hand points: a dress, shoes, a hairstyle, lipstick and lenses, back and submit; then
// the tutorial is done and stays done.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "e2e/TutorialHand.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

constexpr int kTutorialTask = 2381;  // the first match's task (the tutorial topic's)
const std::string kScreen = "GamePlay/gameplay/rayCast/";

TEST(TutorialE2e, AFirstMatchPlayedByFollowingTheHandFinishesTheTutorial) {
    TempDir data;
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Path().string(), "--content",
                        VESTARA_CONTENT, "--seed", "7", "--time", "1700000000"});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true);
    ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home 10")["ok"], true) << game.Stderr();
    EXPECT_EQ(game.Ask("pref get IS_TUT_DONE")["type"], "none") << "a fresh install";
    game.Ask("events");

    json match = game.Ask("match " + std::to_string(kTutorialTask));
    ASSERT_EQ(match["ok"], true) << match.dump() << game.Stderr();
    ASSERT_EQ(game.Ask("until " + kScreen + "popupTask/content/btnClose 10")["ok"], true);
    game.Ask("step 3");  // the first match's input comes on 4.5 s into it
    ASSERT_EQ(game.Ask("tap " + kScreen + "popupTask/content/btnClose")["ok"], true);

    const std::vector<std::string> tapped = FollowTutorialHand(game, kScreen);
    ASSERT_EQ(tapped.size(), 11u);
    const std::vector<std::string> buttons = {kScreen + "panelSafe/btnMakeup", kScreen + "panelSafe/makeupTab/btnBackMakeup",
                                              kScreen + "panelSafe/btnSubmit"};
    EXPECT_EQ(tapped[5], buttons[0]);
    EXPECT_EQ(tapped[9], buttons[1]);
    EXPECT_EQ(tapped[10], buttons[2]);

    // The confirmation, without its close button during the tutorial.
    ASSERT_EQ(game.Ask("until " + kScreen + "confirmSubmitPanel/content/btnConfirmSubmit 5")["ok"], true);
    EXPECT_EQ(game.Ask("node objBtnCloseConfirmSubmit")["shown"], false);
    game.Ask("step 0.5");
    ASSERT_EQ(game.Ask("tap " + kScreen + "confirmSubmitPanel/content/btnConfirmSubmit")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("pref get IS_TUT_DONE")["value"], 1);
    EXPECT_EQ(game.Ask("pref get FIRST_TIME_PLAYGAME")["value"], 1);

    std::vector<std::pair<std::string, int>> actions;
    const json events = game.Ask("events");
    for (const json& e : events["events"])
        if (e["name"] == "tutorial_action") actions.emplace_back(e["params"]["action_name"], e["params"]["action_index"]);
    const std::vector<std::pair<std::string, int>> expected = {
        {"click_ok", 3},      {"use_dress_set", 4}, {"select_type_shoes", 5}, {"use_shoes", 6},
        {"select_type_hair", 7}, {"use_hair", 8},   {"select_makeup", 9},      {"use_lips", 10},
        {"select_type_lens", 11}, {"use_lens", 12}, {"back_dressup", 13},      {"submit", 14},
        {"tutorial_finish", 15}};
    EXPECT_EQ(actions, expected);

    // The look is judged to its result; the next match has no tutorial.
    ASSERT_EQ(game.Ask("until popupResult 60")["ok"], true) << game.Stderr();
    ASSERT_EQ(game.Ask("match " + std::to_string(kTutorialTask))["ok"], true);
    game.Ask("step 5");
    EXPECT_EQ(game.Ask("node " + kScreen + "tutorialPanel")["shown"], false);
    game.Ask("quit");
}

}  // namespace
}  // namespace vestara
