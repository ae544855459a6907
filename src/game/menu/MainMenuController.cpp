/*
 * Prepares the home screen from the saved preferences, opens the daily features that are due and
 * takes the player from a tap on Start to the match scene. A normal or an event start chooses the
 * mode, then both show the opponent search; the hand-over comes later through ReadyBtn, which ends
 * in LoadScene, with the loading transition in between when there is one. Two flags keep a start
 * from running twice: the Start button's interactable state covers the time the search is up, and
 * matchStarting_ covers the time from ReadyBtn on. Update gives the button back when the search
 * closes without a match. The daily checks rely on the server time and do nothing until it is
 * known.
 */
#include "game/menu/MainMenuController.h"

#include <cstdio>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/daily/DailyMissionController.h"
#include "game/daily/PopupDailyGift.h"
#include "game/daily/PopupDailySpin.h"
#include "game/content/LoadDataController.h"
#include "game/events/EventMenuController.h"
#include "game/events/EventModeController.h"
#include "game/menu/FindCompetitorPanel.h"
#include "game/menu/Transistion.h"
#include "game/menu/UIMenuController.h"
#include "game/online/WorldTime.h"
#include "game/shell/GameManager.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/TutorialState.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "menu";
constexpr const char* kTapSound = "sfx_tap";
constexpr const char* kGamePlayScene = "GamePlay";

// The connection is released, so nothing here disconnects it when the owner goes away. The handler
// therefore tests the owner's token at each click before running an action that may hold a raw
// pointer to that owner.
void Wire(Button* button, Behaviour& owner, std::function<void()> action) {
    if (!button) return;
    button->onClick
        .Connect([token = owner.Token(), action = std::move(action)] {
            if (!token.expired()) action();
        })
        .Release();
}

}  // namespace

// Looks up every node before touching the component, so a prefab with a missing part returns null
// and leaves no half-bound controller behind. A controller already on the root is reused rather
// than added a second time.
MainMenuController* MainMenuController::Attach(Node& root) {
    PrefabBinder bind(root, "MainMenuController");
    auto* start = bind.Get<Button>("panelSafe/bottomBar/btnStart");
    Node* lock = bind.Node("panelSafe/btnSpin/lock");
    Node* badge = bind.Node("panelSafe/btnSpin/badge");
    Node* dot = bind.Node("panelSafe/btnMission/dot");
    auto* mission = bind.Get<Button>("panelSafe/btnMission");
    auto* setting = bind.Get<Button>("panelSafe/btnSetting");
    Node* bars = bind.Node("panelSafe/topBar");
    // Fetched only to prove that the bar has a Canvas; OnOffCanvasGemsBar gets it again from
    // topBar whenever the sort order changes.
    auto* barsCanvas = bind.Get<Canvas>("panelSafe/topBar");
    Node* tutorial = bind.Node("tutorialPanel");
    Node* search = bind.Node("findCompetitorPanel");
    Node* settingPanel = bind.Node("settingPanel");
    Node* dataNull = bind.Node("popupItemDataNull");
    if (!bind.Ok() || !barsCanvas) return nullptr;  // logged

    auto* self = root.Get<MainMenuController>() ? root.Get<MainMenuController>() : root.Add<MainMenuController>();
    self->home = &root;
    self->btnStart = start;
    self->spinLock = lock;
    self->spinBadge = badge;
    self->missionDot = dot;
    self->topBar = bars;
    self->tutorialPanel = tutorial;
    self->findCompetitorPanel = search;
    self->popupItemDataNull = dataNull;
    Wire(start, *self, [self] { self->StartGame(); });
    Wire(mission, *self, [self] { self->BottomTaskOnClick(); });
    Wire(setting, *self, [settingPanel] {
        if (UIMenuController* ui = UIMenuController::instance) ui->ShowPanel(*settingPanel);
    });
    return self;
}

void MainMenuController::Created() {
    ClaimInstance(this);
    // In sleep mode the match keeps the screen awake; the menu lets it follow the device again.
    const FirebaseController* remote = FirebaseController::instance;
    if (remote && remote->sleepMode == 1) GetRuntime().GetDevice().keepAwake = false;
}

