/*
 * Runs the gift popup from opening to payment: Open stores the day and clears collected_, Shown
 * fills in the amounts, and OnCollect pays them and closes. Shown and OnCollect both take the
 * amounts from Gift(), so the text and the payment follow the same reading of the remote record.
 * The panel goes through UIMenuController when there is one and through PopupAnimation otherwise,
 * for opening and closing alike.
 */
#include "game/daily/PopupDailyGift.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/UIMenuController.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "PopupDailyGift";

RewardDailyVip Gift() {
    const FirebaseController* remote = FirebaseController::instance;
    if (!remote || !remote->rewardDailyVip) return {};
    // Works on a copy, so the clamping below leaves the shared remote record as it was. A record
    // of -5 cash and 10 gems gives 0 and 10.
    RewardDailyVip gift = *remote->rewardDailyVip;
    if (gift.rewardSoftCurrency < 0 || gift.rewardHardCurrency < 0) {
        Log::Warn(kTag, "the daily gift has a negative amount; it is read as 0");
        gift.rewardSoftCurrency = std::max(gift.rewardSoftCurrency, 0);
        gift.rewardHardCurrency = std::max(gift.rewardHardCurrency, 0);
    }
    return gift;
}

}  // namespace

PopupDailyGift* PopupDailyGift::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupDailyGift");
    auto* cash = bind.Get<UIText>("content/txtCash");
    auto* gem = bind.Get<UIText>("content/txtGem");
    auto* collect = bind.Get<Button>("content/btnCollect");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupDailyGift>() ? popup.Get<PopupDailyGift>() : popup.Add<PopupDailyGift>();
    self->txtCash = cash;
    self->txtGem = gem;
    self->btnCollect = collect;
    collect->onClick.Connect([self] { self->OnCollect(); }).Release();
    ButtonBack::Attach(popup, *collect);
    return self;
}

void PopupDailyGift::Open(int64_t dayStart) {
    // Both fields are set before the panel is shown, because Shown derives the button's state from
    // collected_.
    dayStart_ = dayStart;
    collected_ = false;
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ShowPanel(GetNode());
    else
        PopupAnimation::Show(GetNode());
}

void PopupDailyGift::Shown() {
    const RewardDailyVip gift = Gift();
    if (txtCash) txtCash->SetText("+" + std::to_string(gift.rewardSoftCurrency) + " cash");
    if (txtGem) txtGem->SetText("+" + std::to_string(gift.rewardHardCurrency) + " gems");
    if (btnCollect) btnCollect->interactable = !collected_;
}

void PopupDailyGift::OnCollect() {
    if (collected_ || !btnCollect || !btnCollect->interactable) return;
    btnCollect->interactable = false;  // acts once, through the close animation too
    const RewardDailyVip gift = Gift();
    // Captured by value in the callback below, which therefore does not depend on this popup's
    // fields.
    const int64_t day = dayStart_;
    std::vector<RewardPayment> payments{
        {Currency::Soft, gift.rewardSoftCurrency, kPlacement,
         [day](Prefs& p) { p.SetInt(MainMenuController::kLastDayJoinGameKey, static_cast<int32_t>(day)); },
         txtCash ? &txtCash->GetNode() : nullptr},
        {Currency::Hard, gift.rewardHardCurrency, kPlacement, {}, txtGem ? &txtGem->GetNode() : nullptr},
    };
    // On failure collected_ is still false and the button comes back, so the player can try again
    // with the panel open.
    if (!RewardPayout::Pay(payments)) {
        Log::Error(kTag, "the daily gift could not be paid");
        btnCollect->interactable = true;
        return;
    }
    collected_ = true;
    SoundController::PlaySFX(GetRuntime(), "claim_gem");
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ClosePanel(GetNode());
    else
        PopupAnimation::Close(GetNode());
}

}  // namespace vestara
