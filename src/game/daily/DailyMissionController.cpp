/*
 * Runs the daily missions panel. Shown subscribes to the server-time signal, copies the remote
 * record at the first opening and calls CheckInternet, which goes offline, starts a new cycle in
 * the store, or reads the running one back. InitMission then fills the rows from missionDayData,
 * and a paid row comes back through OnRowClaimed to recount the progress towards the special
 * match. Update derives the countdown from the stored start time and calls CheckInternet again
 * once the cycle is over. The store holds the lasting state, and the members are rebuilt from it
 * at each successful check.
 */
#include "game/daily/DailyMissionController.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/ProgressBar.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/config/FirebaseController.h"
#include "game/daily/MissionObject.h"
#include "game/daily/SaleoffController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/UIMenuController.h"
#include "game/online/WorldTime.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "DailyMissionController";

// Touches the node only when its state differs, so refreshing the panel repeatedly causes no
// needless activation changes; a null node is ignored.
void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

}  // namespace

DailyMissionController* DailyMissionController::Attach(Node& panel) {
    PrefabBinder bind(panel, "DailyMissionController");
    Node* missions = bind.Node("content/missionPanel");
    Node* offline = bind.Node("content/noInternetPanel");
    Node* fresh = bind.Node("content/newMissionsPanel");
    auto* time = bind.Get<UIText>("content/txtTime");
    auto* freshTime = bind.Get<UIText>("content/newMissionsPanel/txtTime");
    Node* barNode = bind.Node("content/missionPanel/special/bar");
    auto* bar = bind.Get<ProgressBar>("content/missionPanel/special/bar");
    auto* barText = bind.Get<UIText>("content/missionPanel/special/bar/txtProgress");
    auto* claim = bind.Get<Button>("content/missionPanel/special/btnClaim");
    auto* value = bind.Get<UIText>("content/missionPanel/special/reward/txtValue");
    Node* cash = bind.Node("content/missionPanel/special/reward/iconCash");
    Node* gem = bind.Node("content/missionPanel/special/reward/iconGem");
    auto* close = bind.Get<Button>("content/btnClose");
    std::array<Node*, kRows> rows{};
    for (int i = 0; i < kRows; ++i) rows[static_cast<size_t>(i)] = bind.Node("content/missionPanel/list/row" + std::to_string(i));
    if (!bind.Ok()) return nullptr;  // logged
    // The rows are attached before the controller is added, so a row that fails to bind leaves the
    // panel without a half-filled controller.
    std::array<MissionObject*, kRows> objects{};
    for (size_t i = 0; i < rows.size(); ++i)
        if (!(objects[i] = MissionObject::Attach(*rows[i]))) return nullptr;  // logged
    auto* self = panel.Get<DailyMissionController>() ? panel.Get<DailyMissionController>() : panel.Add<DailyMissionController>();
    self->missionPanel = missions;
    self->noInternetPanel = offline;
    self->newMissionsPanel = fresh;
    self->txtTime = time;
    self->txtTimeNewMissions = freshTime;
    self->specialBar = barNode;
    self->specialProgress = bar;
    self->txtSpecialProgress = barText;
    self->btnSpecialClaim = claim;
    self->txtSpecialValue = value;
    self->specialCash = cash;
    self->specialGem = gem;
    self->btnClose = close;
    self->missionObjects = objects;
    // A row calls this as the last step of a paid claim, so its isClaim is already true when the
    // progress is recounted.
    for (MissionObject* row : objects) row->onClaimed = [self](MissionObject& r) { self->OnRowClaimed(r); };
    claim->onClick.Connect([self] { self->ClaimSpecialMission(); }).Release();
    close->onClick.Connect([self] { self->ClosePanel(); }).Release();
    ButtonBack::Attach(panel, *close);
    return self;
}

void DailyMissionController::Created() { ClaimInstance(this); }

int DailyMissionController::NextEntry(int32_t lastDay, size_t count) {
    if (count == 0) return -1;
    // A negative number, or one past the end because the remote list became shorter, also starts
    // again from the first entry.
    if (lastDay < 0 || static_cast<size_t>(lastDay) >= count) return 0;
    // The stored number counts from 1, so it is already the index from 0 of the following entry:
    // in a list of 3, 1 gives index 1, 2 gives index 2, and 3 was caught above and gives 0.
    return lastDay;
}

// Part seconds are dropped and negative time counts as zero: 59.9 shows as 59 seconds, -1 as 0.
std::string DailyMissionController::Clock(float seconds) {
    return SaleoffController::Clock(static_cast<int64_t>(std::floor(std::max(seconds, 0.f))));
}

