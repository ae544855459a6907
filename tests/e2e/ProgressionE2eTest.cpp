// Progression through the real game binary on the shipped content and road map: a won match to a
// level with a road-map prize announces it once (new items, the daily spin, a category), after the
// result closes and before the screen's buttons; a cash prize is not announced but waits on the
// road map; a rename and an avatar chosen on the home screen survive a restart and show on the
// home screen and on the contestant card of a match.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

const std::string kScreen = "GamePlay/gameplay/rayCast/";
const std::string kPrize = "GamePlay/gameplay/roadMapRewardPopup/";

std::vector<std::string> Args(const TempDir& data) {
    return {VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
            "--seed", "5", "--time", "1700000000", "--server", "http://127.0.0.1:1"};
}

void Drive(DriverProcess& game, const std::vector<std::string>& script) {
    for (const std::string& command : script) {
        const json answer = game.Ask(command);
        ASSERT_EQ(answer["ok"], true) << command << ": " << answer.dump() << "\n" << game.Stderr();
    }
}

// Past consent on the home screen, the tutorial done, at the level.
void IntoTheMenu(DriverProcess& game, int level) {
    Drive(game, {"until consentAccept 5", "tap consentAccept", "until MainMenu/home 20", "pref set IS_TUT_DONE int 1",
               "pref set FIRST_TIME_PLAYGAME int 1", "pref set cur_level int " + std::to_string(level), "step 2"});
}

// A won match of the beach task, to its claimed result.
void WinAMatch(DriverProcess& game) {
    Drive(game, {"match 31", "until " + kScreen + "popupTask/content/btnClose 10", "step 1",
               "tap " + kScreen + "popupTask/content/btnClose", "step 1", "wear 1002", "wear 4001", "wear 12001",
               "wear 1002", "judge win", "tap btnSubmit", "step 1", "tap btnConfirmSubmit", "until popupResult 60",
               "step 3", "tap " + kScreen + "popupResult/content/body/btnClose"});
}

// The level prize popups shown now.
std::vector<std::string> PrizePopups(DriverProcess& game) {
    std::vector<std::string> shown;
    for (const char* popup : {"popupAvatar", "popupTool", "popupDailySpin", "popupNewItem", "popupEvent"})
        if (game.Ask("node " + kPrize + popup)["shown"] == true) shown.push_back(popup);
    return shown;
}

TEST(ProgressionE2e, AWonMatchAnnouncesItsLevelPrizeOnceAfterTheResult) {
    struct Row {
        int from;
        std::vector<std::string> popups;
        std::string node, text;  // a text of the popup
    };
    const std::vector<Row> rows = {
        {13, {"popupNewItem"}, "popupNewItem/content/description", "+20 more items unlocked!"},
        {2, {"popupDailySpin"}, "", ""},
        {11, {"popupTool"}, "popupTool/content/description", "Eyebrows unlocked"},
        {6, {"popupAvatar"}, "", ""},
        {0, {}, "", ""},  // level 1 pays cash and gems: they wait on the road map
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        TempDir data;
        std::ofstream(data / "remote_config.json") << R"({"parameters":{"show_gift_result":"0"}})";
        DriverProcess game(Args(data));
        ASSERT_TRUE(game.Started());
        IntoTheMenu(game, row.from);
        WinAMatch(game);
        game.Ask("step 4");  // the payout, then the result closes
        EXPECT_EQ(game.Ask("node " + kScreen + "popupResult")["shown"], false) << "the result has gone first";
        EXPECT_EQ(PrizePopups(game), row.popups);
        EXPECT_EQ(game.Ask("pref get unlock_daily_spin")["value"], row.from >= 2 ? json(1) : json(nullptr))
            << "the win stored the unlock with the level";
        if (!row.node.empty()) {
            game.Ask("step 2");  // the new items are looked up
            EXPECT_EQ(game.Ask("node " + kPrize + row.node)["text"], row.text);
        }
        if (!row.popups.empty()) {
            EXPECT_EQ(game.Ask("node " + kScreen + "bottomButton/btnHome")["shown"], false) << "the prize comes first";
            ASSERT_EQ(game.Ask("tap " + kPrize + row.popups[0] + "/content/btnConfirm")["ok"], true);
        }
        game.Ask("step 3");
        EXPECT_EQ(PrizePopups(game), std::vector<std::string>{}) << "announced once";
        EXPECT_EQ(game.Ask("node " + kScreen + "bottomButton/btnHome")["shown"], true);
        if (row.from == 0) {
            // The road map's dot waits for the level's cash and gems.
            Drive(game, {"tap " + kScreen + "bottomButton/btnHome", "until MainMenu/home 20", "step 1"});
            EXPECT_EQ(game.Ask("node roadmapDot")["shown"], true);
        }
        EXPECT_EQ(game.Ask("quit")["ok"], true);
    }
}

TEST(ProgressionE2e, ARenameAndAnAvatarPersistAndShowOnTheHomeScreenAndInAMatch) {
    TempDir data;
    {
        DriverProcess game(Args(data));
        ASSERT_TRUE(game.Started());
        IntoTheMenu(game, 0);
        Drive(game, {"tap MainMenu/home/panelSafe/topBar/avatarFrame", "step 0.5",
                   "text MainMenu/home/playerInfoPanel/content/nameField Luna Bright", "tap MainMenu/home/playerInfoPanel/content/avatarFrame",
                   "until MainMenu/home/avatarPopup/content/avatarGroup/cell1", "step 0.5", "tap MainMenu/home/avatarPopup/content/avatarGroup/cell1",
                   "tap MainMenu/home/avatarPopup/content/btnClose", "step 0.5", "tap MainMenu/home/playerInfoPanel/content/btnClose", "step 0.5"});
        EXPECT_EQ(game.Ask("node MainMenu/home/panelSafe/topBar/playerName")["text"], "Luna Bright");
        EXPECT_EQ(game.Ask("quit")["ok"], true);
    }
    DriverProcess game(Args(data));
    ASSERT_TRUE(game.Started());
    Drive(game, {"until MainMenu/home 20", "step 1"});
    EXPECT_EQ(game.Ask("node MainMenu/home/panelSafe/topBar/playerName")["text"], "Luna Bright");
    EXPECT_EQ(game.Ask("node MainMenu/home/panelSafe/topBar/avatarFrame/playerAvatar")["sprite"], "avatars/avatar_1");
    const json profile = game.Ask("profile");
    EXPECT_EQ(profile["name"], "Luna Bright");
    EXPECT_EQ(profile["avatar"], 1);
    Drive(game, {"match 31", "until " + kScreen + "popupTask/content/btnClose 10", "step 1",
               "tap " + kScreen + "popupTask/content/btnClose", "step 1", "wear 1002", "wear 4001", "wear 12001",
               "wear 1002", "tap btnSubmit", "step 1", "tap btnConfirmSubmit", "step 1.5"});
    EXPECT_EQ(game.Ask("node " + kScreen + "playerInfo/name")["text"], "Luna Bright");
    EXPECT_EQ(game.Ask("node " + kScreen + "playerInfo/avatar")["sprite"], "avatars/avatar_1");
    EXPECT_EQ(game.Ask("quit")["ok"], true);
}

}  // namespace
}  // namespace vestara
