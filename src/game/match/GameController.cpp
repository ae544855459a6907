/*
 * Runs a dress-up match from the scene's start to the way back to the menu. StartMatch reads the
 * saved purchases and hires, takes the reward keys and asks for the pictures, then hands over to
 * the startGame routine, which plays the intro and opens input at its end. Submit draws and grades
 * both looks, Winner stores the outcome in one transaction, and ReturnHome reports it. Buying and
 * hiring share the item lists of the outfit controller, where the price doubles as state: 0 is
 * owned, -1 is hired, and a positive price is for sale. Owned and hire lists are changed in memory
 * after the store has accepted them.
 */
#include "game/match/GameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/attribution/AdjustManager.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/CompetitorModel.h"
#include "game/match/ItemController.h"
#include "game/match/ItemMakeUpScrollView.h"
#include "game/match/ItemScrollView.h"
#include "game/match/PopupTask.h"
#include "game/match/ScoreController.h"
#include "game/match/TypeController.h"
#include "game/match/TypeIndex.h"
#include "game/match/TypeMakeupController.h"
#include "game/match/UIController.h"
#include "game/match/WinRateController.h"
#include "game/menu/Transistion.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/ModelController.h"
#include "game/rig/ModelRig.h"
#include "game/shell/Currency.h"
#include "game/progression/RoadMapRewardPopup.h"
#include "game/shell/GameManager.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/TutorialState.h"
#include "game/tutorial/TutorialGameplay.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "match";
constexpr int kMainMenuBuildIndex = 1;
// Used when no remote config is present, or when its hire time is negative or not a finite number.
constexpr float kDefaultHireHours = 12;
// That is 87,840 hours or 316,224,000 seconds. The cap keeps the sum in HireItemByID far from
// overflow and, for a clock near the present, the year at the four digits ParseHireTime insists
// on.
constexpr double kMaxHireHours = 24.0 * 366 * 10;  // a hire never reaches past ten years
// Levels whose first reach is reported to attribution, and the ones also reported to analytics.
constexpr int kPassLevels[] = {1, 2, 3, 5, 8, 10, 15, 20, 30, 40, 50};
// Levels 8, 15, 30, 40 and 50 are in the attribution list alone; the six here are in both.
constexpr int kAnalyticsPassLevels[] = {1, 2, 3, 5, 10, 20};

// Slides a screen element (design pixels) or a world node (pixels / 100 units) along x.
TweenHandle SlideX(Node* node, float pixels, float seconds) {
    // A missing node gives an empty handle, so optional scene references can be passed in without
    // a check when only the motion matters.
    if (!node) return {};
    if (node->IsUI()) return AnchorMoveX(node, pixels, seconds);
    // A world position of -100 pixels becomes x = -1.
    return MoveX(node, pixels / 100.f, seconds);
}

// A key that was never stored counts from 0. The change goes through the store it is given, so
// inside a transaction it must be handed that transaction's store to be kept or dropped with the
// rest.
void AddToInt(Prefs& prefs, const char* key, int32_t delta) { prefs.SetInt(key, prefs.GetInt(key, 0) + delta); }

// The three parallel hire lists, written together (inside the caller's transaction); false when
// the expiry texts are refused (they never are: the game writes only the fixed 19-character form).
bool WriteHireLists(Prefs& prefs, const std::vector<int32_t>& ids, const std::vector<std::string>& times,
                    const std::vector<int32_t>& prices) {
    // The ids and prices are written before the times, so the caller has to pass a false result on
    // to its transaction; otherwise lists that no longer match by position could be stored.
    PlayerPrefsX::SetIntArray(prefs, GameController::kHireIdKey, ids);
    PlayerPrefsX::SetIntArray(prefs, GameController::kOldPriceKey, prices);
    return PlayerPrefsX::SetStringArray(prefs, GameController::kHireTimeKey, times);
}

std::optional<AdjustEventName> PassLevelEvent(int level) {
    // Level 10 gives "pass_lv10". A text that is no known event name gives an empty result, and
    // Winner then sends nothing for it.
    return AdjustEventNameFromText("pass_lv" + std::to_string(level));
}

// Two decimal digits at text[at..at+1] into out; false when they are not digits.
bool Digits(const std::string& text, size_t at, size_t count, int& out) {
    // Takes `count` digits from `at`, so the year passes through here with four: "2024" builds up
    // as 2, 20, 202, 2024. Running off the end of the text counts as a failure, and out may then
    // hold a partial number that must not be used.
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
    // Indexed by month - 1, so the month must already be known to lie in 1..12; ParseHireTime
    // checks that earlier in the same condition.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void GameController::Created() {
    // The flag below is cleared only while the model controller has not started. If it has,
    // StartMatch still clears the flag and puts the default look on by its own call.
    ClaimInstance(this);
    // The match start puts the default look on itself.
    if (ModelController* models = ModelController::instance; models && !models->Started())
        models->loadDefaultsOnStart = false;
}

void GameController::Start() {
    // Input is shut off and the competitor hidden before the match data is touched, so nothing can
    // be tapped while prices and lists are being set up.
    PrepareScene();
    StartMatch();
}

void GameController::PrepareScene() {
    Runtime& runtime = GetRuntime();
    if (!TutorialState::Done(runtime) && tutorialPanel) tutorialPanel->SetActive(true);
    // Stays off until the last line of startGame turns it on again.
    SetInput(false);
    // The competitor stays out of sight until the look is submitted.
    if (transformCompetitor) transformCompetitor->SetActive(false);
    Device& device = runtime.GetDevice();
    if (FirebaseController::instance && FirebaseController::instance->sleepMode == 1) device.keepAwake = true;
    device.targetFrameRate = 60;
}

