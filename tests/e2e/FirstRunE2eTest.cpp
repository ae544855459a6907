// A fresh install played by taps alone, as a new player would: consent, the home screen with its
// first-play hint, Start, the opponent search, the tutorial match by following the hand, the
// judging and the result, then Next into a second, normal match with prices, preview and the back
// key working, and home again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "e2e/TutorialHand.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

const std::string kScreen = "GamePlay/gameplay/rayCast/";

// From the result's claim to its bottom buttons: a won match's gift box is left as the player
// would leave it once its meter has filled.
bool ToTheBottomButtons(DriverProcess& game) {
    for (int i = 0; i < 80; ++i) {
        if (game.Ask("node " + kScreen + "bottomButton/btnNext")["shown"] == true) return true;
        for (const char* leave : {"btnContinue", "btnNoThanks"})
            if (game.Ask("node " + kScreen + "popupResult/content/giftBox/" + leave)["shown"] == true)
                game.Ask("tap " + kScreen + "popupResult/content/giftBox/" + leave);
        game.Ask("step 0.5");
    }
    return false;
}

// Home → Start → the search's own start, once it is armed.
void StartAMatch(DriverProcess& game, bool fromHome) {
    if (fromHome) ASSERT_EQ(game.Ask("tap btnStart")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home/findCompetitorPanel/content/startBtn 20")["ok"], true) << game.Stderr();
    game.Ask("step 0.5");
    ASSERT_EQ(game.Ask("tap MainMenu/home/findCompetitorPanel/content/startBtn")["ok"], true);
    ASSERT_EQ(game.Ask("until " + kScreen + "popupTask/content/btnClose 20")["ok"], true) << game.Stderr();
}

std::vector<std::string> Names(const json& events, const std::string& name, const std::string& param = "") {
    std::vector<std::string> out;
    for (const json& e : events)
        if (e["name"] == name) out.push_back(param.empty() ? name : e["params"].value(param, std::string()));
    return out;
}

TEST(FirstRunE2e, AFreshInstallPlaysTheTutorialMatchAndThenNormalMatchesByTapsAlone) {
    TempDir data;
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Path().string(), "--content",
                        VESTARA_CONTENT, "--seed", "3", "--time", "1700000000"});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true);
    ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home 10")["ok"], true) << game.Stderr();

    // The first-play hint points at Start.
    ASSERT_EQ(game.Ask("until MainMenu/home/tutorialPanel/objStart/handTUT 5")["ok"], true);
    ASSERT_NO_FATAL_FAILURE(StartAMatch(game, true));

    // The tutorial match, by following the hand, to its confirmation.
    game.Ask("step 3");  // the first match's input comes on 4.5 s into it
    ASSERT_EQ(game.Ask("tap " + kScreen + "popupTask/content/btnClose")["ok"], true);
    ASSERT_EQ(FollowTutorialHand(game, kScreen).size(), 11u);
    ASSERT_EQ(game.Ask("until " + kScreen + "confirmSubmitPanel/content/btnConfirmSubmit 5")["ok"], true);
    game.Ask("step 0.5");
    ASSERT_EQ(game.Ask("tap " + kScreen + "confirmSubmitPanel/content/btnConfirmSubmit")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("pref get IS_TUT_DONE")["value"], 1);
    EXPECT_EQ(game.Ask("pref get FIRST_TIME_PLAYGAME")["value"], 1);

    // Judged, claimed, and on to the next match.
    ASSERT_EQ(game.Ask("until popupResult 60")["ok"], true) << game.Stderr();
    game.Ask("step 3");
    ASSERT_EQ(game.Ask("tap " + kScreen + "popupResult/content/body/btnClose")["ok"], true);
    ASSERT_TRUE(ToTheBottomButtons(game)) << "the bottom buttons never came";
    game.Ask("step 0.5");
    ASSERT_EQ(game.Ask("tap " + kScreen + "bottomButton/btnNext")["ok"], true);
    ASSERT_NO_FATAL_FAILURE(StartAMatch(game, false));

    // A normal match: no tutorial, the full lists with prices, preview and the back key.
    game.Ask("step 1.6");
    ASSERT_EQ(game.Ask("tap " + kScreen + "popupTask/content/btnClose")["ok"], true);
    game.Ask("step 0.6");
    EXPECT_EQ(game.Ask("node " + kScreen + "tutorialPanel")["shown"], false);
    bool priced = false;
    for (const std::string& cell : FoundPaths(game, kScreen + "panelSafe/listItemTab/list/cell*"))
        for (const std::string& price : FoundPaths(game, cell + "/**/txtPrice*"))
            priced = priced || game.Ask("node " + price)["shown"] == true;
    EXPECT_TRUE(priced) << "a normal match's list shows prices";
    ASSERT_EQ(game.Ask("tap " + kScreen + "panelSafe/btnPreview")["ok"], true);
    game.Ask("step 1");
    EXPECT_EQ(game.Ask("node " + kScreen + "panelSafe/listItemTab")["shown"], false) << "preview hides the lists";
    ASSERT_EQ(game.Ask("tap " + kScreen + "panelSafe/btnPreview")["ok"], true);
    game.Ask("step 1");
    ASSERT_EQ(game.Ask("back")["ok"], true);
    game.Ask("step 0.6");
    EXPECT_EQ(game.Ask("node " + kScreen + "quitConfirmPanel")["shown"], true) << "the back key asks to leave";
    ASSERT_EQ(game.Ask("tap " + kScreen + "quitConfirmPanel/content/btnYes")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home/panelSafe/bottomBar/btnStart 10")["ok"], true);

    const json events = game.Ask("events")["events"];
    EXPECT_EQ(Names(events, "start_match").size(), 2u);
    EXPECT_EQ(Names(events, "end_match", "result"), (std::vector<std::string>{"win", "quit"}));
    const std::vector<std::string> loads = Names(events, "loading_finish", "placement");
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "home"), 3);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "gameplay"), 2);
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace vestara::testing
