// The home screen's controller on the real home screen: what each start of the main menu prepares
// from the saved keys (the spin button, the avatar and balances, the mission dot, the daily first
// open by the server day), the Start button up to the opponent search, the ready step into the
// match under the loading cover, and match after match through the result's next-match button.
#include "game/menu/MainMenuController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/match/GameController.h"
#include "game/match/UIController.h"
#include "game/menu/MenuTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::MenuWorld;

// Seconds in one day. Dates in these tests are written as a day number since 1970 times this, so
// 19675 * kDay is the start of 2023-11-14.
constexpr int64_t kDay = 86400;
constexpr int64_t kServerDay = 19676 * kDay;  // a server day's start (2023-11-15 00:00 UTC)
// The task id given to ChooseTask before the ready step, so the rounds and the single ready-step
// test start from the same task.
constexpr int32_t kTask = 31;

// Each row gets its own world: the saved keys are written first, then the menu starts once, and
// the lock, the badge and both flags are read back. A true spin flag means the free spin is used
// up; false means one is waiting. The ads flag starts true in each row, so reading false
// afterwards shows that the new day reset it as well.
TEST(MainMenuControllerTest, TheSpinButtonFollowsItsLockAndANewServerDayGivesAFreeSpin) {
    // The server's day is 2023-11-14 (22:13:20 UTC), the device's local clock reads the same
    // unless a row moves it; only the server's day counts.
    struct Row {
        const char* name;
        bool unlocked;
        // Kept apart from false: an absent value leaves the key out of the store, which tests the
        // controller's own default, while false stores a waiting free spin.
        std::optional<bool> isSpin;  // absent: never stored
        std::optional<std::string> lastSpin;
        bool lockShown, badgeShown;
        bool isSpinAfter, isSpinAdsAfter;
        bool serverKnown = true;
        int64_t deviceShift = 0;
    };
    // Take "spun yesterday": the stored 13-11-2023 is before the server's 14-11-2023, so both
    // flags go from true to false, yet the badge stays hidden during this start. The "free spin
    // waiting" row begins where that one ends, with the spin flag already false, and there the
    // badge shows. Its date is today, so nothing is reset and the ads flag stays true.
    const Row rows[] = {
        {"locked: the lock shows, nothing changes", false, true, "01-01-2020", true, false, true, true},
        {"spun yesterday: a new free spin (the badge from the next start)", true, true, "13-11-2023", false, false, false, false},
        {"spun today: no new spin", true, true, "14-11-2023", false, false, true, true},
        {"spun today, the device clock a day ahead: no new spin", true, true, "14-11-2023", false, false, true, true, true, kDay},
        {"spun yesterday, no server time: no new spin", true, true, "13-11-2023", false, false, true, true, false},
        {"a free spin waiting: the badge shows", true, false, "14-11-2023", false, true, false, true},
        {"never spun: the default date is long past", true, std::nullopt, std::nullopt, false, false, false, false},
        {"an unreadable date reads as the default", true, true, "2023-11-14", false, false, false, false},
        {"an impossible date reads as the default", true, true, "31-02-2023", false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::LogCatcher quiet;
        MenuWorld w;
        PlayerPrefsX::SetBool(*w.prefs, MainMenuController::kUnlockDailySpinKey, row.unlocked);
        if (row.isSpin) PlayerPrefsX::SetBool(*w.prefs, MainMenuController::kIsSpinKey, *row.isSpin);
        PlayerPrefsX::SetBool(*w.prefs, MainMenuController::kIsSpinAdsKey, true);
        if (row.lastSpin) w.prefs->SetString(MainMenuController::kLastSpinKey, *row.lastSpin);
        w.Boot();
        if (row.serverKnown) w.ServerTime(MenuWorld::kDeviceUtc);
        // Only the device clock moves here. In the row shifted by kDay it reads 15-11-2023 while
        // the server still says 14-11-2023, so a controller that trusted the device would wrongly
        // hand out a spin for the stored 14-11-2023.
        w.runtime.GetClock().SetDeviceUtc(static_cast<double>(MenuWorld::kDeviceUtc + row.deviceShift));
        w.OpenMenu();
        EXPECT_EQ(MenuWorld::On(w.menu->spinLock), row.lockShown);
        EXPECT_EQ(MenuWorld::On(w.menu->spinBadge), row.badgeShown);
        // The fallback is true, so a key that was never stored would read as true. The false
        // expected in the "never spun" row therefore proves that the start wrote the flag.
        EXPECT_EQ(PlayerPrefsX::GetBool(*w.prefs, MainMenuController::kIsSpinKey, true), row.isSpinAfter);
        EXPECT_EQ(PlayerPrefsX::GetBool(*w.prefs, MainMenuController::kIsSpinAdsKey, true), row.isSpinAdsAfter);
    }
}

// The result is the start of the day in UTC seconds. 01-01-1999 is 29 years of 365 days plus 7
// leap days after 1970, which makes 10592 days; 29-02-2024 is accepted because 2024 is a leap
// year.
TEST(MainMenuControllerTest, SpinDatesReadOnlyAsRealDayMonthYearDates) {
    EXPECT_EQ(MainMenuController::ParseSpinDate("14-11-2023"), 19675 * kDay);
    EXPECT_EQ(MainMenuController::ParseSpinDate("01-01-1999"), 10592 * kDay);
    EXPECT_EQ(MainMenuController::ParseSpinDate("29-02-2024"), 19782 * kDay);
    // Each string breaks one rule: empty, unpadded day and month, 29 February outside a leap year,
    // day zero, month 13, a five-digit year, letters, the wrong separator, and a trailing space.
    // The parser must answer nullopt rather than roll over to a nearby date.
    for (const char* bad : {"", "1-1-1999", "29-02-2023", "00-01-2000", "01-13-2000", "01-01-99999", "aa-bb-cccc",
                            "01/01/1999", "01-01-1999 "})
        EXPECT_EQ(MainMenuController::ParseSpinDate(bad), std::nullopt) << bad;
}

TEST(MainMenuControllerTest, EachStartShowsTheChosenAvatarAndTheStoredBalances) {
    MenuWorld w;
    w.prefs->SetInt(PrefKeys::kAvatarId, 3);
    // Set to the opposite of what the menu should leave behind, so the later false can only come
    // from the menu's start.
    w.GetDevice().multiTouch = true;
    w.OpenMenu();
    GameManager* profile = GameManager::instance;
    ASSERT_NE(profile, nullptr);
    // Stops the test before sampleAvatars[3] is read if the list is too short; indexing past the
    // end would be undefined behaviour.
    ASSERT_GT(profile->sampleAvatars.size(), 3u);
    EXPECT_EQ(profile->playerAvatar, profile->sampleAvatars[3]);
    EXPECT_EQ(w.Find("panelSafe/topBar/avatarFrame/playerAvatar")->Get<UIImage>()->sprite, profile->sampleAvatars[3]);
    EXPECT_FALSE(w.GetDevice().multiTouch);
    EXPECT_EQ(profile->stateGame, StateGame::MainMenu);
    EXPECT_EQ(w.Audio().MusicClip(), SoundController::kMusicTrack);
    EXPECT_TRUE(w.Audio().MusicPlaying());
    auto finished = w.Events("loading_finish");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(MenuWorld::Param(finished[0], "placement"), "home");
    EXPECT_EQ(MenuWorld::IntParam(finished[0], "is_load"), 1);

    // The next start re-reads what the store holds; an avatar id out of the list falls back to 0.
    w.prefs->SetInt(PrefKeys::kCurCash, 4321);
    w.prefs->SetInt(PrefKeys::kAvatarId, 999);
    // Puts the game state back to a match, so the MainMenu state checked below must have been set
    // by the second start and not left over from the first.
    profile->stateGame = StateGame::PlayGame;
    w.OpenMenu();
    EXPECT_EQ(profile->softCurrency, 4321);
    EXPECT_EQ(w.Find("panelSafe/topBar/softCurrencyBar/txtSoftCurrency")->Get<UIText>()->text, "4321");
    EXPECT_EQ(profile->playerAvatar, profile->sampleAvatars[0]);
    EXPECT_EQ(profile->stateGame, StateGame::MainMenu);
}

// Runs the same start with sleep mode 0 and 1, with the screen held awake beforehand. With 1 the
// menu must clear keepAwake; with 0 it must leave it true. The remote value is set after Boot and
// before the menu opens, since the start is what reads it.
TEST(MainMenuControllerTest, InSleepModeTheMenuLetsTheScreenSleepAgain) {
    for (int32_t sleepMode : {0, 1}) {
        MenuWorld w;
        w.Boot();
        w.remote->sleepMode = sleepMode;
        w.GetDevice().keepAwake = true;
        w.OpenMenu();
        EXPECT_EQ(w.GetDevice().keepAwake, sleepMode != 1) << sleepMode;
    }
}

// A mission's last field names the saved counter holding its progress, and the number before its
// title is the target. The dot needs a counter of the current day at or above its target and no
// true flag under the same key with "_CLAIM" added.
TEST(MainMenuControllerTest, TheMissionDotShowsAMissionDoneAndNotClaimed) {
    DailyMissionData missions;
    missions.listMissionByDay = {
        {1, 100, "SOFT", {{50, "SOFT", 3, "Win 3", "WIN_XXX_MATCHES"}, {20, "HARD", 1, "Play 1", "COMPLETE_XXX_MATCHES"}}},
        {2, 100, "SOFT", {{50, "SOFT", 5, "Collect", "COLLECT_XXX_POINTS"}}},
    };
    struct Row {
        const char* name;
        int32_t startTime, missionDay;  // missionDay 0: not stored
        int32_t wins, played, points;
        bool winClaimed;
        bool dot;
    };
    // With wins at 3 the first day's "Win 3" is reached, so the dot shows; at 2 it does not. Once
    // that mission is claimed, one played match still lights the dot through "Play 1". On day 2
    // only the points count: 5 of 5 lights it. Day 3 has no entry, so even with every counter
    // reached the dot stays off.
    const Row rows[] = {
        {"no mission cycle yet: no check", 0, 1, 3, 0, 0, false, false},
        {"a mission done, not claimed", 1000, 1, 3, 0, 0, false, true},
        {"the day defaults to the first", 1000, 0, 3, 0, 0, false, true},
        {"done but claimed", 1000, 1, 3, 0, 0, true, false},
        {"the next mission of the day done", 1000, 1, 3, 1, 0, true, true},
        {"not there yet", 1000, 1, 2, 0, 0, false, false},
        {"the second day's mission", 1000, 2, 3, 0, 5, false, true},
        {"a day out of the catalogue", 1000, 3, 3, 1, 5, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuWorld w;
        w.Boot();
        w.remote->dailyMissionData = missions;
        w.prefs->SetInt(MainMenuController::kStartMissionTimeKey, row.startTime);
        // Zero leaves the key out of the store, which is how the row about the default day gets
        // its case; storing 0 would test a different one.
        if (row.missionDay) w.prefs->SetInt(MainMenuController::kMissionDayKey, row.missionDay);
        w.prefs->SetInt("WIN_XXX_MATCHES", row.wins);
        w.prefs->SetInt("COMPLETE_XXX_MATCHES", row.played);
        w.prefs->SetInt("COLLECT_XXX_POINTS", row.points);
        PlayerPrefsX::SetBool(*w.prefs, "WIN_XXX_MATCHES_CLAIM", row.winClaimed);
        w.OpenMenu();
        EXPECT_EQ(MenuWorld::On(w.menu->missionDot), row.dot);
    }
}

// Where in the drawing order (back to front) the node's first picture is drawn.
size_t DrawnAt(Runtime& runtime, const Node* node) {
    const auto& items = runtime.CurrentDrawList().Items();
    // The first match wins, so a node with several pictures is placed by its backmost one.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].node == node) return i;
    // A function that returns a value cannot use the ASSERT macros, so this records the failure
    // and carries on. The 0 returned would otherwise pass for the very back of the drawing order.
    ADD_FAILURE() << node->Path() << " is not drawn";
    return 0;
}

TEST(MainMenuControllerTest, TheBalanceBarsCanBeDrawnAboveAnOpenPanelAndBackWithIt) {
    MenuWorld w;
    w.OpenMenu();
    Node* panel = w.Find("offlinePopup");
    w.ui->ShowPanel(*panel);
    w.Run(0.5);
    Node* cash = w.Find("panelSafe/topBar/softCurrencyBar/txtSoftCurrency");
    Node* backdrop = panel->Find("bg");
    EXPECT_LT(DrawnAt(w.runtime, cash), DrawnAt(w.runtime, backdrop)) << "with the screen, under the panel";
    // No frame is run between the switch and the next reading of the draw list, so the new order
    // must hold at once, in both directions.
    w.menu->OnOffCanvasGemsBar(true);
    EXPECT_GT(DrawnAt(w.runtime, cash), DrawnAt(w.runtime, backdrop)) << "above the panel";
    w.menu->OnOffCanvasGemsBar(false);
    EXPECT_LT(DrawnAt(w.runtime, cash), DrawnAt(w.runtime, backdrop));
}

// The recorded value is the start of a server day, not the moment of opening: a first start at
// kServerDay + 5 stores kServerDay. The gift needs strictly more than 86400 seconds since then, so
// a difference of 86400 gives nothing and 86401 opens it. Without the tutorial done, the same
// 86401 only moves the record on to the new day's start.
TEST(MainMenuControllerTest, TheDailyFirstOpenCountsServerDaysAndWaitsForTheServerTime) {
    struct Row {
        const char* name;
        std::optional<int64_t> serverNow;  // nullopt: the server time is not known
        int32_t lastDay;                   // 0: never recorded
        bool tutorialDone;
        int32_t lastDayAfter;
        bool giftOpened;
    };
    // Saved integers are 32 bits wide. This day is 1,700,006,400 seconds, below the limit of
    // 2,147,483,647, so the cast loses nothing, nor do the few days added or subtracted in the
    // rows.
    const auto D = static_cast<int32_t>(kServerDay);
    const Row rows[] = {
        {"no server time: nothing is recorded", std::nullopt, 0, true, 0, false},
        {"no server time: a recorded day stays", std::nullopt, D - 5 * int32_t(kDay), true, D - 5 * int32_t(kDay), false},
        {"the first start records the day", kServerDay + 5, 0, true, D, false},
        {"a whole day later, to the second: not yet", kServerDay + kDay, D, true, D, false},
        // The gift records its day when it is collected (with its payment).
        {"one second more: the gift", kServerDay + kDay + 1, D, true, D, true},
        {"days later: the gift", kServerDay + 3 * kDay + 7, D, true, D, true},
        {"before the first match's tutorial the day passes without a gift", kServerDay + kDay + 1, D, false,
         D + int32_t(kDay), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuWorld w;
        w.Boot();
        if (row.tutorialDone) w.TutorialDone();
        if (row.lastDay) w.prefs->SetInt(MainMenuController::kLastDayJoinGameKey, row.lastDay);
        w.ServerTime(row.serverNow);
        w.OpenMenu();
        // Reads 0 when the key was never stored, which is what the first row expects when the
        // server time is unknown.
        EXPECT_EQ(w.prefs->GetInt(MainMenuController::kLastDayJoinGameKey, 0), row.lastDayAfter);
        EXPECT_EQ(MenuWorld::Shown(w.ui->popupDailyGift), row.giftOpened);
    }
}

TEST(MainMenuControllerTest, StartOpensTheOpponentSearchOnceAndComesBackWhenTheSearchCloses) {
    MenuWorld w;
    w.OpenMenu();
    // Starts from the other mode, so the Normal checked after the click shows that the button
    // resets the mode left by an event.
    w.loader->gameMode = GameMode::Event;
    w.menu->tutorialPanel->SetActive(true);
    // Drops the sounds of opening the menu, so the counts below cover the click alone.
    w.Audio().played.clear();
    Node* start = w.Find("panelSafe/bottomBar/btnStart");
    MenuWorld::Click(start);
    EXPECT_EQ(w.loader->gameMode, GameMode::Normal);
    EXPECT_EQ(w.ui->stateMenu, STATE_MENU::None);
    EXPECT_FALSE(start->Get<Button>()->interactable);
    EXPECT_FALSE(MenuWorld::Shown(w.menu->tutorialPanel));
    // The panel's own start ("tutorial_start", 0) was logged when the home screen showed it.
    auto tutorial = w.Events("tutorial_action");
    // Taken before the filter below shortens the list; the end of the test compares against this
    // full count.
    const size_t tutorialActions = tutorial.size();
    std::erase_if(tutorial, [](const auto& e) { return MenuWorld::Param(e, "action_name") != "click_start"; });
    ASSERT_EQ(tutorial.size(), 1u);
    EXPECT_EQ(MenuWorld::Param(tutorial[0], "action_cate"), "click");
    EXPECT_EQ(MenuWorld::Param(tutorial[0], "action_name"), "click_start");
    EXPECT_EQ(MenuWorld::IntParam(tutorial[0], "action_index"), 1);
    EXPECT_TRUE(MenuWorld::Shown(w.Find("findCompetitorPanel")));
    EXPECT_EQ(w.Played("sfx_tap"), 1u);
    EXPECT_EQ(w.Played(UIMenuController::kFindSound), 1u);

    MenuWorld::Click(start);  // disabled: nothing more
    // Calls the start directly, past the disabled button, so the guard against a second search
    // must sit in StartGame as well. The find sound staying at one play proves that both attempts
    // were ignored.
    w.menu->StartGame();
    EXPECT_EQ(w.Played(UIMenuController::kFindSound), 1u);

    // The search closes without a match: the home screen is back.
    w.Find("findCompetitorPanel")->SetActive(false);
    // The panel is closed from outside, with no call to the controller, so the menu gets one frame
    // to notice it and restore the button and its state.
    w.Run(MenuWorld::kFrame);
    EXPECT_TRUE(start->Get<Button>()->interactable);
    EXPECT_EQ(w.ui->stateMenu, STATE_MENU::Menu);
    // Showing the tutorial panel logs an action of its own, so an unchanged count means that
    // coming back did not bring the panel up again.
    EXPECT_EQ(w.Events("tutorial_action").size(), tutorialActions) << "the tutorial panel is gone";
}

// Follows one ready step through the cover's states in order: Closing, Closed, Opening, Open. Each
// wait has its own time limit, so a step that hangs fails at its own line. The level, the topic,
// the style and the competitor's name are set beforehand because the log entry and the cover's
// texts are checked right after the call, before a frame is run.
TEST(MainMenuControllerTest, TheReadyStepLogsTheStartAndTheCoverOpensOnTheMatch) {
    MenuWorld w;
    w.Boot();
    w.prefs->SetInt(PrefKeys::kCurLevel, 4);
    w.TutorialDone();
    w.OpenMenu();
    w.ChooseTask(kTask);
    w.transition->styleName = "Sunny Picnic";
    GameManager::instance->competitorName = "Ada";
    w.Audio().played.clear();

    w.menu->ReadyBtn();
    // The second call must change nothing: one start_match event, one tap and one closing sound
    // are expected below.
    w.menu->ReadyBtn();  // once
    auto started = w.Events("start_match");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(MenuWorld::IntParam(started[0], "level"), 4);
    EXPECT_EQ(MenuWorld::Param(started[0], "mode"), "normal");
    EXPECT_EQ(MenuWorld::Param(started[0], "topic_value"), w.loader->topic.name);
    EXPECT_FALSE(w.loader->topic.name.empty());
    EXPECT_EQ(w.Played("sfx_tap"), 1u);
    EXPECT_EQ(w.Played(Transistion::kCloseSound), 1u);
    EXPECT_EQ(w.transition->CurrentState(), Transistion::State::Closing);
    EXPECT_TRUE(MenuWorld::Shown(w.transition->cover));
    EXPECT_EQ(w.transition->txtStyle->text, "Sunny Picnic");
    EXPECT_EQ(w.transition->competitorName->text, "Ada");
    EXPECT_EQ(w.transition->playerName->text, GameManager::instance->playerName);

    // The cover closes, then the match scene loads under it and says when it is ready.
    const int haptics = w.GetDevice().haptics;
    ASSERT_TRUE(w.RunUntil([&] { return w.transition->CurrentState() == Transistion::State::Closed; }, 2));
    EXPECT_EQ(w.GetDevice().haptics, haptics + 1);
    ASSERT_TRUE(w.RunUntil([&] { return w.Scene() == ShellScenes::kGamePlay; }, 1));
    EXPECT_EQ(MenuWorld::Param(w.Events("loading_start").back(), "placement"), "gameplay");
    ASSERT_TRUE(w.RunUntil([&] { return w.transition->CurrentState() == Transistion::State::Opening; }, 1));
    // The match controller must already exist when the cover starts to open, or the player would
    // see an unfinished scene.
    EXPECT_NE(GameController::instance, nullptr);
    EXPECT_EQ(w.Played(Transistion::kOpenSound), 1u);
    EXPECT_EQ(w.Audio().MusicClip(), SoundController::kMusicTrack);
    ASSERT_TRUE(w.RunUntil([&] { return w.transition->CurrentState() == Transistion::State::Open; }, 1));
    EXPECT_FALSE(MenuWorld::Shown(w.transition->cover));
}

// One round: the search chose the task, the ready step runs, the match opens under the cover; then
// the result's bottom button (btnNext or btnHome) leads back.
void PlayRound(MenuWorld& w, const char* bottomButton) {
    w.ChooseTask(kTask);
    // Taken from the static instance because each round ends by loading the menu scene again,
    // which brings a new controller.
    MainMenuController::instance->ReadyBtn();
    // An open cover alone does not prove that a match is running, so the wait also asks for a live
    // GameController.
    ASSERT_TRUE(w.RunUntil([&] { return GameController::instance && w.transition->CurrentState() == Transistion::State::Open; }, 5));
    // The result's way out (the judged match itself is the match tests' business).
    UIController::instance->ShowBottomButton();
    w.Run(0.4);
    Node* button = w.runtime.FindPath(std::string("GamePlay/gameplay/rayCast/bottomButton/") + bottomButton);
    MenuWorld::Click(button);
    // Waits for the new controller as well as the scene name, since the next round calls through
    // that instance. The three frames after it let the home screen act on a next-match request
    // before the caller looks.
    ASSERT_TRUE(w.RunUntil([&] { return w.Scene() == ShellScenes::kMainMenu && MainMenuController::instance; }, 2));
    w.Run(3 * MenuWorld::kFrame);
}

TEST(MainMenuControllerTest, TheNextMatchButtonGoesStraightToTheOpponentSearchRoundAfterRound) {
    MenuWorld w;
    w.Boot();
    w.TutorialDone();
    w.OpenMenu();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // An ASSERT that fails inside PlayRound only leaves that helper. This wrapper stops the
        // test too, so later checks do not run on a half-finished round.
        ASSERT_NO_FATAL_FAILURE(PlayRound(w, "btnNext"));
        EXPECT_TRUE(MenuWorld::Shown(w.Find("findCompetitorPanel")));
        EXPECT_EQ(UIMenuController::instance->stateMenu, STATE_MENU::None);
        EXPECT_FALSE(w.Find("panelSafe/bottomBar/btnStart")->Get<Button>()->interactable);
        // The events pile up over the whole test, so round 2 expects two starts and two ends. A
        // match started or ended twice would break the count.
        EXPECT_EQ(w.Events("start_match").size(), size_t(round));
        EXPECT_EQ(w.Events("end_match").size(), size_t(round));
    }
    // Home lands on the home screen itself, and the request was used up.
    ASSERT_NO_FATAL_FAILURE(PlayRound(w, "btnHome"));
    EXPECT_FALSE(MenuWorld::Shown(w.Find("findCompetitorPanel")));
    EXPECT_EQ(UIMenuController::instance->stateMenu, STATE_MENU::Menu);
    EXPECT_TRUE(w.Find("panelSafe/bottomBar/btnStart")->Get<Button>()->interactable);
    // A request left standing would send the next start of the menu into the search, even though
    // the player chose Home.
    EXPECT_FALSE(MainMenuController::StartGameRequested(w.runtime));
}

TEST(MainMenuControllerTest, DailyChecksShowTheFirstTutorialOrOpenTheMissionsAfterSixteenHours) {
    struct Row {
        const char* name;
        bool firstMatchDone;
        std::optional<int64_t> serverNow;
        int64_t sinceStart;  // seconds from START_MISSION_TIME to now (server, or the local clock)
        bool online;
        bool tutorialShown, missionsOpened;
    };
    // Sixteen hours are 57600 seconds and the limit is strict: 57600 keeps the missions closed,
    // 57601 opens them. The first row is well past that at 100000 seconds, yet shows the tutorial
    // instead, so an unplayed first match takes precedence.
    const Row rows[] = {
        {"first match to play: the tutorial panel", false, kServerDay, 100000, true, true, false},
        {"exactly sixteen hours: not yet", true, kServerDay, 57600, true, false, false},
        {"a second more: the missions open", true, kServerDay, 57601, true, false, true},
        {"no server time: nothing opens (the device clock never decides)", true, std::nullopt, 57601, true, false, false},
        {"offline: nothing opens", true, kServerDay, 57601, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuWorld w;
        w.Boot();
        if (row.firstMatchDone) w.TutorialDone();
        w.ServerTime(row.serverNow);
        w.OpenMenu();
        // The start time is counted back from the clock as it reads now, because opening the menu
        // may have moved it past the row's value and the limit is tested to the second. Without
        // server time the local clock is used, so by the device 57601 seconds have passed and the
        // missions must still stay closed.
        const int64_t now = row.serverNow ? w.worldTime->GetCurrentUnixTime() : w.runtime.GetClock().LocalReadAsUtc();
        w.prefs->SetInt(MainMenuController::kStartMissionTimeKey, static_cast<int32_t>(now - row.sinceStart));
        w.GetDevice().reachability = row.online ? Reachability::Reachable : Reachability::None;
        Node* missions = w.menu->dailyMissionPanel;
        ASSERT_NE(missions, nullptr);
        // The home screen's own start ran the check already (the feature hints had nothing to
        // show); this row's check starts from a quiet screen.
        missions->SetActive(false);
        w.menu->tutorialPanel->SetActive(false);
        w.menu->CheckDailyShowPopup();
        EXPECT_EQ(MenuWorld::Shown(w.menu->tutorialPanel), row.tutorialShown);
        EXPECT_EQ(MenuWorld::Shown(missions), row.missionsOpened);
    }
}

TEST(MainMenuControllerTest, AnEventMatchSetsItsTopicAndStyleAndOpensTheSearch) {
    MenuWorld w;
    w.OpenMenu();
    const TaskGame* eventTask = nullptr;
    // Looks the task up in the loaded pack instead of fixing an id; the second condition keeps the
    // first match.
    for (const TaskGame& t : w.loader->taskData.tasks)
        if (t.category_id == 2 && !eventTask) eventTask = &t;
    ASSERT_NE(eventTask, nullptr) << "the pack has an event task";
    EventModel event;
    event.event_id = 7;
    event.name = "Winter Gala";
    // Using the topic this task requires makes sure that the event has something to play; the
    // opposite case is the next test.
    event.topic_id = eventTask->require_topic;
    w.menu->StartEventGame(event);
    EXPECT_EQ(w.loader->gameMode, GameMode::Event);
    EXPECT_EQ(w.menu->currentEventTopic, event.topic_id);
    EXPECT_EQ(w.transition->styleName, "Winter Gala");
    EXPECT_TRUE(MenuWorld::Shown(w.Find("findCompetitorPanel")));
}

TEST(MainMenuControllerTest, AnEventWithoutAPlayableTaskSaysSoAndStartsNothing) {
    MenuWorld w;
    w.OpenMenu();
    EventModel event;
    event.event_id = 7;
    // A topic that no task in the pack is expected to require, so the start must end in the popup
    // and leave the search closed.
    event.topic_id = 987654;
    w.menu->StartEventGame(event);
    w.Run(0.5);
    EXPECT_FALSE(MenuWorld::Shown(w.Find("findCompetitorPanel")));
    EXPECT_TRUE(MenuWorld::Shown(w.Find("popupItemDataNull")));
}

}  // namespace
}  // namespace vestara