void GameController::StartMatch() {
    Runtime& runtime = GetRuntime();
    Prefs* prefs = runtime.prefs;
    GameManager* profile = GameManager::instance;
    LoadDataController* loader = LoadDataController::instance;
    ItemController* items = ItemController::instance;
    UIController* ui = UIController::instance;

    if (profile) profile->GetValue();
    if (prefs) AddToInt(*prefs, PrefKeys::kNumberMatchPlayedCount, 1);
    runtime.GetDevice().multiTouch = false;

    // GetHireItem fills the three hire lists that SetPriceHireItem then works through, so these
    // two cannot change places. Hires that ran out since the last match end here, before the
    // player sees a price.
    GetSaveItem();
    if (items) items->SetPrice(true);
    GetHireItem();
    SetPriceHireItem();

    if (profile && loader) profile->currentTopic = loader->topic.name;
    if (ModelController* models = ModelController::instance) {
        // Cleared here as well, for a model controller that did not exist yet or had already
        // started when Created ran.
        models->loadDefaultsOnStart = false;
        models->LoadDefaultItem();
    }

    // A special mission match's reward is taken now, so its keys are gone even if the player
    // leaves during the intro.
    if (prefs && PlayerPrefsX::GetBool(*prefs, PrefKeys::kIsSpecialPlay)) {
        // The reward waits in these members until startGame copies it to the reward fields. With
        // the keys deleted, the next ordinary match finds no special flag and is paid from the
        // level table.
        specialPending_ = true;
        specialValue_ = prefs->GetInt(PrefKeys::kSpecialRewardValue, 0);
        specialType_ = prefs->GetString(PrefKeys::kSpecialRewardType);
        prefs->Delete(PrefKeys::kIsSpecialPlay);
        prefs->Delete(PrefKeys::kSpecialRewardValue);
        prefs->Delete(PrefKeys::kSpecialRewardType);
    }

    // Reset before the loads are asked for, so that a cover callback, however early it comes, is
    // not overwritten. startGame reads the flag once after the intro wait to decide on the popup
    // and the info button.
    isShowPopupTask = false;
    if (loader) {
        const TaskGame& task = loader->task;
        // The load may end long after this call, so the callback is bound to this object's
        // lifetime; it uses `this` and must not run once the match is gone.
        loader->LoadSprite(task.background, task.in_local, GetLifetime().Bind<SpritePtr>([this](SpritePtr sprite) {
            if (!sprite || !background) {
                if (!sprite) Log::Warn(kTag, "the task's backdrop could not be loaded; the backdrop stays as it is");
                return;
            }
            // Made transparent before the new picture goes in; in the other order the backdrop
            // would show at full strength before its fade began.
            background->color = background->color.WithAlpha(0);
            background->SetSprite(std::move(sprite));
            FadeGraphic(&background->GetNode(), 1, kBackdropFadeSeconds);
        }));
        // In any other mode no cover is loaded, the flag stays false, and startGame hides the info
        // button and opens no popup.
        if (loader->gameMode == GameMode::Normal) {
            loader->LoadSprite(task.cover, task.in_local, GetLifetime().Bind<SpritePtr>([this](SpritePtr sprite) {
                if (!sprite) {
                    Log::Warn(kTag, "the task's cover could not be loaded; no task popup");
                    return;
                }
                // The singletons are looked up again instead of captured, since they may have
                // changed or gone by the time the picture arrives.
                const LoadDataController* data = LoadDataController::instance;
                PopupTask* popup = nullptr;
                if (UIController* screen = UIController::instance; screen && screen->popupTask)
                    popup = screen->popupTask->Get<PopupTask>();
                if (popup && data) popup->Fill(data->task.name.en, data->task.description.en, std::move(sprite));
                // Set even if the popup itself was not found; startGame checks for the popup
                // separately before opening it.
                isShowPopupTask = true;
            }));
        }
    } else {
        Log::Warn(kTag, "a match started without the content loader");
    }

    // A zero scale keeps the make-up button present in the scene but not visible at the start.
    if (ui && ui->btnMakeup) ui->btnMakeup->localScale = Vec3{0, 0, 0};
    if (profile) profile->stateGame = StateGame::PlayGame;
    AnalyticsLogger::LogLoadingFinish("gameplay", true);
    // Comes last because the routine relies on the special reward, the popup flag and the default
    // look prepared above.
    StartRoutine(startGame());
}

void GameController::SetInput(bool on) {
    // Switching the raycaster stops taps on the whole screen at once, without changing the state
    // of single buttons.
    if (rayCast) rayCast->raycastEnabled = on;
}

// Gives the local wall clock as if it were UTC: 14:00 on the device yields the seconds of 14:00
// UTC. FormatHireTime and ParseHireTime use the same scale, so hire times need no time zone, and
// they follow the device's local clock.
int64_t GameController::LocalNow() const { return GetRuntime().GetClock().LocalReadAsUtc(); }

// ---- intro -------------------------------------------------------------------------------------

