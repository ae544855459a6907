// The match result popup: winner and loser with their scores, names and avatars, the trophy gain
// on the level strip and the match reward counting up; the reward may be multiplied once by the
// factor a swinging arrow picks, for a free use or a rewarded ad; closing pays the reward (one store
// transaction with its counter and the result's paid mark, one coin to the balance bar), then
// leads to the gift box or back to the screen's buttons.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "engine/core/Signal.h"
#include "game/config/RoadMapRecords.h"
#include "game/shell/Currency.h"

namespace vestara {

class Animator;
class ArrowResult;
class Button;
class CurrencyBar;
class Node;
class ParticleEffect;
class PopupGiftBox;
class ToolTips;
class TrophyAnim;
class UIImage;
class UIText;

class PopupResult : public Behaviour, public Singleton<PopupResult> {
public:
    // Free multiplier uses taken (int), and the match whose result was paid (its
    // "NUMBER_MATCH_PLAYED_COUNT"; int), written with the payment.
    static constexpr const char* kFreeXRewardsKey = "free_x_rewards";
    static constexpr const char* kResultPaidKey = "RESULT_PAID_MATCH";
    static constexpr const char* kNormalPlacement = "normal_result";
    static constexpr const char* kEventPlacement = "event_result";
    // The count-up: one step of a twentieth of the way every 0.05 s.
    static constexpr int kCountSteps = 20;
    static constexpr float kCountStepSeconds = 0.05f;
    // The payout: the balance bars come down below the notch, the coin flies, the bars go back.
    static constexpr float kBarsShownY = -50, kBarsHiddenY = 35, kBarsSeconds = 0.5f;
    static constexpr float kBeforePaySeconds = 0.2f, kAfterPaySeconds = 1.3f;
    static constexpr float kGrowXSeconds = 0.5f;
    // Clips: the popup's, the reward counter's and the reward shine's.
    static constexpr const char* kDoneResultClip = "DoneResult";
    static constexpr const char* kWinGiftClip = "WinGift";
    static constexpr const char* kShowRewardClip = "showReward";
    static constexpr const char* kDoneRewardClip = "doneReward";
    static constexpr const char* kShineClip = "Shine";

    // ---- State.
    int32_t rewardCurrency = 0;
    Currency currency = Currency::Soft;
    bool isWin = false;
    std::optional<RoadMapPrize> roadMapPrize;
    bool isRunIncrease = false;
    bool isX3 = false;
    float countTime = 0;
    float currentIncreaseReward = 0;
    float numberIncrease = 0;

    // ---- Parts (bound by Attach).
    ArrowResult* arrowResult = nullptr;
    Node* XReward = nullptr;
    Button* btnX3 = nullptr;
    Button* btnClose = nullptr;
    SpritePtr spriteX3, spriteX3Disable;
    std::array<SpritePtr, 2> spriteWinLost;  // win, loss
    UIImage* banner = nullptr;
    UIText* txtBanner = nullptr;
    UIText* txtWinnerName = nullptr;
    UIText* txtLoserName = nullptr;
    UIText* txtWinnerScore = nullptr;
    UIText* txtLoserScore = nullptr;
    UIImage* winnerAvatar = nullptr;
    UIImage* loserAvatar = nullptr;
    UIText* txtTrophy = nullptr;
    Node* trophyIcon = nullptr;
    UIText* txtReward = nullptr;
    UIImage* rewardIcon = nullptr;
    UIImage* x3Icon = nullptr;
    UIText* txtMultiplyReward = nullptr;  // the multiplied reward on the multiply button
    UIText* txtGetXReward = nullptr;
    UIText* txtX = nullptr;               // "x4", grown when the multiplier is picked
    Node* adMark = nullptr;
    Node* noAdMark = nullptr;
    UIText* txtClose = nullptr;
    Node* content = nullptr;
    Node* currencyBars = nullptr;
    Animator* animator = nullptr;
    Animator* animatorCurrencyReward = nullptr;
    Animator* shine = nullptr;
    ParticleEffect* particleGlow = nullptr;
    PopupGiftBox* giftBox = nullptr;  // null: a won match goes straight on
    ToolTips* toolTips = nullptr;
    TrophyAnim* trophyAnim = nullptr;

    // Binds the popup's nodes; null (logged) when one is missing.
    static PopupResult* Attach(Node& popup);

    // Fills the popup the first time and shows it (the judging show's last step).
    void Open();
    void InitPopup();

    // Called by the popup's animations and by the gift box.
    void AnimShowDone();
    void PlayParticleGlow();
    void HideParticleGlow();
    void IncreasePercentGift();
    // The popup goes (with its hide animation when still shown), then the way on: the rate-us
    // point, the level prize or the screen's bottom buttons. Runs once.
    void HidePopup();
    // After the gift box paid: the popup's "HideResult" and the balance bars back in place.
    void FinishAfterGift();

    // Buttons. Each acts once: disabled at the first tap (the multiply button comes back when its
    // ad ends without a reward).
    void OnClickX3();
    void OnClickClose();

    // The match's reward currency and the source placement of its payment.
    static std::string Placement();
    // Free multiplier uses taken, and whether one is left.
    int32_t FreeUsesTaken() const;
    bool FreeUseLeft() const;
    // The result of this match was paid (in the store).
    bool Paid() const;

    void Created() override;
    void Update() override;
    void Destroyed() override;

private:
    // The count-up from the shown value to rewardCurrency.
    void StartCount(int32_t from);
    void EndCount();
    // The multiply button by what a tap would take: a free use, an ad, or nothing (no ad).
    void SetUpMultiplyButton();
    // Applies the picked multiplier once; false (nothing changed) when it may not.
    bool ApplyMultiplier(bool freeUse);
    // The multiply button back after an ad that gave no reward.
    void GiveMultiplyBack();
    Routine Payout();
    // "HideResult": the bars go back and the popup closes with the shared animation.
    void HideResult();
    void HideBars();
    // The way on after the popup: the rate-us panel and the level prize popup arrive later.
    void ShowRatePanel();
    // Announces the level prize; with thenRate the rating prompt follows the announcement.
    void OpenLevelPrize(const RoadMapPrize& prize, bool thenRate);
    int32_t MatchNumber() const;
    void KeepClearOfNotch();

    bool initialized_ = false;
    bool opened_ = false;
    bool multiplying_ = false;  // a tap on multiply is being carried out (its ad may be running)
    bool closing_ = false;      // close was tapped
    bool hiding_ = false;
    bool hidden_ = false;
    float contentY_ = 0;  // the card's place in the layout, before the notch moves it
    int countStep_ = 0;
    int32_t countFrom_ = 0;
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
