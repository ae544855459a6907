// The gift box in a won match's result: every won match pours the player's score into a meter;
// at the configured threshold the box is ready and opens for a rewarded ad, paying its cash and
// gems; before that, one ad per match pours the score in a second time.
//
// The box's rewards are money: when the ad grants them, the opened box is written to the store as
// unclaimed (its cash, its gems, its placement) in one transaction; the claim pays each currency
// with the removal of its unclaimed amount in the payment's own transaction. A box left unclaimed
// (the app was killed between the ad and the claim, or the screen went away) is paid, once, the
// next time a gift box is attached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"
#include "game/ads/RewardedPlacementName.h"
#include "game/ads/RewardedState.h"
#include "game/shell/Currency.h"

namespace vestara {

class Animator;
class Node;
class Prefs;
class UIImage;
class UIText;

class PopupGiftBox : public Behaviour {
public:
    // The meter between matches (float; the key is spelled this way).
    static constexpr const char* kScoreGiftKey = "socre_gif";
    // An opened box not yet paid: its cash, its gems and the placement its payments carry.
    static constexpr const char* kUnclaimedSoftKey = "GIFT_BOX_UNCLAIMED_SOFT";
    static constexpr const char* kUnclaimedHardKey = "GIFT_BOX_UNCLAIMED_HARD";
    static constexpr const char* kUnclaimedPlacementKey = "GIFT_BOX_UNCLAIMED_PLACEMENT";
    static constexpr const char* kNormalPlacement = "normal_open_gift";
    static constexpr const char* kEventPlacement = "event_open_gift";
    static constexpr const char* kClaimClip = "claim";

    static constexpr float kCountSpeed = 40;          // meter points per second of game time
    static constexpr float kGrowSeconds = 0.3f;       // buttons and the ready label
    static constexpr float kNoThanksSeconds = 0.6f;
    static constexpr float kOpenScale = 0.7f;         // the open button and its twin
    static constexpr float kIncreaseScale = 0.8f;     // the increase button and its twin
    static constexpr float kClaimPayDelay = 0.2f;     // claim tap to payment
    static constexpr float kClaimFinishDelay = 1.5f;  // payment to the result's hide
    static constexpr float kBlockX = 120;             // the cash and gem blocks side by side

    float currentScoreGift = 0;  // the meter shown
    float newScoreGift = 0;      // where it counts to
    bool isIncrease = false;     // counting
    bool isAddIncrease = false;  // the ad increase was used in this match
    bool isGift = false;         // ready and not yet opened

    UIText* txtScoreGift = nullptr;
    UIImage* imgScoreGift = nullptr;
    Node* btnOpenGift = nullptr;
    Node* btnOpenGiftDisable = nullptr;
    Node* btnClaim = nullptr;
    Node* btnContinue = nullptr;
    Node* btnIncrease = nullptr;
    Node* btnIncreaseDisable = nullptr;
    UIText* txtIncrease = nullptr;
    UIText* txtIncreaseDisable = nullptr;
    Node* btnNoThanks = nullptr;
    Animator* animator = nullptr;
    Node* objCash = nullptr;
    UIText* txtCash = nullptr;
    Node* objGem = nullptr;
    UIText* txtGem = nullptr;
    Node* objResult = nullptr;
    UIText* txtReady = nullptr;
    Node* fireWork = nullptr;

    // Binds the box's nodes and wires its buttons; null (logged) when one is missing. The first
    // attach also pays a box left unclaimed before.
    static PopupGiftBox* Attach(Node& box);
    // Pays an opened box that was never claimed, without a coin (no screen shows it); false
    // (logged) when one waits and could not be paid now: it stays for the next time.
    static bool PayUnclaimed(Runtime& runtime);

    // The box's start with the match result: the meter from the stored value and the match score.
    // Once per match; a missing threshold or one of 0 or less means no gift box: it stays hidden.
    void StartGift(float matchScore);
    // The meter starts counting (the result's win animation); without a gift box the result goes on.
    void IncreaseScoreGift();
    // The open button, or its disabled twin when no ad is ready, at its ready size.
    void SetButtonWatchAd();

    void OnWatchAdOpenGift();
    void OnWatchAdIncreaseGift();
    void OnClaim();
    // Continue and no-thanks: the result hides.
    void OnContinue();

    // This match has a gift box (a threshold above 0), and its threshold and rewards.
    bool HasGiftBox() const { return scoreGift_ > 0; }
    int32_t ScoreGift() const { return scoreGift_; }
    // What the claim will pay (set when the ad grants the box).
    int32_t PendingSoft() const { return pendingSoft_; }
    int32_t PendingHard() const { return pendingHard_; }

    // The stored meter, made safe: a value that is not a number, negative or not a float reads 0,
    // one above the threshold reads the threshold (logged).
    static float StoredScoreGift(const Prefs& prefs, int32_t scoreGift);

    void FixedUpdate() override;
    void Shown() override;
    void Hidden() override;

private:
    void Wire(Node* button, void (PopupGiftBox::*action)());
    void ResetWidgets();
    void ShowMeter();
    void StartCount();
    void CountEnd();
    void StoreScoreGift(float value);
    void ShowIncreaseButton();
    void PlayFireWork();
    // A rewarded ad bound to this box's life; without an ad controller it ended without a reward.
    void ShowAd(RewardedState state, RewardedPlacementName placement, void (PopupGiftBox::*onRewarded)(),
                void (PopupGiftBox::*onEnded)());
    void OnOpenGiftRewarded();
    void OnOpenGiftEndedWithoutReward();
    void OnIncreaseRewarded();
    void OnIncreaseEndedWithoutReward();
    bool RecordUnclaimed(int32_t soft, int32_t hard, const std::string& placement);
    void ShowRewardBlocks();
    Routine ClaimSequence();
    void PayClaim();
    static bool PayOne(Currency currency, int32_t amount, const std::string& placement, bool clearKey, Node* from);

    int32_t scoreGift_ = 0;  // 0: no gift box in this match
    int32_t rewardSoftCurrency_ = 0;
    int32_t rewardHardCurrency_ = 0;
    float matchScore_ = 0;
    bool started_ = false;      // StartGift ran in this match
    bool poured_ = false;       // the match score went in
    bool increaseGranted_ = false;
    bool opened_ = false;       // the open ad granted the box
    bool recorded_ = false;     // ...and the store holds it as unclaimed
    bool claimed_ = false;
    bool left_ = false;         // continue or no-thanks was tapped
    int32_t pendingSoft_ = 0;
    int32_t pendingHard_ = 0;
    std::string pendingPlacement_;
    double countFrom_ = 0;
    int countSteps_ = 0;
    std::vector<ScopedConnection> connections_;
    ScopedConnection adLoaded_;
};

}  // namespace vestara