Routine GameController::startGame() {
    Runtime& runtime = GetRuntime();
    if (UIController* ui = UIController::instance) ui->AutoOnClickType();
    // The match is ready: the loading cover opens, and a new player's tutorial begins (not once it
    // is done).
    if (Transistion* cover = Transistion::instance) cover->LoadDone();
    if (auto* tutorial = TutorialGameplay::instance) tutorial->StartTutorial();
    co_await Wait(kIntroDelay);

    SoundController::PlaySFX(runtime, "appear_model");
    // Tween callbacks can outlive this object. They hold the token and test it first, and only
    // then touch anything else.
    auto token = Token();
    SlideX(objBackground, -100, kMoveSeconds).OnComplete([token, &runtime] {
        if (token.expired()) return;
        UIController* ui = UIController::instance;
        if (!ui) return;
        // A player still in the tutorial keeps the preview state as it was; the tap list is shown
        // in both cases.
        if (TutorialState::Done(runtime)) ui->previewState = 1;
        ui->ShowTapList();
    });

    // A special reward taken in StartMatch goes before the level table. The reward is settled here
    // once, for the end of the match to pay out.
    if (specialPending_) {
        rewardValue = specialValue_;
        rewardType = specialType_;
        isSpecialPlay = true;
    } else {
        const LoadDataController* loader = LoadDataController::instance;
        const FirebaseController* remote = FirebaseController::instance;
        // Without a loader the group is 0, which is looked up like any other and may end in the
        // fallback below.
        int32_t group = loader ? loader->task.group_level_id : 0;
        const LevelTask* row = nullptr;
        if (remote)
            if (auto it = remote->groupLevelTask.find(group); it != remote->groupLevelTask.end()) row = &it->second;
        if (row) {
            rewardValue = row->reward;
            // Currency 1 is "SOFT"; any other number in the row is taken as "HARD".
            rewardType = row->currency == 1 ? "SOFT" : "HARD";
        } else {
            Log::Warn(kTag, "the task's level group ", group, " is not in the level table; the match pays nothing");
            // Both fields are set in the fallback too, so the result never works with a reward
            // left over from elsewhere.
            rewardValue = 0;
            rewardType = "SOFT";
        }
    }

    if (UIController* ui = UIController::instance) {
        // The button follows the popup flag: it makes sense only when a task text was filled in.
        if (ui->infoButton) ui->infoButton->SetActive(isShowPopupTask);
        if (isShowPopupTask && ui->popupTask) {
            if (PopupTask* popup = ui->popupTask->Get<PopupTask>()) popup->Open();
        }
    }

    // For a new player the routine pauses here longer before input opens, leaving the tutorial its
    // introduction.
    if (!TutorialState::Done(runtime)) co_await Wait(kTutorialIntroExtra);
    SetInput(true);
}

// ---- face zoom ---------------------------------------------------------------------------------

void GameController::ZoomToFace(bool isUnpreview) {
    UIController* ui = UIController::instance;
    // A request made while the screen is moving is dropped, not queued; the caller has to ask
    // again.
    if (ui && ui->isMotion) return;
    if (ui) {
        ui->HideListItem(false);
        SlideX(ui->btnExit, -50, kMoveSeconds);
        SlideX(ui->infoButton, -48, kMoveSeconds);
        // Neither dress-up nor make-up counts as active during the move. The end of the move sets
        // Makeup, so code that tests for that state does not act halfway through the zoom.
        ui->state_gameplay = STATE_GAMEPLAY::None;
    }
    SlideX(objBackground, 100, kMoveSeconds);
    if (transformPlayer) {
        // Scale and position run for the same time, which is why one completion callback, on the
        // move, is enough to mark the end of both.
        ScaleTo(transformPlayer, kFaceZoomScale, kMoveSeconds);
        auto token = Token();
        MoveTo(transformPlayer, kFaceZoomPosition, kMoveSeconds).OnComplete([token] {
            if (token.expired()) return;
            if (UIController* screen = UIController::instance) screen->state_gameplay = STATE_GAMEPLAY::Makeup;
        });
    } else if (ui) {
        // Without a player node there is no move to wait for, so the state is set at once;
        // otherwise the screen would stay in None.
        ui->state_gameplay = STATE_GAMEPLAY::Makeup;
    }
    // Coming back from the preview repeats only the zoom. The tab, the scroll position and the
    // chosen category are left as they are.
    if (isUnpreview) return;

    if (ui) ui->ShowMakeUpTab();
    ItemController* items = ItemController::instance;
    // The list held by the outfit controller has priority, and the global instance is the
    // fallback. BuyItem and HireItemByID choose their list in the same way.
    ItemMakeUpScrollView* makeup = items && items->OSAMakeUp ? items->OSAMakeUp : ItemMakeUpScrollView::instance;
    if (makeup && makeup->list) makeup->list->SetScrollOffset(0);
    if (items) items->isFirstMakeup = true;
    // Must come before the first category is clicked: run afterwards, it would also reset the
    // button that was just opened.
    ResetAllTypeButton();
    if (ui && !ui->typeMakeupButton.empty() && ui->typeMakeupButton.front())
        ui->typeMakeupButton.front()->OnClick(true);
    else
        Log::Warn(kTag, "the task has no make-up category to open");
}

void GameController::ZoomOutFace(bool) {
    ResetAllTypeButton();
    UIController* ui = UIController::instance;
    if (ui) {
        ui->HideMakeUpTab();
        SlideX(ui->btnExit, 50, kMoveSeconds);
        SlideX(ui->infoButton, 48, kMoveSeconds);
        // As in ZoomToFace, the state is None while things move, here until the backdrop is back
        // at x = 0.
        ui->state_gameplay = STATE_GAMEPLAY::None;
    }
    auto token = Token();
    // Shared by both paths below, so that the state reaches DressUp whether or not there is a
    // backdrop whose slide can announce the end.
    auto done = [token] {
        if (token.expired()) return;
        if (UIController* screen = UIController::instance) screen->state_gameplay = STATE_GAMEPLAY::DressUp;
    };
    if (objBackground)
        SlideX(objBackground, 0, kMoveSeconds).OnComplete(done);
    else
        done();
}

void GameController::ResetAllTypeButton() {
    UIController* ui = UIController::instance;
    if (!ui) return;
    // Both rows are reset together, since the category open until now can be in either one. Empty
    // entries are skipped.
    for (TypeController* button : ui->typeButton)
        if (button) button->OtherTypeClick();
    for (TypeMakeupController* button : ui->typeMakeupButton)
        if (button) button->OtherTypeClick();
}

// ---- submit and judging ------------------------------------------------------------------------

