/*
 * Settles one login reward at a time: Init takes a copy of the reward and clears the flags, then
 * either claim path hands it to DailyLoginController::ClaimDay. The flags paid_ and adPending_
 * keep the two paths apart, since both tap handlers leave at once while either is set. A plain
 * claim closes straight after its payment, while a doubled one leaves the closing to FixedUpdate
 * once the number has run up. Attach has to succeed before Init, which relies on the buttons it
 * binds.
 */
#include "game/daily/PopupClaimReward.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/daily/DailyLoginController.h"

namespace vestara {

namespace {

constexpr const char* kTag = "PopupClaimReward";

void Show(Button* button, bool shown) {
    if (button && button->GetNode().ActiveSelf() != shown) button->GetNode().SetActive(shown);
}

}  // namespace

PopupClaimReward* PopupClaimReward::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupClaimReward");
    auto* claim = bind.Get<Button>("content/btnClaim");
    auto* x2 = bind.Get<Button>("content/btnX2");
    auto* x2Disable = bind.Get<Button>("content/btnX2Disable");
    auto* image = bind.Get<UIImage>("content/icon");
    auto* value = bind.Get<UIText>("content/txtValue");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupClaimReward>() ? popup.Get<PopupClaimReward>() : popup.Add<PopupClaimReward>();
    self->btnClaim = claim;
    self->btnX2 = x2;
    self->btnX2Disable = x2Disable;
    self->rewardImage = image;
    self->txtValue = value;
    claim->onClick.Connect([self] { self->OnClaim(); }).Release();
    x2->onClick.Connect([self] { self->OnWatchVideoX2Claim(); }).Release();
    // The back key takes the plain claim (the popup has no other way out).
    ButtonBack::Attach(popup, *claim);
    return self;
}

void PopupClaimReward::Init(const RewardDailyLogin& reward) {
    currentDailyReward = reward;
    isIncrease = false;
    adPending_ = false;
    paid_ = false;
    btnClaim->interactable = true;
    btnX2->interactable = true;
    // A type other than "SOFT" gets the gem picture.
    if (rewardImage && GetRuntime().sprites)
        rewardImage->sprite = GetRuntime().sprites->Get(reward.type == "SOFT" ? "currency/cash_big" : "currency/gem_big");
    if (txtValue) txtValue->SetText(std::to_string(reward.value));
    const IronsourceController* ads = IronsourceController::instance;
    const bool ready = ads && ads->RewardedVideoAvailable();
    Show(btnX2, ready);
    Show(btnX2Disable, !ready);
    if (ready)
        if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::X2DailyReward);
    // A popup that is already active only has its contents refreshed; the opening animation does
    // not play again.
    if (!GetNode().ActiveSelf()) PopupAnimation::Show(GetNode());
}

void PopupClaimReward::OnClaim() {
    if (paid_ || adPending_ || !btnClaim->interactable) return;
    btnClaim->interactable = false;
    btnX2->interactable = false;
    // After a failed payment the popup stays open and the plain claim can be tried again; the x2
    // button stays off until the next Init.
    if (!ClaimDone(currentDailyReward.value)) btnClaim->interactable = true;
}

void PopupClaimReward::OnWatchVideoX2Claim() {
    if (paid_ || adPending_ || !btnX2->interactable) return;
    IronsourceController* ads = IronsourceController::instance;
    // The ad that was ready at Init may be gone by the tap, so it is asked for again. Without one,
    // only the buttons swap and the plain claim stays usable.
    if (!ads || !ads->RewardedVideoAvailable()) {
        Show(btnX2, false);
        Show(btnX2Disable, true);
        return;
    }
    btnClaim->interactable = false;
    btnX2->interactable = false;
    // Until one of the two callbacks clears this, OnClaim does nothing, so the single value cannot
    // be paid while the ad's outcome is open.
    adPending_ = true;
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    ads->ShowRewardedAd(
        RewardedState::daily_reward_x2, RewardedPlacementName::X2DailyReward, *this,
        [this] {
            adPending_ = false;
            // Paid at the reward; the number only counts up to it.
            const int32_t value = currentDailyReward.value;
            // For a value of 100 this pays 200 in one go, and the text then runs from 100 to 200.
            if (!DailyLoginController::ClaimDay(GetRuntime(), currentDailyReward, 2 * value, rewardImage ? &rewardImage->GetNode() : nullptr)) {
                btnClaim->interactable = true;
                return;
            }
            paid_ = true;
            currentReward = static_cast<float>(value);
            newReward = static_cast<float>(2 * value);
            // With nothing to count up, the popup closes here; otherwise FixedUpdate closes it.
            isIncrease = value > 0;
            if (!isIncrease) Close();
        },
        [this] {
            Log::Info(kTag, "the x2 ad ended without a reward; the plain claim is back");
            adPending_ = false;
            btnClaim->interactable = true;
            Show(btnX2, false);
            Show(btnX2Disable, true);
        });
}

bool PopupClaimReward::ClaimDone(int32_t v) {
    if (paid_) return false;
    if (!DailyLoginController::ClaimDay(GetRuntime(), currentDailyReward, v, rewardImage ? &rewardImage->GetNode() : nullptr))
        return false;
    paid_ = true;
    Close();
    return true;
}

void PopupClaimReward::FixedUpdate() {
    if (!isIncrease) return;
    // The step is proportional to the current figure, so the count speeds up as it goes. Doubling
    // takes about 1.5 * ln 2, or 1.04 seconds, whatever the value.
    currentReward += Clock::kFixedDelta * currentReward / kCountSeconds;
    if (currentReward >= newReward) {
        // The last step may overshoot, so the text is pinned to the exact doubled amount before
        // closing.
        currentReward = newReward;
        isIncrease = false;
    }
    if (txtValue) txtValue->SetText("+" + std::to_string(static_cast<int64_t>(currentReward)));
    if (!isIncrease) Close();
}

void PopupClaimReward::Close() {
    PopupAnimation::Close(GetNode());
    if (onClaimed) onClaimed();
}

}  // namespace vestara
