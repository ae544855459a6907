// The login calendar popup: one DayElement per day (the last with its own art), each showing its
// status; a claim opens the claim popup, and every claim rebuilds the calendar.
// Prefab "daily/popup_daily_login".
#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "game/config/DailyRecords.h"

namespace vestara {

class Button;
class DayElement;
class Node;

class PopupDailyLogin : public Behaviour {
public:
    static constexpr const char* kPrefab = "daily/popup_daily_login";
    static constexpr int kDays = 7;

    std::vector<DayElement*> days;
    Button* btnClose = nullptr;
    // A day asks to be claimed (the controller opens the claim popup).
    std::function<void(const RewardDailyLogin&)> onClaim;

    static PopupDailyLogin* Attach(Node& popup);

    void Open();
    // Every day element's status from the saved counters and the server time.
    void Init();
    void Close();

    void Shown() override;

private:
    bool closing_ = false;
};

}  // namespace vestara