void GameController::Submit() {
    // The look is graded once per match: a second tap before the confirm panel has closed would
    // draw the competitor again and count the player's score twice.
    if (submitted_) {
        Log::Info(kTag, "the look is already submitted");
        return;
    }
    // Set before any work is done, so a repeated call during the panel's closing already finds it.
    // Nothing in this class's methods here clears it again.
    submitted_ = true;
    UIController* ui = UIController::instance;
    if (ui) {
        if (ui->btnPreview) ui->btnPreview->SetActive(false);
        if (ui->infoButton) ui->infoButton->SetActive(false);
        // A submitted match is judged to its end: leaving now would drop its result and reward, so
        // the way out is the result's own buttons.
        if (ui->btnExit) ui->btnExit->SetActive(false);
        ui->HideListItem(true);
        if (ui->confirmSubmitPanel) ui->ClosePanel(*ui->confirmSubmitPanel);
    }
    SlideX(transformPlayer, -40, kMoveSeconds);
    SlideX(objBackground, 100, kMoveSeconds);
    if (ui) ui->state_gameplay = STATE_GAMEPLAY::Submit;

    // The competitor's outfit is chosen and scored while its node is still inactive, and before
    // grading begins, so that both sides have their scores when the looks are compared.
    if (CompetitorModel* competitor = CompetitorModel::instance) competitor->RandomItem();
    if (transformCompetitor) transformCompetitor->SetActive(true);
    ItemController* items = ItemController::instance;
    if (items) items->SetShoesMask();
    if (ScoreController* score = ScoreController::instance) score->GradingModel();

    if (ui) ui->SubmitScene();

    // Masked layers follow the worn shapes from here on.
    if (!items) return;
    // Bounded both by the number of masked slots and by the slots really present, so a shorter rig
    // is not read past its end.
    for (int i = 0; i < ModelRig::kSlotsWithMask && static_cast<size_t>(i) < items->typeSprite.size(); ++i) {
        SpriteRenderer* slot = items->typeSprite[i];
        // An empty slot, or one without layer data or a mask, is passed over.
        ChangeOrderLayerItem* order = slot ? ModelRig::Order(slot) : nullptr;
        // The mask takes over the slot's own picture, so what is cut away follows the outline of
        // the item worn there.
        if (order && order->itemMask) ItemController::ReplaceSprite(*order->itemMask, slot->sprite);
    }
}

Routine GameController::ScoreCounting() {
    Runtime& runtime = GetRuntime();
    if (UIController* ui = UIController::instance) ui->CloseWaittingPanel();
    Audio& audio = runtime.GetAudio();
    // The music fades over two seconds while the routine goes on, so grading begins after one
    // second with the fade still running. At the end the track is stopped before the volume
    // returns to 1; the other way round it would be heard at full volume for a moment, and without
    // the reset the next track would be silent.
    MusicVolumeTo(&GetNode(), audio, 0, 2).OnComplete([&audio] {
        audio.StopMusic();
        audio.SetMusicVolume(1);
    });
    if (animatorCompetitor) animatorCompetitor->Play("CompetitorAppear");
    SoundController::PlaySFX(runtime, "appear_model");
    co_await Wait(1);
    // The grading presentation is attached from outside through this callback. With none set the
    // routine ends here, and nothing in it goes on to call Winner.
    if (onStartGrading)
        onStartGrading();
    else
        Log::Info(kTag, "the competitor is revealed; no grading presentation is attached");
}