// Caps the day's missions at the rows the panel has; loops over the missions and the special
// progress both use this number, so missions past the cap are not needed for the unlock.
int DailyMissionController::Rows() const {
    return static_cast<int>(std::min(missionDayData.missions.size(), static_cast<size_t>(kRows)));
}

void DailyMissionController::LogDay(const char* name) {
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogEvent(name, {{"day", static_cast<int64_t>(missionDay + 1)}});
}

void DailyMissionController::Open() {
    // Cleared here too, so a panel opened again while its closing animation runs can still be
    // closed.
    closing_ = false;
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ShowPanel(GetNode());
    else
        PopupAnimation::Show(GetNode());
}

void DailyMissionController::Shown() {
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogEvent("dailytask_open", {{"action", actionSource}});
    // The old connection goes first, so being shown twice without a Hidden in between leaves a
    // single subscription.
    timeArrived_.Disconnect();
    if (WorldTime* time = WorldTime::instance) timeArrived_ = time->dailyMissionCheckInternet.Connect([this] { CheckInternet(); });
    if (!opened_) {
        opened_ = true;
        const FirebaseController* remote = FirebaseController::instance;
        dailyMissionData = remote ? remote->dailyMissionData : std::nullopt;
    }
    // Every opening reads the progress again (and begins a new cycle when one is due).
    CheckInternet();
}

void DailyMissionController::Hidden() {
    Behaviour::Hidden();
    timeArrived_.Disconnect();
}

void DailyMissionController::ShowOffline() {
    Show(noInternetPanel, true);
    Show(missionPanel, false);
    Show(newMissionsPanel, false);
    // The dashes stay because endTime, set below, stops Update from writing over them. The panel
    // comes back through CheckInternet, called by the time signal or by the next opening.
    if (txtTime) txtTime->SetText("--:--:--");
    endTime = true;
}

// Chooses the panel's state. The checks run in order: the store and server time, then a day list
// with entries, then the age of the cycle; the code below them relies on all of these being
// present.
void DailyMissionController::CheckInternet() {
    Prefs* prefs = GetRuntime().prefs;
    const std::optional<int64_t> now = SaleoffController::ServerNow();
    const size_t count = dailyMissionData ? dailyMissionData->listMissionByDay.size() : 0;
    if (!prefs || !now) {
        ShowOffline();  // no trusted time: nothing is shown or paid
        return;
    }
    if (count == 0) {
        Log::Warn(kTag, "the daily missions have no days; none are shown");
        ShowOffline();
        return;
    }
    // An absent start time reads as 0, far more than 16 hours before any real server time, so the
    // first run takes the new-cycle branch.
    const int64_t start = prefs->GetInt(MainMenuController::kStartMissionTimeKey, 0);
    // A cycle said to begin after now (a clock moved back, a bad value) is over too, so the
    // countdown never passes 16 hours.
    if (start > *now) Log::Warn(kTag, "the mission cycle began at ", start, ", after now (", *now, "); a new one begins");
    // The end is exclusive: a cycle begun at 1000000 still runs at 1057599 and is over at 1057600.
    if (*now >= start + kCycleSeconds || start > *now) {
        // A new cycle.
        missionDay = NextEntry(prefs->GetInt(MainMenuController::kMissionDayKey, 0), count);
        // The index is valid here, because an empty list has already returned and NextEntry gives
        // -1 for nothing else.
        missionDayData = dailyMissionData->listMissionByDay[static_cast<size_t>(missionDay)];
        // Stays 0 when the day has no streak mission. That 0 is stored as well, so the target of
        // the previous cycle does not carry over.
        int32_t rowTarget = 0;
        for (const Mission& m : missionDayData.missions)
            if (m.missionType == PrefKeys::kWinXxxMatchesInARow) rowTarget = m.require;
        // The last cycle's keys go and the new cycle begins in one transaction.
        const bool ok = prefs->Transaction([&](Prefs& p) {
            // Clearing comes first, so that no delete can remove a value written for the new
            // cycle.
            ClearKeys(p);
            // Stored counting from 1, the form NextEntry expects: index 2 is stored as 3, and the
            // next cycle then takes index 3 or wraps to 0.
            p.SetInt(MainMenuController::kMissionDayKey, missionDay + 1);
            p.SetInt(MainMenuController::kStartMissionTimeKey, static_cast<int32_t>(*now));
            p.SetInt(PrefKeys::kWinMatchRowValue, rowTarget);
            return true;
        });
        if (!ok) Log::Error(kTag, "the new mission cycle could not be stored");
        Show(noInternetPanel, false);
        Show(newMissionsPanel, false);
        Show(missionPanel, true);
        // Must follow the transaction, since the rows read their progress and claim marks from the
        // store and would otherwise show those of the last cycle.
        InitMission();
        LogDay("dailytask_generate_new_tasks");
        remainTime = static_cast<float>(kCycleSeconds);
        endTime = false;
        if (MainMenuController* menu = MainMenuController::instance; menu && menu->missionDot) menu->missionDot->SetActive(false);
    } else {
        // Back from the stored number to an index: 3 becomes 2, and an absent key reads as 1 and
        // becomes 0.
        int32_t day = prefs->GetInt(MainMenuController::kMissionDayKey, 1) - 1;
        if (day < 0 || static_cast<size_t>(day) >= count) {
            Log::Warn(kTag, "MISSION_DAY ", day + 1, " is not one of the ", count, " days; day 1 is shown");
            day = 0;
        }
        missionDay = day;
        missionDayData = dailyMissionData->listMissionByDay[static_cast<size_t>(missionDay)];
        Show(noInternetPanel, false);
        Show(missionPanel, true);
        InitMission();
        // Comes before endTime is set, which is derived from the remainTime written here.
        RefeshClock();
        endTime = remainTime <= 0;
    }
    if (txtTime) txtTime->SetText(Clock(remainTime));
}