void MainMenuController::Start() {
    Runtime& runtime = GetRuntime();
    Prefs* prefs = runtime.prefs;
    if (!prefs) {
        Log::Error(kTag, "no preference store; the home screen is not prepared");
        return;
    }
    SetUpSpinButton(*prefs);

    if (GameManager* profile = GameManager::instance) {
        int32_t avatarId = prefs->GetInt(PrefKeys::kAvatarId, 0);
        const auto& avatars = profile->sampleAvatars;
        // The negative test must come before the cast, since -1 as size_t would be a huge index.
        // With 8 avatars the ids 0 to 7 pass, while 8 or -1 falls back to 0 for this session; the
        // saved id is not rewritten. An empty list with id 0 is accepted silently, and no avatar
        // is set.
        if (avatarId < 0 || static_cast<size_t>(avatarId) >= avatars.size()) {
            if (!avatars.empty() || avatarId != 0) Log::Warn(kTag, "AVATAR_ID ", avatarId, " is not an avatar; using 0");
            avatarId = 0;
        }
        if (!avatars.empty()) profile->playerAvatarChange(avatars[static_cast<size_t>(avatarId)]);
        profile->GetValue();
    }

    // A start time of 0, also the default for a missing key, means no mission cycle has begun, so
    // the dot is left as it is.
    if (prefs->GetInt(kStartMissionTimeKey, 0) != 0) CheckMissionDone();
    runtime.GetDevice().multiTouch = false;
    DailyFirstOpen(*prefs);

    AnalyticsLogger::LogLoadingFinish("home", true);
    if (GameManager* profile = GameManager::instance) profile->stateGame = StateGame::MainMenu;
    if (SoundController* sound = SoundController::instance) sound->ApplySettings();

    // Straight on to the next match when the result screen asked for one.
    if (StartGameRequested(runtime)) {
        // Cleared before the routine starts, so one request gives one match and a later return to
        // the home screen does not start another.
        startGameRequest_ = nullptr;
        StartRoutine(StartNextMatch());
    }
}

Routine MainMenuController::StartNextMatch() {
    // After every part of the home screen has started.
    co_await NextFrame();
    StartGame();
}

// Every way out of a start that leads to no match ends here, including ShowSearchPanel failing to
// show anything: the button is off, the panel is not active, and the next frame turns the button
// on again. The menu state goes back to Menu only from None, the value StartGame set, so a state
// set by something else in the meantime is kept.
void MainMenuController::Update() {
    // A search panel that closed without starting a match gives the Start button back.
    if (!btnStart || btnStart->interactable || matchStarting_) return;
    if (findCompetitorPanel && findCompetitorPanel->ActiveSelf()) return;
    btnStart->interactable = true;
    if (UIMenuController* ui = UIMenuController::instance; ui && ui->stateMenu == STATE_MENU::None)
        ui->stateMenu = STATE_MENU::Menu;
}

// ---- Menu start.

std::optional<int64_t> MainMenuController::ParseSpinDate(const std::string& text) {
    int day = 0, month = 0, year = 0, used = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%2d-%2d-%4d%n", &day, &month, &year, &used) != 3 || used != 10)
        return std::nullopt;
    // sscanf skips leading blanks and takes signs, so " 5-03-2024" or "+5-03-2024" would fill all
    // 10 characters and pass the test above. Checking each digit position refuses them.
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    CivilTime civil;
    civil.year = year;
    civil.month = month;
    civil.day = day;
    const int64_t t = UnixFromCivil(civil);
    // A day or month out of range would be normalised into another date.
    if (month < 1 || month > 12 || day < 1 || !(CivilFromUnix(t) == civil)) return std::nullopt;
    return t;
}

