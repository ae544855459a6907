/*
 * Runs the login calendar on a day count and a next free-claim time, both kept in the preferences
 * and judged by the server's clock. Attach links button, calendar and claim popup; Start opens the
 * calendar by itself when a free claim is due. Statuses and CanClaimToday apply the same time
 * rule, so the calendar's days and the dot agree. ClaimDay pays and moves both stored values on.
 * Without server time nothing can be claimed.
 */
#include "game/daily/DailyLoginController.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/daily/PopupClaimReward.h"
#include "game/daily/PopupDailyLogin.h"
#include "game/daily/SaleoffController.h"
#include "game/menu/MainMenuController.h"
#include "game/online/WorldTime.h"
#include "game/shell/TutorialState.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "DailyLoginController";

}  // namespace

DailyLoginController* DailyLoginController::Attach(Node& home) {
    PrefabBinder bind(home, "DailyLoginController");
    Node* button = bind.Node("panelSafe/btnDailyLogin");
    auto* tap = bind.Get<Button>("panelSafe/btnDailyLogin");
    Node* dotNode = bind.Node("panelSafe/btnDailyLogin/dot");
    Node* calendar = bind.Node("popupDailyLogin");
    Node* claim = bind.Node("popupClaimReward");
    if (!bind.Ok()) return nullptr;  // logged
    PopupDailyLogin* popup = PopupDailyLogin::Attach(*calendar);
    PopupClaimReward* claimPopup = PopupClaimReward::Attach(*claim);
    // Both popups must be bound before the controller is added, so it never exists with half its
    // parts.
    if (!popup || !claimPopup) return nullptr;  // logged
    auto* self = home.Get<DailyLoginController>() ? home.Get<DailyLoginController>() : home.Add<DailyLoginController>();
    self->btnDailyLogin = button;
    self->dot = dotNode;
    self->popupDailyLogin = popup;
    self->popupCongration = claimPopup;
    // A claim goes from the calendar to the claim popup, and the popup's onClaimed comes back here
    // to redraw the calendar, if it is still open, and the dot.
    popup->onClaim = [claimPopup](const RewardDailyLogin& reward) { claimPopup->Init(reward); };
    claimPopup->onClaimed = [self, popup] {
        if (popup->GetNode().ActiveSelf()) popup->Init();
        self->RefreshDot();
    };
    tap->onClick
        .Connect([self, token = self->Token()] {
            if (token.expired()) return;
            SoundController::PlaySFX(self->GetRuntime(), "sfx_tap");
            self->OpenCalendar();
        })
        .Release();
    return self;
}

void DailyLoginController::Created() { ClaimInstance(this); }

void DailyLoginController::Start() { AutoOpen(); }

// Without the remote configuration the list is empty. The calendar then has 0 days, so
// CanClaimToday is false and ClaimDay pays nothing.
std::vector<RewardDailyLogin> DailyLoginController::Rewards() {
    const FirebaseController* remote = FirebaseController::instance;
    if (!remote || !remote->dailyLogin) return {};
    return remote->dailyLogin->rewards;
}

// With the next midnight at 1,036,800, a stored 2,000,000 is cut to 1,036,800, while a stored 0 or
// 1,036,800 stays as it is. A wrong stored time can thus hold a claim back until midnight at the
// latest.
int64_t DailyLoginController::FreeClaimTime(int64_t nextDate, int64_t now) {
    // A claim moves the time to the next midnight at most; a later one is not a claim's.
    return std::min(nextDate, WorldTime::RoundUpUnixTime(now));
}

// numDay counts the days already claimed, so it is also the index of the next one. With numDay 2,
// four days and a free time already past, the result is claimed, claimed, canClaim, notClaim. If
// that time is still ahead, or exactly now, the third becomes nextClaim. Without server time it
// stays notClaim, as the time cannot be judged.
std::vector<DailyElementStatus> DailyLoginController::Statuses(int32_t numDay, int64_t nextDate, std::optional<int64_t> now,
                                                               size_t days) {
    if (now) nextDate = FreeClaimTime(nextDate, *now);
    std::vector<DailyElementStatus> out(days, DailyElementStatus::notClaim);
    for (size_t i = 0; i < days; ++i) {
        const auto day = static_cast<int64_t>(i);
        if (day < numDay)
            out[i] = DailyElementStatus::claimed;
        else if (day == numDay && now)
            out[i] = nextDate < *now ? DailyElementStatus::canClaim : DailyElementStatus::nextClaim;
    }
    return out;
}