// Loads the rows before it counts the special progress, because that count reads the isClaim flag
// LoadData sets on each row.
void DailyMissionController::InitMission() {
    const int rows = Rows();
    if (missionDayData.missions.size() > static_cast<size_t>(kRows))
        Log::Warn(kTag, "day ", missionDay + 1, " has ", missionDayData.missions.size(), " missions; the first ", kRows, " are shown");
    for (int i = 0; i < kRows; ++i) {
        MissionObject* row = missionObjects[static_cast<size_t>(i)];
        // With 4 missions, rows 0 to 3 are shown and rows 4 and 5 hidden. Hidden rows keep
        // whatever they last loaded, so code that counts rows must stop at Rows().
        row->GetNode().SetActive(i < rows);
        if (i < rows) row->LoadData(missionDayData.missions[static_cast<size_t>(i)]);
    }
    if (txtSpecialValue) txtSpecialValue->SetText(std::to_string(missionDayData.rewardValue));
    Show(specialCash, missionDayData.rewardType == "SOFT");
    Show(specialGem, missionDayData.rewardType == "HARD");
    UpdateSpecialProgress();
    Prefs* prefs = GetRuntime().prefs;
    // The flag is set when the special match is started and deleted with the cycle's keys, so this
    // panel, with its countdown to the next cycle, shows for the rest of the cycle.
    Show(newMissionsPanel, prefs && PlayerPrefsX::GetBool(*prefs, kSpecialMissionDoneKey));
}

void DailyMissionController::UpdateSpecialProgress() {
    const int rows = Rows();
    currentSpecialProgress = 0;
    for (int i = 0; i < rows; ++i)
        if (missionObjects[static_cast<size_t>(i)]->isClaim) ++currentSpecialProgress;
    // With 4 of 6 rows claimed the bar stands at about 0.67 and the text reads "4/6"; a day
    // without rows gives 0 instead of a division by zero.
    if (specialProgress) specialProgress->SetValue(rows > 0 ? static_cast<float>(currentSpecialProgress) / static_cast<float>(rows) : 0.f);
    if (txtSpecialProgress) txtSpecialProgress->SetText(std::to_string(currentSpecialProgress) + "/" + std::to_string(rows));
    if (rows == 0 || currentSpecialProgress < rows) {
        if (rows == 0) Log::Warn(kTag, "day ", missionDay + 1, " has no missions; the special match stays locked");
        Show(specialBar, true);
        Show(&btnSpecialClaim->GetNode(), false);
        btnSpecialClaim->interactable = false;
        return;
    }
    Prefs* prefs = GetRuntime().prefs;
    // An absent key reads as true, so the unlock is logged once per cycle: the false written here
    // holds until ClearKeys deletes the key.
    if (prefs && PlayerPrefsX::GetBool(*prefs, kIsFirstUnlockDailyKey, true)) {
        PlayerPrefsX::SetBool(*prefs, kIsFirstUnlockDailyKey, false);
        LogDay("dailytask_unlocked_secret_mode");
    }
    Show(specialBar, false);
    const bool done = prefs && PlayerPrefsX::GetBool(*prefs, kSpecialMissionDoneKey);
    // Grows only when the button was hidden, so a recount with the button already showing does not
    // replay the animation.
    if (!btnSpecialClaim->GetNode().ActiveSelf()) PopupAnimation::Grow(btnSpecialClaim->GetNode(), 0.4f);
    // After the special match was started the button stays visible but can't be used until the
    // next cycle.
    btnSpecialClaim->interactable = !done;
}