void MainMenuController::SetUpSpinButton(Prefs& prefs) {
    const bool unlocked = PlayerPrefsX::GetBool(prefs, kUnlockDailySpinKey, false);
    if (spinLock) spinLock->SetActive(!unlocked);
    if (!unlocked) {
        if (spinBadge) spinBadge->SetActive(false);
        return;
    }
    // The badge shows while the flag is false. A missing flag reads as true, so it stays hidden
    // until a free spin has been granted.
    if (spinBadge) spinBadge->SetActive(!PlayerPrefsX::GetBool(prefs, kIsSpinKey, true));
    // A new free spin once the server's date is past the day after the last opening (the badge
    // shows it from the next start).
    PopupDailySpin::GrantDailySpin(GetRuntime());
}

void MainMenuController::DailyFirstOpen(Prefs& prefs) {
    // The day comes from the server time; without it the check waits for a later start.
    const WorldTime* time = WorldTime::instance;
    if (!time || time->currentState != WorldTime::State::Success) {
        Log::Info(kTag, "the server time is not known; the daily first open is not checked");
        return;
    }
    const int64_t now = time->GetCurrentUnixTime();
    const auto today = static_cast<int32_t>(WorldTime::RoundDownUnixTime(now));
    // On the very first opening the day is only recorded. What is stored is the rounded-down time,
    // so the wait below counts from that point and not from the moment of opening; opening late
    // does not push the next daily opening back.
    if (prefs.GetInt(kLastDayJoinGameKey, 0) == 0) prefs.SetInt(kLastDayJoinGameKey, today);
    if (now - prefs.GetInt(kLastDayJoinGameKey, 0) < kDailyOpenSeconds) return;
    UIMenuController* ui = UIMenuController::instance;
    PopupDailyGift* gift = ui && ui->popupDailyGift ? ui->popupDailyGift->Get<PopupDailyGift>() : nullptr;
    // The gift records the day when it is collected, with its payment.
    if (!TutorialState::Done(GetRuntime()) || !gift) prefs.SetInt(kLastDayJoinGameKey, today);
    if (!TutorialState::Done(GetRuntime())) return;
    if (gift) {
        gift->Open(today);
    } else {
        // The daily gift popup opens here once the daily gift is part of the game.
        Log::Info(kTag, "a new day: the daily gift is not part of this build");
    }
}

// Lights the dot when at least one mission of the current day has reached its required count and
// has not been claimed. Progress is stored under the mission type itself and the claim under the
// same name plus a suffix. Without the mission data the dot goes off.
void MainMenuController::CheckMissionDone() {
    Prefs* prefs = GetRuntime().prefs;
    const FirebaseController* remote = FirebaseController::instance;
    bool done = false;
    if (prefs && remote && remote->dailyMissionData) {
        const auto& days = remote->dailyMissionData->listMissionByDay;
        // The saved day counts from 1 and the list from 0: MISSION_DAY 3 reads entry 2, and a
        // missing key reads entry 0. A day outside the list is logged and lights no dot.
        const int32_t day = prefs->GetInt(kMissionDayKey, 1) - 1;
        if (day >= 0 && static_cast<size_t>(day) < days.size()) {
            for (const Mission& m : days[static_cast<size_t>(day)].missions) {
                if (prefs->GetInt(m.missionType, 0) >= m.require &&
                    !PlayerPrefsX::GetBool(*prefs, m.missionType + kClaimSuffix)) {
                    done = true;
                    break;
                }
            }
        } else {
            Log::Warn(kTag, "MISSION_DAY ", day + 1, " is not a day of the ", days.size(), " mission days; no mission dot");
        }
    }
    if (missionDot) missionDot->SetActive(done);
}

// ---- Daily checks (run once the feature hints have nothing to show).

void MainMenuController::CheckDailyShowPopup() {
    Runtime& runtime = GetRuntime();
    Prefs* prefs = runtime.prefs;
    if (!prefs) return;
    if (prefs->GetInt(PrefKeys::kFirstTimePlayGame, 0) == 0) {
        if (tutorialPanel) tutorialPanel->SetActive(true);
        return;
    }
    if (BackToEventPanel()) return;
    // Only the server time says a cycle is over (the device clock may be moved).
    const WorldTime* time = WorldTime::instance;
    if (!time || time->currentState != WorldTime::State::Success) return;
    const int64_t now = time->GetCurrentUnixTime();
    // A missing start time reads as 0, which puts the end of the cycle far in the past, so a
    // player who has never started one gets the panel too. The sum is made in 64 bits and cannot
    // overflow.
    const int64_t start = prefs->GetInt(kStartMissionTimeKey, 0);
    if (start + kMissionCycleSeconds < now && runtime.GetDevice().reachability == Reachability::Reachable) {
        OnOffCanvasGemsBar(true);
        OpenDailyMissionPanel("auto_show");
    }
}