void GameController::Winner(bool isPlayer) {
    Runtime& runtime = GetRuntime();
    Prefs* prefs = runtime.prefs;
    ItemController* items = ItemController::instance;
    SoundController::PlaySFX(runtime, "move_model");
    isWin = isPlayer;
    // Lets ReturnHome tell a match left early from one that has a result. It is set before saving,
    // so it holds even when the save below fails.
    judged_ = true;
    bool event = LoadDataController::IsEventMatch();
    AdjustManager* adjust = AdjustManager::instance;

    if (isPlayer) {
        // The winner slides to x = 105 while the other side shrinks to 0.8 and moves away, to 300
        // for the competitor or -100 for the player. The player's items, canvas and shadow go to
        // the "PlayerLose" layer only on a loss.
        SlideX(transformPlayer, 105, kMoveSeconds);
        if (transformCompetitor) ScaleTo(transformCompetitor, 0.8f, kMoveSeconds);
        SlideX(transformCompetitor, 300, kMoveSeconds);
        if (items) items->SetOrderLayerResultScene("DressUp");
        if (playerShadow) playerShadow->GetNode().sortingLayer = runtime.Layers().IndexOf("Default");
    } else {
        SlideX(transformCompetitor, 105, kMoveSeconds);
        if (transformPlayer) ScaleTo(transformPlayer, 0.8f, kMoveSeconds);
        SlideX(transformPlayer, -100, kMoveSeconds);
        int lose = runtime.Layers().IndexOf("PlayerLose");
        if (items) items->SetOrderLayerResultScene("PlayerLose");
        if (canvasPlayer) canvasPlayer->GetNode().sortingLayer = lose;
        if (playerShadow) playerShadow->GetNode().sortingLayer = lose;
    }

    // The result: the trophy, the win chance and the mission counters, as one transaction.
    WinRateController* rate = WinRateController::instance;
    // A failed transaction undoes what was written to the store but not the chance held in the
    // controller, so the old value is remembered and put back by hand.
    const int32_t chanceBefore = rate ? rate->currentWinProbability : 0;
    // Used as it stands only when there is no store: 1 after a win, 0 after a loss.
    int32_t level = isPlayer ? 1 : 0;
    auto record = [&](Prefs* store) {
        // A win at stored level 9 gives 10; a loss leaves 9, which is then the level its events
        // report.
        if (store) level = store->GetInt(PrefKeys::kCurLevel, 0) + (isPlayer ? 1 : 0);
        if (isPlayer) {
            if (store) store->SetInt(PrefKeys::kCurLevel, level);
            if (rate) rate->ResetWinProbability();
            if (store) AddToInt(*store, PrefKeys::kWinXxxMatches, 1);
            // What the stored level opens is kept with it (the level prize popup only tells of it).
            if (store && GameManager::instance) RoadMapRewardPopup::UnlockFromLevel(*store, level, GameManager::instance->roadMapData);
        } else if (rate) {
            rate->AddMoreWinProbability();
        }
        if (!store) return true;
        // The streak moves only while it is below the mission's target. With a target of 3, a win
        // at 2 makes 3 and a loss at 2 makes 0, but once at 3 it stays there even after a loss, so
        // a reached goal is not lost. With no target stored, the streak is not touched.
        int32_t row = store->GetInt(PrefKeys::kWinXxxMatchesInARow, 0);
        if (row < store->GetInt(PrefKeys::kWinMatchRowValue, 0))
            store->SetInt(PrefKeys::kWinXxxMatchesInARow, isPlayer ? row + 1 : 0);
        // Counts finished matches, won or lost.
        AddToInt(*store, PrefKeys::kCompleteXxxMatches, 1);
        return true;
    };
    if (!prefs) {
        Log::Warn(kTag, "no preference store; the match result is not kept");
        // Without a store the win chance in memory is still updated, and the reports below are
        // still sent.
        record(nullptr);
    } else if (!prefs->Transaction([&](Prefs& store) { return record(&store); })) {
        // Leaving here keeps listeners and reports from announcing a level that was not stored.
        if (rate) rate->currentWinProbability = chanceBefore;
        Log::Error(kTag, "the match result could not be saved; progress stays as it was and nothing is reported");
        return;
    }

    if (isPlayer) {
        // Told only after the result is stored, so listeners that read the level find the new one.
        if (GameManager* profile = GameManager::instance) profile->trophiesChanged(level);
        if (adjust) {
            if (event)
                adjust->PushEvent_Event_win_match(std::to_string(level));
            else
                adjust->PushEvent_Normal_win_match(std::to_string(level));
            // A win raises the level by one, so level 10 is reported on the win that takes 9 to
            // 10. Losses do not reach this check and so cannot report the same level again.
            if (std::find(std::begin(kPassLevels), std::end(kPassLevels), level) != std::end(kPassLevels))
                if (auto name = PassLevelEvent(level)) adjust->PushEvent(*name);
        }
        if (std::find(std::begin(kAnalyticsPassLevels), std::end(kAnalyticsPassLevels), level) !=
            std::end(kAnalyticsPassLevels))
            if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
                analytics->LogEvent("pass_lv" + std::to_string(level));
    } else {
        if (adjust) {
            if (event)
                adjust->PushEvent_Event_lose_match(std::to_string(level));
            else
                adjust->PushEvent_Normal_lose_match(std::to_string(level));
        }
        if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
            analytics->LogEvent(event ? "event_lose_match" : "normal_lose_match");
    }
}

// ---- leaving -----------------------------------------------------------------------------------

void GameController::ReturnHome(bool isBackButton) {
    // One way out per match: a second tap before the menu loads logs nothing more.
    if (returningHome_) return;
    returningHome_ = true;
    Runtime& runtime = GetRuntime();
    const LoadDataController* loader = LoadDataController::instance;
    const ItemController* items = ItemController::instance;

    std::vector<TrackingParameter> params;
    if (loader && items) {
        // Only categories that belong to the task and have a selection are listed; an id of 0
        // counts as nothing worn. An item 57 in category 3 is sent as "type_3" with 57.
        for (int32_t type : loader->task.filter_types) {
            auto it = items->idItemSelected.find(type);
            if (it != items->idItemSelected.end() && it->second != 0)
                params.emplace_back("type_" + std::to_string(type), it->second);
        }
    }
    // Copied before the mode, result, level and topic are added, so the profile receives the items
    // alone.
    if (GameManager* profile = GameManager::instance) profile->itemsSubmitted = params;
    params.emplace_back("mode", LoadDataController::IsEventMatch() ? "event" : "normal");
    // "quit" needs both the back button and a match without a result. Leaving by the back button
    // after judging still reports the win or loss.
    params.emplace_back("result", isBackButton && !judged_ ? "quit" : (isWin ? "win" : "lose"));

    SoundController::PlaySFX(runtime, "sfx_tap");
    runtime.GetScenes().Load(kMainMenuBuildIndex);

    // Read from the store, so after a saved win this is already the raised level.
    params.emplace_back("level", runtime.prefs ? runtime.prefs->GetInt(PrefKeys::kCurLevel, 0) : 0);
    params.emplace_back("topic_value", LoadDataController::CurrentTopicName());
    if (LogTrackingEvent* analytics = LogTrackingEvent::instance) analytics->LogEvent("end_match", params);
}

void GameController::PrepareBackHome() {
    UIController* ui = UIController::instance;
    // Only asks the player; the match itself is left through ReturnHome.
    if (ui && ui->quitConfirmPanel)
        ui->ShowPanel(*ui->quitConfirmPanel);
    else
        Log::Warn(kTag, "the match screen has no quit confirmation");
}

// ---- ownership ---------------------------------------------------------------------------------

void GameController::GetSaveItem() {
    const Prefs* prefs = GetRuntime().prefs;
    // Without a store the player owns nothing for this match, rather than keeping a list from
    // before.
    saveID = prefs ? PlayerPrefsX::GetIntArray(*prefs, kItemBoughtKey) : std::vector<int32_t>{};
}

void GameController::SetSaveItem() {
    // Writes the whole list, replacing the stored one. BuyItem does not use it, because there the
    // list has to be stored in the same transaction as the payment.
    if (Prefs* prefs = GetRuntime().prefs) PlayerPrefsX::SetIntArray(*prefs, kItemBoughtKey, saveID);
}

