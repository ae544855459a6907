// One day of the login calendar: its frame (normal, current, claimed), the reward's icon and
// value, the claimed mark, the ad mark and the pointing hand, by status. A tap on a claimable day
// opens the claim popup; on the next day it shows a rewarded ad first (or its hint when no ad is
// ready). The last day's element carries its own art (no icon or value set).
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "game/config/DailyRecords.h"

namespace vestara {

class Button;
class Node;
class ToolTips;
class UIImage;
class UIText;

enum class DailyElementStatus : int { notClaim = 0, canClaim = 1, nextClaim = 2, claimed = 3 };

class DayElement : public Behaviour {
public:
    static constexpr const char* kFrameNormal = "login/frame";
    static constexpr const char* kFrameCurrent = "login/frame_current";
    static constexpr const char* kFrameClaimed = "login/frame_claimed";
    static constexpr int32_t kSmallGemPile = 20;  // up to this many gems show the small pile

    UIImage* frame = nullptr;
    UIImage* icon = nullptr;
    UIText* txtValue = nullptr;
    Node* claimed = nullptr;
    Node* ad = nullptr;
    Node* hand = nullptr;
    Button* button = nullptr;
    ToolTips* tooltip = nullptr;
    bool isLastDay = false;
    DailyElementStatus currentStatus = DailyElementStatus::notClaim;
    RewardDailyLogin currentReward;

    // The calendar's answer to a tap: open the claim popup with the reward (after an ad for the
    // next day).
    std::function<void(const RewardDailyLogin&)> onClaim;

    static DayElement* Attach(Node& element, bool lastDay);
    // The icon sprite of a reward: cash, or the small or large gem pile.
    static const char* IconSprite(const RewardDailyLogin& reward);

    void Init(const RewardDailyLogin& reward, DailyElementStatus status);
    void SetStatus(DailyElementStatus status);
    void OnClick();
};

}  // namespace vestara