// True when the loader is still in event mode, which lasts until StartGame sets it to normal, and
// the play was not a special one. It also checks that the event, its controller and the event menu
// exist; AutoOpenEventActivePanel dereferences them on the strength of this answer alone.
bool MainMenuController::BackToEventPanel() const {
    const LoadDataController* loader = LoadDataController::instance;
    Prefs* prefs = GetRuntime().prefs;
    if (!loader || loader->gameMode != GameMode::Event || !prefs) return false;
    if (PlayerPrefsX::GetBool(*prefs, PrefKeys::kIsSpecialPlay, false)) return false;
    const EventModeController* events = EventModeController::instance;
    return events && events->currentEvent && EventMenuController::instance;
}

void MainMenuController::AutoOpenEventActivePanel() {
    // After an event match the player lands on its panel.
    if (!BackToEventPanel()) return;
    EventMenuController::instance->ShowEventPanel(*EventModeController::instance->currentEvent);
}

void MainMenuController::BottomTaskOnClick() {
    SoundController::PlaySFX(GetRuntime(), kTapSound);
    OnOffCanvasGemsBar(true);
    OpenDailyMissionPanel("click_home");
}

// Callers raise the bars first, so that they draw above the panel. The source is set before Open
// so that it is already in place while the panel opens.
void MainMenuController::OpenDailyMissionPanel(const std::string& actionSource) {
    if (dailyMissionPanel) {
        if (auto* missions = dailyMissionPanel->Get<DailyMissionController>()) {
            missions->SetActionSource(actionSource);
            missions->Open();
        }
        return;
    }
    // The daily-mission panel opens here (with actionSource) once daily missions are part of the game.
    Log::Info(kTag, "daily missions asked for (", actionSource, "); they are not part of this build");
    // No panel came up, so the bars the caller raised go back to the screen's own order.
    OnOffCanvasGemsBar(false);
}

void MainMenuController::OnOffCanvasGemsBar(bool above) {
    // Above an open panel the bars draw in their own sort position; otherwise with the screen.
    if (!topBar) return;
    if (auto* canvas = topBar->Get<Canvas>()) canvas->overrideSorting = above;
    topBar->sortingOrder = above ? kBarsAboveOrder : 0;
    GetRuntime().MarkHierarchyDirty();
}

// ---- Starting matches.

void MainMenuController::ShowSearchPanel() {
    UIMenuController* ui = UIMenuController::instance;
    if (!findCompetitorPanel || !ui) {
        Log::Error(kTag, "the home screen has no opponent search; no match can start");
        return;
    }
    ui->ShowPanel(*findCompetitorPanel);
    if (FindCompetitorPanel* search = FindCompetitorPanel::instance)
        search->ShowPanel();
    else
        Log::Warn(kTag, "the opponent search has no controller");
}

// Reached from the Start button and from StartNextMatch. The button doubles as the lock: it is
// turned off before the search is shown, and a second call returns at once.
void MainMenuController::StartGame() {
    if (btnStart && !btnStart->interactable) return;  // a match is on its way
    Runtime& runtime = GetRuntime();
    // The loader may still be in event mode from an earlier match, so this must come before the
    // search is shown, or the search would treat the visit as an event's.
    if (LoadDataController* loader = LoadDataController::instance) loader->gameMode = GameMode::Normal;
    if (UIMenuController* ui = UIMenuController::instance) ui->stateMenu = STATE_MENU::None;
    SoundController::PlaySFX(runtime, kTapSound);
    if (btnStart) btnStart->interactable = false;
    if (tutorialPanel && tutorialPanel->ActiveSelf()) {
        tutorialPanel->SetActive(false);
        AnalyticsLogger::LogTutorialAction("click", "click_start", 1);
    }
    ShowSearchPanel();
}