void GameController::GetHireItem() {
    const Prefs* prefs = GetRuntime().prefs;
    if (!prefs) {
        // All three lists are emptied together, since entry i of each describes the same hire.
        saveHireID.clear();
        saveHireTime.clear();
        saveOldPrice.clear();
        return;
    }
    saveHireID = PlayerPrefsX::GetIntArray(*prefs, kHireIdKey);
    saveHireTime = PlayerPrefsX::GetStringArray(*prefs, kHireTimeKey);
    saveOldPrice = PlayerPrefsX::GetIntArray(*prefs, kOldPriceKey);
    // Lists of 3, 2 and 3 entries are cut to 2. Cutting from the end keeps the positions matched;
    // the stored lists stay as they are until the next successful write.
    size_t n = std::min({saveHireID.size(), saveHireTime.size(), saveOldPrice.size()});
    if (saveHireID.size() != n || saveHireTime.size() != n || saveOldPrice.size() != n) {
        Log::Warn(kTag, "the hire lists have different lengths (", saveHireID.size(), " ids, ", saveHireTime.size(),
                  " times, ", saveOldPrice.size(), " prices); keeping the first ", n);
        saveHireID.resize(n);
        saveHireTime.resize(n);
        saveOldPrice.resize(n);
    }
}

bool GameController::SetHireItem() {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return false;
    // Writes the lists as they are in memory; false means there is no store or the write was not
    // kept.
    return prefs->Transaction([this](Prefs& store) { return WriteHireLists(store, saveHireID, saveHireTime, saveOldPrice); });
}

void GameController::SetPriceHireItem() {
    size_t n = std::min({saveHireID.size(), saveHireTime.size(), saveOldPrice.size()});
    // Read once, so every hire in the pass is judged against the same second.
    int64_t now = LocalNow();
    std::vector<int32_t> ids, prices;
    std::vector<std::string> times;
    std::vector<size_t> expired;
    for (size_t i = 0; i < n; ++i) {
        std::optional<int64_t> expiry = ParseHireTime(saveHireTime[i]);
        if (!expiry) Log::Warn(kTag, "hire of item ", saveHireID[i], " has an unreadable expiry '", saveHireTime[i], "'; it ends now");
        // Whole seconds: a hire whose expiry second has come has ended (as its countdown shows).
        if (!expiry || *expiry <= now) {
            // The position in the old lists is kept, not the id, because the old price is looked
            // up by it further down.
            expired.push_back(i);
            continue;
        }
        ids.push_back(saveHireID[i]);
        times.push_back(saveHireTime[i]);
        prices.push_back(saveOldPrice[i]);
    }
    // The lists that remain are stored together; until they are, the hires stay as saved.
    Prefs* prefs = GetRuntime().prefs;
    // The shortened lists are stored first and memory follows. If that fails, prices and lists
    // stay untouched and the same hires come up again on the next call. Without a store the hires
    // still end in memory.
    if (prefs && !prefs->Transaction([&](Prefs& store) { return WriteHireLists(store, ids, times, prices); })) {
        Log::Error(kTag, "the ended hires could not be saved; they are kept as they were");
    } else {
        // Has to run before the moves below, since the positions in `expired` refer to the lists
        // as they were. A hired item at -1 gets its old price back and is for sale again.
        for (size_t i : expired) SetPriceEverywhere(saveHireID[i], saveOldPrice[i]);
        saveHireID = std::move(ids);
        saveHireTime = std::move(times);
        saveOldPrice = std::move(prices);
    }
    // Runs after a failed save too.
    if (ItemController* items = ItemController::instance) items->SetPrice(false);
}

bool GameController::CheckSaveItem(int32_t idKey) const {
    return std::find(saveID.begin(), saveID.end(), idKey) != saveID.end();
}

// Goes from the position in the current list to the item's id and from there to its first hire
// entry. No value means the item is not hired, while 0 is an expiry in 1970 and so long past;
// callers must keep the two apart.
std::optional<int64_t> GameController::GetDateTimeItem(int itemIndex) const {
    ItemController* items = ItemController::instance;
    if (!items) return std::nullopt;
    const std::vector<Item>& list = items->CurrentList();
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= list.size()) return std::nullopt;
    int32_t id = list[itemIndex].id;
    size_t n = std::min(saveHireID.size(), saveHireTime.size());
    for (size_t i = 0; i < n; ++i) {
        if (saveHireID[i] != id) continue;
        // An unreadable expiry has passed: the countdown ends the hire at once.
        return ParseHireTime(saveHireTime[i]).value_or(0);
    }
    return std::nullopt;
}

const Item* GameController::FindMatchItem(int32_t itemID) const {
    const ItemController* items = ItemController::instance;
    if (!items) return nullptr;
    // Looks through every category, not just the one on screen, so it still finds an item after
    // the player has switched lists. The pointer leads into those lists and is valid only as long
    // as they are not rebuilt.
    for (const auto& [type, list] : items->itemData)
        for (const Item& item : list)
            if (item.id == itemID) return &item;
    return nullptr;
}

bool GameController::SetPriceEverywhere(int32_t itemID, int32_t price) {
    ItemController* items = ItemController::instance;
    if (!items) return false;
    bool found = false;
    // The search goes on after a hit, so an id that appears in several categories gets the same
    // price in each. Within one list only the first entry with the id is changed.
    for (auto& [type, list] : items->itemData) {
        auto it = std::find_if(list.begin(), list.end(), [itemID](const Item& item) { return item.id == itemID; });
        if (it == list.end()) continue;
        it->price = price;
        found = true;
    }
    return found;
}

