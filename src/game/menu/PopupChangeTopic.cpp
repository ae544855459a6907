/*
 * Runs the offer to change topic for a rewarded ad. Init fills in the topic, Open shows the popup,
 * and a tap on the watch button either starts an ad or reports at once that there is none. The
 * popup closes while the ad is still running, so the answer arrives later through onRewarded or
 * onNoReward. Two flags carry the state: adPending_ spans the ad, closing_ spans the closing
 * animation.
 */
#include "game/menu/PopupChangeTopic.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"

namespace vestara {

namespace {

constexpr const char* kTag = "PopupChangeTopic";

}  // namespace

PopupChangeTopic* PopupChangeTopic::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupChangeTopic");
    auto* cover = bind.Get<UIImage>("content/imgCover");
    auto* text = bind.Get<UIText>("content/txtContent");
    auto* watch = bind.Get<Button>("content/btnWatch");
    auto* close = bind.Get<Button>("content/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupChangeTopic>() ? popup.Get<PopupChangeTopic>() : popup.Add<PopupChangeTopic>();
    self->imgCover = cover;
    self->txtContent = text;
    self->btnWatch = watch;
    self->btnClose = close;
    watch->onClick.Connect([self] { self->OnClickWatchnow(); }).Release();
    close->onClick.Connect([self] { self->Close(); }).Release();
    ButtonBack::Attach(popup, *close);
    return self;
}

void PopupChangeTopic::Init(const SpritePtr& sprite, const std::string& nameTopic) {
    imgCover->SetSprite(sprite);
    imgCover->GetNode().SetActive(sprite != nullptr);
    txtContent->SetText(kContentText + nameTopic);
}

void PopupChangeTopic::Open() {
    if (IsOpen()) {
        Log::Info(kTag, "the swap offer is open already");
        return;
    }
    closing_ = false;
    // An ad started in an earlier opening may still be unanswered; the button then stays off until
    // one of that ad's callbacks turns it on.
    btnWatch->interactable = !adPending_;
    btnClose->interactable = true;
    PopupAnimation::Show(GetNode());
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::ChangeTopic);
}

void PopupChangeTopic::Close() {
    if (!GetNode().ActiveSelf() || closing_) return;
    closing_ = true;
    btnClose->interactable = false;
    // The animation can finish after this component is gone, so the token is checked before the
    // flag is written.
    PopupAnimation::Close(GetNode(), [this, token = Token()] {
        if (!token.expired()) closing_ = false;
    });
}

// While it animates out the node is still active but counts as closed, so Open can bring the popup
// back before the animation has ended.
bool PopupChangeTopic::IsOpen() const { return GetNode().ActiveSelf() && !closing_; }

void PopupChangeTopic::OnClickWatchnow() {
    if (adPending_ || !IsOpen()) return;
    // Acts once: the button stays off until the ad has answered.
    btnWatch->interactable = false;
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    IronsourceController* ads = IronsourceController::instance;
    if (!ads || !ads->RewardedVideoAvailable()) {
        Log::Info(kTag, "no rewarded ad is ready; the swap is not offered");
        if (ads) ads->LoadRewardedAd();
        btnWatch->interactable = true;
        Close();
        if (onNoReward) onNoReward();
        return;
    }
    // Set before the ad is requested: a callback that answered at once would clear the flag, and
    // setting it afterwards would leave it on and block later taps.
    adPending_ = true;
    ads->ShowRewardedAd(
        RewardedState::Change_Topic, RewardedPlacementName::ChangeTopic, *this,
        [this] {
            adPending_ = false;
            btnWatch->interactable = true;
            if (onRewarded) onRewarded();
        },
        [this] {
            Log::Info(kTag, "the swap ad ended without a reward");
            adPending_ = false;
            btnWatch->interactable = true;
            if (onNoReward) onNoReward();
        });
    Close();
}

}  // namespace vestara
