// The home screen as composed on the shipped prefab: the entries of the features the game has are
// shown and those still to come are hidden, the Start button sparkles when its clip asks, the rays
// turn, and a home screen missing a part is refused whole.
#include "game/menu/MainMenuScene.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ParticleEffect.h"
#include "game/menu/MenuTestSupport.h"
#include "game/menu/StartButton.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::LogCatcher;
using testing::MenuWorld;

TEST(MainMenuSceneTest, TheFeaturesOfTheGameHaveTheirEntriesAndTheOnesToComeStayHidden) {
    MenuWorld w;
    w.OpenMenu();
    struct Row {
        const char* entry;
        bool shown;
    };
    const Row rows[] = {
        {"panelSafe/bottomBar/btnStart", true},
        {"panelSafe/bottomBar/btnShop", true},
        {"panelSafe/btnSetting", true},
        {"panelSafe/topBar/softCurrencyBar/btnAddCash", true},
        {"panelSafe/topBar/hardCurrencyBar/btnAddGem", true},
        {"panelSafe/topBar/avatarFrame/playerAvatar", true},
        {"panelSafe/topBar/trophyBar/txtTrophies", true},
        {"panelSafe/bottomBar/btnRoadmap", true},
        {"panelSafe/levelBar", true},
        {"panelSafe/btnEvent", true},
        {"panelSafe/btnMission", true},
        {"panelSafe/btnSpin", true},
        {"panelSafe/btnDailyLogin", false},  // after the first match's tutorial
        {"panelSafe/btnMoreGame", false},
        {"panelSafe/btnFlashSale", false},  // a sale needs the server time
        {"panelSafe/socialLinks", true},
        {"panelSafe/btnFeedback", false},
    };
    for (const Row& row : rows) {
        Node* node = w.Find(row.entry);
        ASSERT_NE(node, nullptr) << row.entry;
        EXPECT_EQ(MenuWorld::Shown(node), row.shown) << row.entry;
    }
}

TEST(MainMenuSceneTest, TheStartButtonSparklesAtTheTopOfItsSwellAndTheRaysTurn) {
    MenuWorld w;
    w.OpenMenu();
    Node* start = w.Find("panelSafe/bottomBar/btnStart");
    StartButton* button = start->Get<StartButton>();
    ASSERT_NE(button, nullptr);
    const int plays = button->particle->playCount;
    const float rays = w.Find("stage/rays")->localRotation;
    w.Run(2);
    EXPECT_EQ(button->particle->playCount, plays + 1) << "once per swell of 1.8 s";
    EXPECT_LT(w.Find("stage/rays")->localRotation, rays - 30) << "the rays turn at 20 degrees a second";
}

TEST(MainMenuSceneTest, AHomeScreenMissingAPartIsRefusedWhole) {
    LogCatcher log;
    MenuWorld w;
    w.Boot();
    Node* home = w.prefabs.InstantiateText(R"({"root": {"name": "home", "anchor": "stretch", "canvas": {},
        "children": [{"name": "panelSafe", "anchor": "stretch"}]}})",
                                           "broken home", w.runtime.GetScenes().ActiveRoot());
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(MainMenuScene::Build(*home, &w.settings));
    EXPECT_TRUE(home->PendingDestroy());
    EXPECT_GE(log.Count(LogLevel::Error, "cannot be built"), 1u);
}

}  // namespace
}  // namespace vestara
