/*
 * Draws one calendar day from its reward and status, and turns a tap into a call of onClaim. Init
 * stores the reward, makes the button usable again and passes the status to SetStatus, which sets
 * the marks and frame. OnClick then acts on the stored status: a claimable day calls onClaim at
 * once, the next day only after a rewarded ad, and other days ignore the tap. Nothing is paid
 * here; that is left to whoever set onClaim.
 */
#include "game/daily/DayElement.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/SoundController.h"
#include "game/common/ToolTips.h"

namespace vestara {

namespace {

void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

}  // namespace

DayElement* DayElement::Attach(Node& element, bool lastDay) {
    PrefabBinder bind(element, "DayElement");
    auto* frameImage = bind.Get<UIImage>("");
    auto* iconImage = bind.Get<UIImage>("icon");
    auto* value = bind.Get<UIText>("txtValue");
    Node* claimedMark = bind.Node("claimed");
    Node* adMark = bind.Node("ad");
    Node* handNode = bind.Node("hand");
    auto* tap = bind.Get<Button>("");
    Node* tip = bind.Node("tooltip");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = element.Get<DayElement>() ? element.Get<DayElement>() : element.Add<DayElement>();
    self->frame = frameImage;
    self->icon = iconImage;
    self->txtValue = value;
    self->claimed = claimedMark;
    self->ad = adMark;
    self->hand = handNode;
    self->button = tap;
    self->tooltip = tip->Get<ToolTips>() ? tip->Get<ToolTips>() : tip->Add<ToolTips>();
    self->isLastDay = lastDay;
    tap->onClick.Connect([self] { self->OnClick(); }).Release();
    return self;
}

// Any type other than "SOFT" gets a gem pile: a value of 20 shows the small one, 21 the large one.
const char* DayElement::IconSprite(const RewardDailyLogin& reward) {
    if (reward.type == "SOFT") return "login/cash";
    return reward.value <= kSmallGemPile ? "login/gem_small" : "login/gem_large";
}

void DayElement::Init(const RewardDailyLogin& reward, DailyElementStatus status) {
    currentReward = reward;
    // OnClick switches the button off when a claim begins, so a refresh through Init is what makes
    // the day respond again.
    if (button) button->interactable = true;
    if (!isLastDay) {
        if (icon && GetRuntime().sprites) icon->sprite = GetRuntime().sprites->Get(IconSprite(reward));
        if (txtValue) txtValue->SetText(std::to_string(reward.value));
    }
    SetStatus(status);
}

void DayElement::SetStatus(DailyElementStatus status) {
    currentStatus = status;
    Show(claimed, status == DailyElementStatus::claimed);
    Show(ad, status == DailyElementStatus::nextClaim);
    Show(hand, status == DailyElementStatus::canClaim || status == DailyElementStatus::nextClaim);
    // The value gives way to the claimed mark; the last day is left out because its art is fixed.
    if (!isLastDay && txtValue) Show(&txtValue->GetNode(), status != DailyElementStatus::claimed);
    if (frame && GetRuntime().sprites && !isLastDay) {
        // The next day keeps the normal frame and is told apart by its ad mark and hand.
        const char* sprite = status == DailyElementStatus::canClaim  ? kFrameCurrent
                             : status == DailyElementStatus::claimed ? kFrameClaimed
                                                                     : kFrameNormal;
        frame->sprite = GetRuntime().sprites->Get(sprite);
    }
    // Logged each time this status is set, not once per day, so extra refreshes add prompts to the
    // analytics.
    if (status == DailyElementStatus::nextClaim)
        if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::DailyNextReward);
}

void DayElement::OnClick() {
    if (!button || !button->interactable) return;
    if (currentStatus == DailyElementStatus::canClaim) {
        // Switched off before the callback, so a quick second tap cannot ask for the same reward
        // twice.
        button->interactable = false;
        if (onClaim) onClaim(currentReward);
        return;
    }
    if (currentStatus != DailyElementStatus::nextClaim) return;
    IronsourceController* ads = IronsourceController::instance;
    if (!ads || !ads->RewardedVideoAvailable()) {
        if (tooltip) {
            tooltip->GetNode().SetActive(true);
            tooltip->Init();
        }
        return;
    }
    // Stays off while the ad runs. The reward callback leaves it off, as the claim goes on from
    // there, while an ad that ends without a reward switches it on for another try.
    button->interactable = false;
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    ads->ShowRewardedAd(
        RewardedState::daily_next_reward, RewardedPlacementName::DailyNextReward, *this,
        [this] {
            if (onClaim) onClaim(currentReward);
        },
        [this] {
            Log::Info("DayElement", "the next day's ad ended without a reward");
            if (button) button->interactable = true;
        });
}

}  // namespace vestara
