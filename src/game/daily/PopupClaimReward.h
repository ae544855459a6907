// The login calendar's claim popup: the day's reward with a plain claim and a double-by-ad claim
// (or its disabled twin when no ad is ready). The claim pays at once: the reward, the day counted
// and the next free-claim time in one store transaction (DailyLoginController::ClaimDay). The
// doubled claim pays twice the value when the ad rewards, then counts the number up from the
// value to its double; an ad that ends without reward gives the plain claim back.
// Prefab "daily/popup_claim_reward".
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "game/config/DailyRecords.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class PopupClaimReward : public Behaviour {
public:
    static constexpr const char* kPrefab = "daily/popup_claim_reward";
    static constexpr float kCountSeconds = 1.5f;  // the count-up grows by value / 1.5 a second

    Button* btnClaim = nullptr;
    Button* btnX2 = nullptr;
    Button* btnX2Disable = nullptr;
    UIImage* rewardImage = nullptr;
    UIText* txtValue = nullptr;
    RewardDailyLogin currentDailyReward;
    bool isIncrease = false;
    float currentReward = 0;
    float newReward = 0;

    // Called after each claim with the claimed value (the calendar rebuilds itself).
    std::function<void()> onClaimed;

    static PopupClaimReward* Attach(Node& popup);

    void Init(const RewardDailyLogin& reward);
    void OnClaim();
    void OnWatchVideoX2Claim();
    // Pays v (one transaction) and closes; false when nothing was paid.
    bool ClaimDone(int32_t v);

    void FixedUpdate() override;

private:
    void Close();
    bool adPending_ = false;
    bool paid_ = false;
};

}  // namespace vestara