void DailyMissionController::OnRowClaimed(MissionObject& row) {
    (void)row;
    UpdateSpecialProgress();
    if (MainMenuController* menu = MainMenuController::instance) {
        // The dot goes off before CheckMissionDone runs, so whatever that call decides about it
        // stands.
        if (menu->missionDot) menu->missionDot->SetActive(false);
        menu->CheckMissionDone();
    }
    LogDay("dailytask_claim_task");
}

void DailyMissionController::ClaimSpecialMission() {
    Prefs* prefs = GetRuntime().prefs;
    // The test for zero rows is needed on its own: with no missions the progress is 0 of 0, which
    // the comparison before it would let through.
    if (!prefs || !btnSpecialClaim->interactable || currentSpecialProgress < Rows() || Rows() == 0) return;
    // The stored flag is read again rather than trusting the button, and without the server time
    // no special match begins.
    if (PlayerPrefsX::GetBool(*prefs, kSpecialMissionDoneKey) || !SaleoffController::ServerNow()) return;
    btnSpecialClaim->interactable = false;  // acts once
    const MissionByDay day = missionDayData;
    // The special-play mark, its reward and the done flag are stored together or not at all. The
    // done flag is written as the match starts, so the result of the match plays no part in it.
    const bool ok = prefs->Transaction([&](Prefs& p) {
        PlayerPrefsX::SetBool(p, PrefKeys::kIsSpecialPlay, true);
        p.SetInt(PrefKeys::kSpecialRewardValue, day.rewardValue);
        p.SetString(PrefKeys::kSpecialRewardType, day.rewardType);
        PlayerPrefsX::SetBool(p, kSpecialMissionDoneKey, true);
        return true;
    });
    if (!ok) {
        Log::Error(kTag, "the special match could not be stored");
        // Nothing was stored, so the player may try again.
        btnSpecialClaim->interactable = true;
        return;
    }
    LogDay("dailytask_play_secret_mode");
    MainMenuController* menu = MainMenuController::instance;
    if (menu) menu->OnOffCanvasGemsBar(false);
    ClosePanel();
    if (menu) menu->StartGame();
}

// Each mission type has two keys, its progress count under the type's own name and its claim mark
// under that name plus the suffix. A type used by a day must be listed in typeOfMissions, or its
// count and mark live on into the next cycle.
void DailyMissionController::ClearKeys(Prefs& p) const {
    if (dailyMissionData)
        for (const std::string& key : dailyMissionData->typeOfMissions) {
            p.Delete(key);
            p.Delete(key + MainMenuController::kClaimSuffix);
        }
    p.Delete(kSpecialMissionDoneKey);
    p.Delete(kIsFirstUnlockDailyKey);
}

// Leaves the day number and start time alone, so the running cycle goes on with its progress
// cleared. Rows already on screen keep their values until they are loaded again.
void DailyMissionController::ClearDailyData() {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return;
    const bool ok = prefs->Transaction([this](Prefs& p) {
        ClearKeys(p);
        return true;
    });
    if (!ok) Log::Error(kTag, "the last cycle's missions could not be cleared");
}

void DailyMissionController::RefeshClock() {
    Prefs* prefs = GetRuntime().prefs;
    const std::optional<int64_t> now = SaleoffController::ServerNow();
    // Without the server time remainTime keeps its last value.
    if (!prefs || !now) return;
    // Computed from the stored start each time instead of summing frame times, so it can't drift:
    // begun at 1000000, at 1050000 there are 7600 seconds left, shown as 02:06:40.
    remainTime = static_cast<float>(prefs->GetInt(MainMenuController::kStartMissionTimeKey, 0) + kCycleSeconds - *now);
}

void DailyMissionController::Update() {
    if (endTime) return;
    RefeshClock();
    if (remainTime < 0) {
        // Set before CheckInternet, which sets it back to false when a new cycle begins; in the
        // other order the new countdown would stop at once.
        endTime = true;
        CheckInternet();
    }
    const std::string text = Clock(remainTime);
    if (txtTime) txtTime->SetText(text);
    if (txtTimeNewMissions && newMissionsPanel && newMissionsPanel->ActiveSelf()) txtTimeNewMissions->SetText(text);
}

void DailyMissionController::ClosePanel() {
    // A second tap during the closing animation, or a call on a hidden panel, does nothing.
    if (closing_ || !GetNode().ActiveSelf()) return;
    closing_ = true;
    if (MainMenuController* menu = MainMenuController::instance) menu->OnOffCanvasGemsBar(false);
    // The animation may end after this object is gone; the token tells, so that closing_ is not
    // written in freed memory.
    auto done = [this, token = Token()] {
        if (!token.expired()) closing_ = false;
    };
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ClosePanel(GetNode(), done);
    else
        PopupAnimation::Close(GetNode(), done);
}

}  // namespace vestara
