// The home screen through the real game binary on a fresh install: taps alone reach the opponent
// search, the shop opens from the bars, music plays, the loading cover is there for the whole run,
// and the back key offers to quit, which ends the game with status 0.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

DriverProcess FreshInstall(const TempDir& data) {
    return DriverProcess({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
                          "--seed", "7", "--time", "1700000000", "--server", "http://127.0.0.1:1"});
}

void ToTheHomeScreen(DriverProcess& game) {
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true) << game.Stderr();
    ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
    ASSERT_EQ(game.Ask("until btnStart 20")["ok"], true) << game.Stderr();
    game.Ask("step 0.5");
}

TEST(MenuE2e, AFreshInstallReachesTheOpponentSearchByTapsAlone) {
    TempDir data;
    DriverProcess game = FreshInstall(data);
    ToTheHomeScreen(game);
    EXPECT_EQ(game.Ask("find transition")["paths"], json::array({"transition"})) << "the cover lives beside the scenes";
    EXPECT_EQ(game.Ask("audio")["music"], "bgm_home");

    // The shop from the cash bar, closed again.
    ASSERT_EQ(game.Ask("tap btnAddCash")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("node shopPanel")["shown"], true);
    ASSERT_EQ(game.Ask("tap MainMenu/home/shopPanel/content/btnClose")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("node shopPanel")["shown"], false);

    ASSERT_EQ(game.Ask("tap btnStart")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("node findCompetitorPanel")["shown"], true);
    EXPECT_EQ(game.Ask("node btnStart")["interactable"], false) << "Start acts once";
    // While a match is being started the back key does not offer to quit.
    game.Ask("back");
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("node popupExitGame")["shown"], false);
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

TEST(MenuE2e, TheBackKeyOffersToQuitAndQuittingEndsTheGame) {
    TempDir data;
    DriverProcess game = FreshInstall(data);
    ToTheHomeScreen(game);
    ASSERT_EQ(game.Ask("back")["ok"], true);
    game.Ask("step 0.5");
    ASSERT_EQ(game.Ask("node popupExitGame")["shown"], true);
    ASSERT_EQ(game.Ask("tap btnNo")["ok"], true);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask("node popupExitGame")["shown"], false);
    ASSERT_EQ(game.Ask("back")["ok"], true);
    game.Ask("step 0.5");
    const json quit = game.Ask("tap btnYes");
    EXPECT_EQ(quit["ok"], true) << quit.dump();
    EXPECT_EQ(game.Wait(), 0) << "the game ends by itself, with status 0";
}

}  // namespace
}  // namespace vestara::testing