int32_t GameController::CellTypeOf(int32_t itemID) const {
    const ItemController* items = ItemController::instance;
    if (!items) return 0;
    // Accessories share one category on screen but have sub-types, so the sub-type is used when
    // there is one. The buy effect and the cell refresh find their cell by this value.
    if (items->typeIndex == TypeIndex::Accessory) {
        int32_t sub = items->GetAccessoryChildType(itemID);
        if (sub > 0) return sub;
    }
    return items->typeID;
}

void GameController::RewearLater(int32_t itemID) {
    // Carries the id through the delay, not the position, because the current list can change
    // meanwhile. SelectOnClick takes a position, so it is searched for again when the delay is
    // over.
    Invoke(kRewearDelay, [itemID] {
        ItemController* items = ItemController::instance;
        if (!items) return;
        const std::vector<Item>& list = items->CurrentList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id == itemID) {
                items->SelectOnClick(static_cast<int>(i));
                return;
            }
        Log::Info(kTag, "item ", itemID, " left the current list before it could be worn again");
    });
}

// ---- buying ------------------------------------------------------------------------------------

bool GameController::BuyItem(int itemIndex, const Item& item, const std::string& typeItem, const std::string& price_unit) {
    Runtime& runtime = GetRuntime();
    ItemController* items = ItemController::instance;
    GameManager* profile = GameManager::instance;
    if (!items || !profile) {
        Log::Warn(kTag, "a buy of item ", item.id, " without the outfit controller or the profile; nothing bought");
        return false;
    }
    // The confirmed item is bought by its id: the list may have moved on since the popup opened.
    const std::vector<Item>& list = items->CurrentList();
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= list.size() || list[itemIndex].id != item.id)
        Log::Info(kTag, "item ", item.id, " is no longer at position ", itemIndex, " of the list; buying it by id");
    // The price in the match's lists is checked besides the one passed in: the item may have been
    // bought (0) or hired (-1) since the popup took its copy. The id check also covers an owned
    // item that is in none of this match's lists.
    const Item* current = FindMatchItem(item.id);
    if ((current && current->price <= 0) || item.price <= 0 || CheckSaveItem(item.id)) {
        Log::Warn(kTag, "item ", item.id, " is already owned, hired or free; nothing bought");
        return false;
    }
    const int32_t price = item.price;
    // Unit "1" is cash; any other unit is paid in gems.
    const bool cash = item.price_unit == "1";

    // The price, the owned list and the buy counter are saved together or not at all.
    std::vector<int32_t> owned = saveID;
    owned.push_back(item.id);
    const char* counter = price_unit == "1" ? PrefKeys::kBuyXxxItemSoftCurrency : PrefKeys::kBuyXxxItemHardCurrency;
    // The list and the counter are written through the store that Spend passes in, which ties them
    // to the payment; writing them after Spend returned could leave a paid item without an owner.
    const bool paid = profile->Spend(cash ? Currency::Soft : Currency::Hard, price, [&](Prefs& prefs) {
        PlayerPrefsX::SetIntArray(prefs, kItemBoughtKey, owned);
        AddToInt(prefs, counter, 1);
    });
    if (!paid) {
        Log::Warn(kTag, "item ", item.id, " (", price, cash ? " cash" : " gems", ") was not bought: too little held or not saved");
        return false;
    }
    saveID = std::move(owned);
    // Price 0 marks the item as owned from here on, so a second buy of it is turned away above.
    SetPriceEverywhere(item.id, 0);
    profile->currentItemID = std::to_string(item.id);

    int32_t k = CellTypeOf(item.id);
    ItemListView* view = typeItem == "makeup" ? static_cast<ItemListView*>(items->OSAMakeUp ? items->OSAMakeUp : ItemMakeUpScrollView::instance)
                                              : static_cast<ItemListView*>(items->OSAItem ? items->OSAItem : ItemScrollView::instance);
    if (view) view->PlayBuyEffect(k);
    SoundController::PlaySFX(runtime, "claim_gem");
    if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
        analytics->LogSinks(cash ? "cash" : "gem", LoadDataController::IsEventMatch() ? "event_buy_item" : "normal_buy_item", price);

    UIController* ui = UIController::instance;
    if (ui) ui->SetSubmitEnabled(true);
    if (view) view->RefreshRememberedCell(k);
    if (ui && ui->state_gameplay == STATE_GAMEPLAY::Makeup && items->typeIndex != 11 && items->typeIndex != 12)
        RewearLater(item.id);
    return true;
}

// ---- hiring ------------------------------------------------------------------------------------

void GameController::WatchAds(const std::string& typeItem, std::function<void(bool hired)> onEnded) {
    // Wraps the optional callback, so each exit can report without testing whether there is one.
    auto ended = [onEnded](bool hired) {
        if (onEnded) onEnded(hired);
    };
    // Remembered for HireItem, which has no type argument. The ad's own callback uses its captured
    // copy instead, so a later call cannot change it.
    currentTypeItemHire = typeItem;
    ItemController* items = ItemController::instance;
    if (!items) return ended(false);
    const std::vector<Item>& list = items->CurrentList();
    if (items->currentID < 0 || static_cast<size_t>(items->currentID) >= list.size()) {
        Log::Warn(kTag, "no item at position ", items->currentID, " of the current list to hire");
        return ended(false);
    }
    // What the reward hires is fixed now.
    const int32_t itemID = list[items->currentID].id;
    const int32_t k = CellTypeOf(itemID);
    IronsourceController* ads = IronsourceController::instance;
    if (!ads) {
        Log::Warn(kTag, "no ad controller; item ", itemID, " cannot be hired");
        return ended(false);
    }
    RewardedState state = LoadDataController::IsEventMatch() ? RewardedState::Event_Hire_Item : RewardedState::Normal_Hire_Item;
    ads->ShowRewardedAd(
        state, RewardedPlacementName::HireItem, *this,
        [this, itemID, k, typeItem, ended] { ended(HireItemByID(itemID, k, typeItem)); },
        [itemID, ended] {
            Log::Info(kTag, "the hire ad for item ", itemID, " ended without a reward");
            ended(false);
        });
}

