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
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

constexpr int kTutorialTask = 2381;  // the first match's task (the tutorial topic's)
const std::string kScreen = "GamePlay/gameplay/rayCast/";

// The shown node among the paths whose centre is where the hand points, or "".
std::string UnderHand(DriverProcess& game, const json& hand, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        json node = game.Ask("node " + path);
        if (node["ok"] != true || node["shown"] != true) continue;
        if (std::abs(node["x"].get<double>() - hand["x"].get<double>()) < 1 &&
            std::abs(node["y"].get<double>() - hand["y"].get<double>()) < 1)
            return path;
    }
    return "";
}

std::vector<std::string> Paths(DriverProcess& game, const std::string& pattern) {
    json found = game.Ask("find " + pattern);
    return found["ok"] == true ? found["paths"].get<std::vector<std::string>>() : std::vector<std::string>{};
}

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

    // Where the hand may point: the cells of both lists, the category buttons and the buttons.
    const std::string clothes = kScreen + "panelSafe/listItemTab/";
    const std::string makeup = kScreen + "panelSafe/makeupTab/";
    const std::vector<std::string> buttons = {kScreen + "panelSafe/btnMakeup", makeup + "btnBackMakeup",
                                              kScreen + "panelSafe/btnSubmit"};
    std::vector<std::string> tapped;
    for (int step = 1; step <= 11; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // The one hand of the match screen, shown with the step's hint.
        json shown = game.Ask("until handTUT 10");
        ASSERT_EQ(shown["ok"], true) << shown.dump();
        game.Ask("step 0.3");
        const json hand = game.Ask("node handTUT");
        std::vector<std::string> candidates = buttons;
        for (const std::string& pattern : {clothes + "list/cell*", makeup + "list/cell*",
                                           clothes + "clothesTypeRow/content/type*", makeup + "makeupTypeRow/content/type*"})
            for (const std::string& path : Paths(game, pattern)) candidates.push_back(path);
        const std::string target = UnderHand(game, hand, candidates);
        ASSERT_FALSE(target.empty()) << "the hand at (" << hand["x"] << ", " << hand["y"] << ") points at nothing tappable";
        json tap = game.Ask("tap " + target);
        ASSERT_EQ(tap["ok"], true) << tap.dump();
        tapped.push_back(target);
        game.Ask("step 0.2");
        EXPECT_EQ(game.Ask("node handTUT")["shown"], false) << "the hand goes with its step";
    }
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