// Starts an event match in two parts: the task is chosen at once and decides whether the search
// opens, while the callback reports whether the content is ready and only then takes the entry
// fee. An event without a usable task shows the popup and leaves the current event topic and the
// bars unchanged.
void MainMenuController::StartEventGame(const EventModel& eventData, std::function<bool()> chargeWhenReady) {
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) {
        Log::Error(kTag, "no content loader; event ", eventData.event_id, " cannot be played");
        return;
    }
    auto token = Token();
    const bool chosen = loader->StartEventGame(eventData, [this, token, id = eventData.event_id,
                                                           charge = std::move(chargeWhenReady)](bool ready) {
        // The answer may come after this screen is gone or once a match is already starting; in
        // both cases it is dropped, with no charge and no popup.
        if (token.expired() || matchStarting_) return;
        // The order matters: charge runs only when the content is ready, so a player pays nothing
        // for an event that cannot be dressed. An event with no charge function passes as free. A
        // charge that returns false falls through to the warning and the popup.
        if (ready && (!charge || charge())) return;
        Log::Warn(kTag, ready ? "the entry fee of event " : "the clothes of event ", id,
                  ready ? " could not be taken" : " cannot be had");
        if (UIMenuController* ui = UIMenuController::instance; ui && popupItemDataNull) ui->ShowPanel(*popupItemDataNull);
    });
    if (!chosen) {
        Log::Warn(kTag, "event ", eventData.event_id, " has no task of topic ", eventData.topic_id);
        if (UIMenuController* ui = UIMenuController::instance; ui && popupItemDataNull) ui->ShowPanel(*popupItemDataNull);
        return;
    }
    currentEventTopic = eventData.topic_id;
    OnOffCanvasGemsBar(false);
    ShowSearchPanel();
    if (Transistion* cover = Transistion::instance) cover->styleName = eventData.name;
}

void MainMenuController::ReadyBtn() {
    if (matchStarting_) return;  // the start acts once
    // Stays set until the load fails. Meanwhile Update leaves the Start button off, even after the
    // search panel has closed.
    matchStarting_ = true;
    Runtime& runtime = GetRuntime();
    const int32_t level = runtime.prefs ? runtime.prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
        analytics->LogEvent("start_match", {{"level", level},
                                            {"mode", LoadDataController::IsEventMatch() ? "event" : "normal"},
                                            {"topic_value", LoadDataController::CurrentTopicName()}});
    SoundController::PlaySFX(runtime, kTapSound);
    if (Transistion* cover = Transistion::instance) {
        cover->StartLoad();
    } else {
        Log::Warn(kTag, "no loading transition; the match loads at once");
        LoadScene();
    }
}

void MainMenuController::LoadScene() {
    Runtime& runtime = GetRuntime();
    // On failure the flag is cleared first, which lets ReadyBtn act again and Update hand back the
    // Start button, and then the cover is told to abort. The home screen is hidden only after a
    // successful load, so a failed one still leaves the player a screen.
    if (!runtime.GetScenes().Load(kGamePlayScene)) {
        Log::Error(kTag, "the match scene cannot be loaded; the home screen stays");
        matchStarting_ = false;
        if (Transistion* cover = Transistion::instance) cover->Abort("the match scene cannot be loaded");
        return;
    }
    if (home) home->SetActive(false);
    AnalyticsLogger::LogLoadingStart("gameplay");
}

// ---- The next match from the result screen.

void MainMenuController::StartGameOnNextOpen(const Runtime& runtime) { startGameRequest_ = &runtime; }

// The request is the address of the runtime it was made for, so it is answered only in that same
// runtime. With no request the pointer is null and matches none.
bool MainMenuController::StartGameRequested(const Runtime& runtime) { return startGameRequest_ == &runtime; }

}  // namespace vestara