bool DailyLoginController::CanClaimToday(Runtime& runtime, size_t days) {
    Prefs* prefs = runtime.prefs;
    const std::optional<int64_t> now = SaleoffController::ServerNow();
    if (!prefs || !now) return false;
    const int32_t numDay = prefs->GetInt(kNumDayGetGiftKey, 0);
    return numDay >= 0 && static_cast<size_t>(numDay) < days && FreeClaimTime(prefs->GetInt(kNextDateRewardKey, 0), *now) < *now;
}

// The amount paid is v, not a value read from reward, which gives just the currency: "SOFT" or,
// for any other type, Hard. A negative v pays 0. The day comes from the preferences, not from the
// caller.
bool DailyLoginController::ClaimDay(Runtime& runtime, const RewardDailyLogin& reward, int32_t v, Node* from) {
    const std::optional<int64_t> now = SaleoffController::ServerNow();
    Prefs* prefs = runtime.prefs;
    if (!prefs || !now) {
        Log::Warn(kTag, "a day was claimed without the server time; nothing is paid");
        return false;
    }
    const size_t days = std::min(Rewards().size(), static_cast<size_t>(PopupDailyLogin::kDays));
    const int32_t numDay = prefs->GetInt(kNumDayGetGiftKey, 0);
    if (numDay < 0 || static_cast<size_t>(numDay) >= days) {
        Log::Warn(kTag, "day ", numDay, " is past the calendar of ", days, " days; nothing is paid");
        return false;
    }
    // Being early does not refuse the claim here; it only decides whether the free time moves. A
    // claim before that time raises the day count from 2 to 3 and leaves the stored time alone, so
    // the next free claim still falls due when it would have.
    const bool free = FreeClaimTime(prefs->GetInt(kNextDateRewardKey, 0), *now) < *now;
    SoundController::PlaySFX(runtime, "claim_gem");
    const RewardPayment payment{reward.type == "SOFT" ? Currency::Soft : Currency::Hard, std::max(v, 0), kPlacement,
                                [numDay, free, now](Prefs& p) {
                                    p.SetInt(kNumDayGetGiftKey, numDay + 1);
                                    if (free) p.SetInt(kNextDateRewardKey, static_cast<int32_t>(WorldTime::RoundUpUnixTime(*now)));
                                }};
    if (!RewardPayout::Pay(payment, from)) {
        Log::Error(kTag, "the day's reward could not be paid");
        return false;
    }
    return true;
}

// The button, the dot and the stored time are brought up to date first, even when the calendar is
// not going to open. During the tutorial or while an event panel is open, the button is hidden and
// the method stops there.
void DailyLoginController::AutoOpen() {
    Runtime& runtime = GetRuntime();
    const MainMenuController* menu = MainMenuController::instance;
    const bool eventOpen = (eventPanel && eventPanel->ActiveInHierarchy()) || (menu && menu->BackToEventPanel());
    const bool shown = TutorialState::Done(runtime) && !eventOpen;
    if (btnDailyLogin) btnDailyLogin->SetActive(shown);
    RefreshDot();
    // A free-claim time past the next server midnight is no claim's: it is brought back to it.
    Prefs* prefs = runtime.prefs;
    if (const std::optional<int64_t> now = SaleoffController::ServerNow(); prefs && now) {
        const int64_t next = prefs->GetInt(kNextDateRewardKey, 0);
        // FreeClaimTime already ignores the excess when judging a claim; this also corrects the
        // stored value, so it does not keep moving the limit to each new midnight.
        if (next > WorldTime::RoundUpUnixTime(*now)) {
            Log::Warn(kTag, "the next free claim at ", next, " is past the next midnight; it is moved to it");
            prefs->SetInt(kNextDateRewardKey, static_cast<int32_t>(WorldTime::RoundUpUnixTime(*now)));
        }
    }
    if (!shown) return;
    // The calendar is as long as the shorter of the reward list and the popup's kDays: fewer
    // rewards shorten it, and extra ones are left out.
    const size_t days = std::min(Rewards().size(), static_cast<size_t>(PopupDailyLogin::kDays));
    if (Rewards().size() > days)
        Log::Warn(kTag, Rewards().size(), " login rewards for ", days, " days; the rest are never offered");
    if (CanClaimToday(runtime, days)) OpenCalendar();
}

void DailyLoginController::OpenCalendar() {
    if (popupDailyLogin) popupDailyLogin->Open();
}

void DailyLoginController::RefreshDot() {
    const size_t days = std::min(Rewards().size(), static_cast<size_t>(PopupDailyLogin::kDays));
    if (dot) dot->SetActive(CanClaimToday(GetRuntime(), days));
}

}  // namespace vestara