void GameController::HireItem(int itemIndex) {
    ItemController* items = ItemController::instance;
    if (!items) return;
    const std::vector<Item>& list = items->CurrentList();
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= list.size()) {
        Log::Warn(kTag, "no item at position ", itemIndex, " of the current list to hire");
        return;
    }
    // Takes the id at once and leaves the price checks and saving to HireItemByID, whose result is
    // not passed on here.
    int32_t itemID = list[itemIndex].id;
    HireItemByID(itemID, CellTypeOf(itemID), currentTypeItemHire);
}

bool GameController::HireItemByID(int32_t itemID, int32_t k, const std::string& typeItem) {
    Runtime& runtime = GetRuntime();
    ItemController* items = ItemController::instance;
    const Item* item = FindMatchItem(itemID);
    if (!items || !item) {
        Log::Warn(kTag, "item ", itemID, " is not in this match's lists; nothing hired");
        return false;
    }
    // Only cash items that are still for sale can be hired. The price check also stops a second
    // hire of an item already at -1, which would store -1 as its old price.
    if (item->price <= 0 || item->price_unit != "1") {
        Log::Warn(kTag, "item ", itemID, " is owned, hired, free or not a cash item (price ", item->price, "); nothing hired");
        return false;
    }
    Prefs* prefs = runtime.prefs;
    if (!prefs) {
        Log::Error(kTag, "no preference store; item ", itemID, " cannot be hired");
        return false;
    }
    double hours = FirebaseController::instance ? FirebaseController::instance->hireTime : kDefaultHireHours;
    // A NaN would slip through a plain test for below zero, and rounding it has no defined result,
    // hence the check for a finite number. Zero is allowed and gives a hire that has ended by the
    // next check.
    if (!std::isfinite(hours) || hours < 0) {
        Log::Warn(kTag, "hireTime ", hours, " is not a duration; hiring for ", kDefaultHireHours, " hours");
        hours = kDefaultHireHours;
    }
    hours = std::min(hours, kMaxHireHours);
    // Fractions of an hour are kept to the second: 12 hours add 43,200 and 0.5 hours add 1,800.
    int64_t expiry = LocalNow() + static_cast<int64_t>(std::llround(hours * 3600.0));

    // The three lists and the ad-hire counter are saved together or not at all.
    std::vector<int32_t> ids = saveHireID, prices = saveOldPrice;
    std::vector<std::string> times = saveHireTime;
    ids.push_back(itemID);
    times.push_back(FormatHireTime(expiry));
    // The price must be noted before SetPriceEverywhere below: `item` points into the match's
    // lists and would read -1 afterwards, leaving no price to go back to.
    prices.push_back(item->price);
    const bool saved = prefs->Transaction([&](Prefs& store) {
        // Returning false gives up the whole transaction, so the counter never counts a hire that
        // was not stored.
        if (!WriteHireLists(store, ids, times, prices)) return false;
        AddToInt(store, PrefKeys::kBuyXxxItemAd, 1);
        return true;
    });
    if (!saved) {
        Log::Error(kTag, "the hire of item ", itemID, " could not be saved; nothing hired");
        return false;
    }
    saveHireID = std::move(ids);
    saveHireTime = std::move(times);
    saveOldPrice = std::move(prices);
    // An item at 300 now shows -1 while 300 waits in saveOldPrice, from where SetPriceHireItem
    // restores it when the hire ends.
    SetPriceEverywhere(itemID, -1);

    ItemListView* view = typeItem == "makeup" ? static_cast<ItemListView*>(items->OSAMakeUp ? items->OSAMakeUp : ItemMakeUpScrollView::instance)
                                              : static_cast<ItemListView*>(items->OSAItem ? items->OSAItem : ItemScrollView::instance);
    if (view) view->RefreshRememberedCell(k);
    UIController* ui = UIController::instance;
    if (ui) ui->SetSubmitEnabled(true);
    if (ui && ui->state_gameplay == STATE_GAMEPLAY::Makeup && items->typeIndex != 9 && items->typeIndex != 10)
        RewearLater(itemID);

    const bool event = LoadDataController::IsEventMatch();
    const std::string topic = LoadDataController::CurrentTopicName();
    if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
        analytics->LogEvent(event ? "event_buy_item_ad" : "normal_buy_item_ad",
                            {TrackingParameter("item", itemID), TrackingParameter("topic_value", topic)});
    if (AdjustManager* adjust = AdjustManager::instance) {
        if (event)
            adjust->PushEvent_Event_buy_item_ad(topic, std::to_string(itemID));
        else
            adjust->PushEvent_Normal_buy_item_ad(topic, std::to_string(itemID));
    }
    return true;
}

// ---- hire expiry text --------------------------------------------------------------------------

std::string GameController::FormatHireTime(int64_t localSeconds) {
    // Zero gives "1970-01-01 00-00-00". The seconds are on the scale of LocalNow, so the text
    // shows the device's local time.
    CivilTime t = CivilFromUnix(localSeconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::optional<int64_t> GameController::ParseHireTime(const std::string& text) {
    // Exactly "yyyy-MM-dd HH-mm-ss".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != '-' || text[16] != '-')
        return std::nullopt;
    CivilTime t;
    // Each field is read from its fixed place, the year at 0 and the seconds at 17. A sign or a
    // space is no digit, so no field can come out negative.
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
        !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second))
        return std::nullopt;
    // The month range is tested before DaysIn, which uses it as an index. 2024-02-29 is accepted
    // and 2023-02-29 is not; the time fields need only an upper limit.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysIn(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    // The reverse of FormatHireTime, so a stored expiry compares directly with LocalNow.
    return UnixFromCivil(t);
}

}  // namespace vestara
