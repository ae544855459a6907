// The login calendar: one reward a day, claimable for free once per server day (midnight to
// midnight UTC) and the next day's at once for a rewarded ad. "num_day_get_gift" counts the days
// claimed; "next_date_reward_event_" is the server time from which the next free claim is
// allowed. Every check reads the server time in state Success: without it nothing is claimable
// and the calendar does not open by itself. Only days that have both a reward and an element
// count, so a list longer than the calendar never keeps it opening with nothing to claim.
// Bound to the home screen: its button (with a dot while a day can be claimed), the calendar and
// the claim popup.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/config/DailyRecords.h"
#include "game/daily/DayElement.h"

namespace vestara {

class Node;
class PopupClaimReward;
class PopupDailyLogin;
class Runtime;

class DailyLoginController : public Behaviour, public Singleton<DailyLoginController> {
public:
    static constexpr const char* kNumDayGetGiftKey = "num_day_get_gift";           // int
    static constexpr const char* kNextDateRewardKey = "next_date_reward_event_";  // int, server Unix
    static constexpr const char* kPlacement = "daily_login";

    Node* btnDailyLogin = nullptr;
    Node* dot = nullptr;
    PopupDailyLogin* popupDailyLogin = nullptr;
    PopupClaimReward* popupCongration = nullptr;
    // The event panel, whose being open keeps the calendar from opening itself (set by events).
    Node* eventPanel = nullptr;

    static DailyLoginController* Attach(Node& home);

    // The configured rewards (empty without a record).
    static std::vector<RewardDailyLogin> Rewards();
    // The time of the next free claim as trusted: never later than the next server midnight (a
    // claim sets no later time; a later one comes from a moved clock or a bad value).
    static int64_t FreeClaimTime(int64_t nextDate, int64_t now);
    // Each day's status for the saved counters at server time now (nullopt: not known), over the
    // first `days` days.
    static std::vector<DailyElementStatus> Statuses(int32_t numDay, int64_t nextDate, std::optional<int64_t> now,
                                                   size_t days);
    // A day can be claimed for free now.
    static bool CanClaimToday(Runtime& runtime, size_t days);
    // Pays v for the day being claimed, counts the day and moves the free-claim time to the next
    // server midnight when it had passed, in one store transaction; the coin flies from `from`.
    // False (nothing paid) without the server time, with the calendar complete, or when the store
    // refused.
    static bool ClaimDay(Runtime& runtime, const RewardDailyLogin& reward, int32_t v, Node* from);

    // Shows the button and opens the calendar when a free claim waits.
    void AutoOpen();
    void OpenCalendar();
    void RefreshDot();

    void Created() override;
    void Start() override;
};

}  // namespace vestara
