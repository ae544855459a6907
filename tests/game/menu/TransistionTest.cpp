// The match-loading cover on the real home screen: it is one object for the run, its clip shuts it
// with a sparkle and a haptic pulse whatever the vibration switch says, the match's LoadDone opens
// it and applies the sound settings again, and it never stays shut: a match scene that does not
// report itself ready in time, or another scene opening under it, opens it again.
#include "game/menu/Transistion.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "game/common/HapticManager.h"
#include "game/match/GameController.h"
#include "game/menu/MenuTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::LogCatcher;
using testing::MenuWorld;

constexpr int32_t kTask = 31;

// The cover shut over the home screen, ready to load the match.
void ShutCover(MenuWorld& w) {
    w.OpenMenu();
    w.ChooseTask(kTask);
    w.menu->ReadyBtn();
    ASSERT_TRUE(w.RunUntil([&] { return w.transition->CurrentState() != Transistion::State::Closing; }, 2));
}

TEST(TransistionTest, OneCoverServesTheWholeRunAndALaterCopyRemovesItself) {
    MenuWorld w;
    w.Boot();
    Node* root = &w.transition->GetNode();
    EXPECT_EQ(root->Parent(), nullptr) << "kept across scenes";
    EXPECT_EQ(Transistion::Create(*w.runtime.GetScenes().ActiveRoot(), w.prefabs), nullptr);
    w.OpenMenu();
    EXPECT_EQ(Transistion::instance, w.transition);
    EXPECT_FALSE(MenuWorld::Shown(w.transition->cover));
}

TEST(TransistionTest, TheCoverShutsWithASparkleAndAHapticPulseEvenWithVibrationOff) {
    MenuWorld w;
    w.Boot();
    PlayerPrefsX::SetBool(*w.prefs, HapticManager::vibrationKey, false);
    w.OpenMenu();
    w.ChooseTask(kTask);
    const int haptics = w.GetDevice().haptics;
    w.transition->StartLoad();
    EXPECT_TRUE(MenuWorld::Shown(w.transition->cover));
    w.transition->StartLoad();  // while it shuts: ignored
    EXPECT_EQ(w.Played(Transistion::kCloseSound), 1u);
    w.Run(0.7);
    EXPECT_EQ(w.GetDevice().haptics, haptics + 1);
    EXPECT_EQ(w.transition->particle->playCount, 1);
    EXPECT_EQ(w.Scene(), ShellScenes::kMainMenu) << "the match loads once the cover is shut";
    ASSERT_TRUE(w.RunUntil([&] { return w.Scene() == ShellScenes::kGamePlay; }, 1));
    EXPECT_EQ(w.GetDevice().haptics, haptics + 1);
}

TEST(TransistionTest, LoadDoneOpensTheCoverAndAppliesTheSoundSettingsAgain) {
    MenuWorld w;
    ShutCover(w);
    ASSERT_EQ(w.transition->CurrentState(), Transistion::State::Closed);
    // The music is switched off while the match loads: the match's LoadDone applies that.
    PlayerPrefsX::SetBool(*w.prefs, SoundController::musicKey, false);
    w.Audio().played.clear();
    ASSERT_TRUE(w.RunUntil([&] { return w.transition->CurrentState() == Transistion::State::Opening; }, 1));
    EXPECT_EQ(w.Played(Transistion::kOpenSound), 1u);
    EXPECT_FALSE(w.Audio().MusicPlaying());
    ASSERT_TRUE(w.RunUntil([&] { return w.transition->CurrentState() == Transistion::State::Open; }, 1));
    EXPECT_FALSE(MenuWorld::Shown(w.transition->cover));

    // Told again with the cover open (a match opened without it): only the settings apply.
    PlayerPrefsX::SetBool(*w.prefs, SoundController::musicKey, true);
    w.transition->LoadDone();
    EXPECT_EQ(w.transition->CurrentState(), Transistion::State::Open);
    EXPECT_EQ(w.Played(Transistion::kOpenSound), 1u);
    EXPECT_TRUE(w.Audio().MusicPlaying());
}

TEST(TransistionTest, AMatchSceneThatNeverGetsReadyOpensTheCoverOnAFreshHomeScreen) {
    LogCatcher log;
    MenuWorld w;
    w.gamePlay = [](Node&) {};  // a match scene that builds nothing
    ShutCover(w);
    ASSERT_TRUE(w.RunUntil([&] { return w.Scene() == ShellScenes::kGamePlay; }, 1));
    w.Run(Transistion::kLoadTimeout - 1);
    EXPECT_EQ(w.transition->CurrentState(), Transistion::State::Closed) << "still waiting";
    ASSERT_TRUE(w.RunUntil([&] { return w.transition->CurrentState() == Transistion::State::Open; }, 2));
    EXPECT_EQ(w.Scene(), ShellScenes::kMainMenu);
    EXPECT_EQ(log.Count(LogLevel::Warn, "the cover opens"), 1u);
    w.Run(0.1);
    ASSERT_NE(MainMenuController::instance, nullptr);
    EXPECT_TRUE(MenuWorld::Shown(w.Home()));
    EXPECT_TRUE(w.Find("panelSafe/bottomBar/btnStart")->Get<Button>()->interactable);
}

TEST(TransistionTest, AnotherSceneOpeningUnderTheCoverOpensItAtOnce) {
    LogCatcher log;
    MenuWorld w;
    w.OpenMenu();
    w.ChooseTask(kTask);
    w.transition->StartLoad();
    w.Run(0.3);
    w.runtime.GetScenes().Load(ShellScenes::kMainMenu);
    w.Run(MenuWorld::kFrame);
    EXPECT_EQ(w.transition->CurrentState(), Transistion::State::Opening);
    EXPECT_EQ(log.Count(LogLevel::Warn, "opened under the cover"), 1u);
    w.Run(1);
    EXPECT_EQ(w.transition->CurrentState(), Transistion::State::Open);
    EXPECT_EQ(w.Scene(), ShellScenes::kMainMenu) << "no match was loaded by the old cover";
}

}  // namespace
}  // namespace vestara
