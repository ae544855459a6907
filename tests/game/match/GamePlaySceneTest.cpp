// The match scene builder on a broken screen: a screen missing a part the controllers drive is
// refused whole, so no controller runs on part of it.
#include "game/match/GamePlayScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/SpriteLibrary.h"
#include "game/match/ScreenTestSupport.h"
#include "io/Assets.h"
#include "support/LogCatcher.h"
#include "support/PrefabTree.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;

TEST(GamePlaySceneTest, AScreenMissingAPartIsTakenAwayWhole) {
    testing::ScreenWorld w;
    w.TutorialDone(true);
    w.Open(2381);
    // The shipped screens, with the buy popup's gem price taken out of the match screen.
    testing::TempDir pack;
    std::ofstream(pack.Path() / "settings.json") << "{}";
    testing::CopyPrefabTree(fs::path(VESTARA_CONTENT) / "ui", pack.Path() / "ui", "txtPriceHard");

    Assets assets(pack.Path());
    SpriteLibrary sprites(&assets);
    Prefabs prefabs(w.runtime, &assets, &sprites);
    Node* root = w.runtime.CreateNode("GamePlayAgain");
    testing::LogCatcher log;
    EXPECT_FALSE(GamePlayScene::Build(*root, prefabs));
    w.Run(0.1);
    EXPECT_EQ(root->ChildCount(), 0u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "'txtPriceHard' is missing"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "the match scene cannot be built"));
}

}  // namespace
}  // namespace vestara
