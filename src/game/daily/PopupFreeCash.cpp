/*
 * Runs a popup that trades one rewarded ad for one configured currency reward. Open and Close only
 * start the show and close animations; the content is built in Shown, which lays out the offer,
 * listens for loaded ads and then refreshes the watch buttons. A tap on watch copies the offer and
 * source, hides both watch buttons and starts the ad, whose callbacks either pay and close the
 * popup or put the button back. Two flags order this: adPending_ covers the ad and the time after
 * its payment, closing_ covers the close animation. The source must be set before opening, because
 * the logged prompt and the ad placement read it.
 */
#include "game/daily/PopupFreeCash.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"

namespace vestara {

namespace {

constexpr const char* kTag = "PopupFreeCash";

// Accepts null, and touches the node only when its state really changes, so repeated refreshes
// cause no needless activation.
void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
void Show(Button* button, bool shown) {
    if (button) Show(&button->GetNode(), shown);
}

}  // namespace

// The switch has no default, so a number cast to the enum from outside the three values falls
// through to the item-buy placement, the same fallback SetActionSource uses.
RewardedPlacementName PopupFreeCash::AdPlacement(PopupFreeCashPlacement source) {
    switch (source) {
        case PopupFreeCashPlacement::BuyItem: return RewardedPlacementName::NotEnoughCashBuyItem;
        case PopupFreeCashPlacement::JoinEvent: return RewardedPlacementName::NotEnoughCashJoinEvent;
        case PopupFreeCashPlacement::PlayEvent: return RewardedPlacementName::NotEnoughCashPlayEvent;
    }
    return RewardedPlacementName::NotEnoughCashBuyItem;
}

// Only the item purchase is split by match kind, since it can happen in both; the two event
// sources ignore eventMatch.
std::string PopupFreeCash::SourcePlacement(PopupFreeCashPlacement source, bool eventMatch) {
    switch (source) {
        case PopupFreeCashPlacement::BuyItem:
            return eventMatch ? "not_enough_cash_buy_item_event" : "not_enough_cash_buy_item_normal";
        case PopupFreeCashPlacement::JoinEvent: return "not_enough_cash_join_event";
        case PopupFreeCashPlacement::PlayEvent: return "not_enough_cash_play_event";
    }
    return "null";
}

PopupFreeCash* PopupFreeCash::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupFreeCash");
    auto* value = bind.Get<UIText>("content/txtValue");
    Node* iconNode = bind.Node("content/icon");
    Node* cash = bind.Node("content/icon/imgCash");
    Node* gem = bind.Node("content/icon/imgGem");
    Node* none = bind.Node("content/icon/imgNone");
    auto* noOffer = bind.Get<UIText>("content/txtNoOffer");
    auto* watch = bind.Get<Button>("content/btnWatch");
    auto* watchDisable = bind.Get<Button>("content/btnWatchDisable");
    auto* close = bind.Get<Button>("content/btnClose");
    // Everything is looked up into locals first, so a prefab with a missing piece returns here
    // before a component is added or a field changed.
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupFreeCash>() ? popup.Get<PopupFreeCash>() : popup.Add<PopupFreeCash>();
    self->txtValue = value;
    self->icon = iconNode;
    self->imgCash = cash;
    self->imgGem = gem;
    self->imgNone = none;
    self->txtNoOffer = noOffer;
    self->btnWatch = watch;
    self->btnWatchDisable = watchDisable;
    self->btnClose = close;
    watch->onClick.Connect([self] { self->OnWatch(); }).Release();
    close->onClick.Connect([self] { self->Close(); }).Release();
    ButtonBack::Attach(popup, *close);
    return self;
}

void PopupFreeCash::SetActionSource(PopupFreeCashPlacement source) {
    // The accepted values are listed instead of using a default, so an integer cast from elsewhere
    // drops to the warning below and cannot reach the placement lookups.
    switch (source) {
        case PopupFreeCashPlacement::BuyItem:
        case PopupFreeCashPlacement::JoinEvent:
        case PopupFreeCashPlacement::PlayEvent: actionSource = source; return;
    }
    Log::Warn(kTag, "unknown free-cash source ", static_cast<int>(source), "; the item-buy source is used");
    actionSource = PopupFreeCashPlacement::BuyItem;
}

void PopupFreeCash::Open() {
    if (IsOpen()) {
        Log::Info(kTag, "the free-cash popup is open already");
        return;
    }
    // IsOpen is already false while the close animation runs, so an Open in that time gets this
    // far; a flag left set would make the reopened popup count as closed and ignore its close
    // button.
    closing_ = false;
    // Showing it lays it out (Shown).
    PopupAnimation::Show(GetNode());
}

void PopupFreeCash::Close() {
    if (!GetNode().ActiveSelf() || closing_) return;
    // Set before the animation starts, so a second tap or the delayed close after a payment
    // returns at the check above.
    closing_ = true;
    if (btnClose) btnClose->interactable = false;
    PopupAnimation::Close(GetNode(), [this, token = Token()] {
        // The animation may outlast this object; the token is tested before any member is touched.
        if (!token.expired()) closing_ = false;
    });
}

bool PopupFreeCash::IsOpen() const { return GetNode().ActiveSelf() && !closing_; }

void PopupFreeCash::Shown() {
    // A paid ad leaves this flag set, so it has to be cleared here or the next opening would show
    // no watch button.
    adPending_ = false;
    LayOut();
    if (btnClose) {
        Show(btnClose, true);
        btnClose->interactable = true;
    }
    // Swaps the disabled twin for the live button when an ad arrives while the popup is on screen.
    // The refresh below covers an ad that was loaded before.
    rewardLoaded_ = IronsourceController::OnRewardLoaded.Connect([this] { RefreshWatchButton(); });
    RefreshWatchButton();
}

void PopupFreeCash::Hidden() {
    Behaviour::Hidden();
    rewardLoaded_.Disconnect();
}

void PopupFreeCash::LayOut() {
    // Cleared first, so when no branch below accepts the entry the popup shows the no-offer state
    // and not the previous opening's reward.
    offer_.reset();
    const FirebaseController* remote = FirebaseController::instance;
    const ShopData* first = remote && remote->packageDetail && !remote->packageDetail->free_data.empty()
                                ? &remote->packageDetail->free_data.front()
                                : nullptr;
    // The name is parsed only when an entry exists. An entry of 500 with a cash name gives offer_
    // = {Soft, 500} and the text "+500"; the same entry with 0 gives no offer.
    std::optional<Currency> currency = first ? CurrencyFromName(first->name) : std::nullopt;
    if (!first) {
        Log::Warn(kTag, "no free offer is configured; the popup offers nothing");
    } else if (!currency) {
        Log::Warn(kTag, "the first free offer '", first->name, "' is neither cash nor gems; the popup offers nothing");
    } else if (first->value <= 0) {
        Log::Warn(kTag, "the first free offer of ", first->value, " ", first->name, " pays nothing; the popup offers nothing");
    } else {
        offer_ = CurrencyAmount{*currency, first->value};
    }
    const bool cash = offer_ && offer_->currency == Currency::Soft;
    Show(imgCash, offer_ && cash);
    Show(imgGem, offer_ && !cash);
    Show(imgNone, !offer_);
    if (txtValue) {
        Show(&txtValue->GetNode(), offer_.has_value());
        if (offer_) txtValue->SetText("+" + std::to_string(offer_->amount));
    }
    if (txtNoOffer) {
        Show(&txtNoOffer->GetNode(), !offer_);
        txtNoOffer->SetText(kNoOfferText);
    }
}

bool PopupFreeCash::AdReady() const {
    const IronsourceController* ads = IronsourceController::instance;
    return ads && ads->RewardedVideoAvailable();
}

void PopupFreeCash::RefreshWatchButton() {
    // While the ad is on, neither button shows.
    const bool ready = offer_ && AdReady();
    Show(btnWatch, !adPending_ && ready);
    Show(btnWatchDisable, !adPending_ && !ready);
    if (btnWatch) btnWatch->interactable = !adPending_ && ready;
    // The prompt is logged only when the live button is on offer, and again at each refresh that
    // finds it so.
    if (adPending_ || !ready) return;
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(AdPlacement(actionSource));
}

void PopupFreeCash::OnWatch() {
    if (adPending_ || closing_) return;
    IronsourceController* ads = IronsourceController::instance;
    // Availability is asked again at the tap, because the ad may have gone since the button was
    // last refreshed; the refresh then swaps in the disabled twin.
    if (!offer_ || !ads || !ads->RewardedVideoAvailable()) {
        Log::Info(kTag, offer_ ? "no rewarded ad is ready" : "there is no free offer to watch an ad for");
        RefreshWatchButton();
        return;
    }
    // Acts once: the button stays hidden until the ad pays or ends without paying.
    adPending_ = true;
    RefreshWatchButton();
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    // What the ad pays, and for which source, is fixed now.
    const CurrencyAmount offer = *offer_;
    const PopupFreeCashPlacement source = actionSource;
    ads->ShowRewardedAd(
        RewardedState::Popup_Free_Cash, AdPlacement(source), *this, [this, offer, source] { OnRewarded(offer, source); },
        [this] {
            Log::Info(kTag, "the free-cash ad ended without a reward");
            // Only this path ends the pending state without a new opening, which lets the player
            // try again.
            adPending_ = false;
            RefreshWatchButton();
        });
}

void PopupFreeCash::OnRewarded(CurrencyAmount offer, PopupFreeCashPlacement source) {
    // Paid: nothing more is offered until the popup opens again.
    Show(btnClose, false);
    SoundController::PlaySFX(GetRuntime(), "claim_gem");
    // The source was captured at the tap, while the match kind is read at payment.
    const RewardPayment payment{offer.currency, offer.amount, SourcePlacement(source, LoadDataController::IsEventMatch())};
    if (!RewardPayout::Pay(payment, icon)) Log::Error(kTag, "the free ", CurrencyRecordName(offer.currency), " was not paid");
    // The popup may have been hidden while the ad ran; then there is nothing left to close.
    if (IsShown()) StartRoutine(CloseAfterPaying());
}

Routine PopupFreeCash::CloseAfterPaying() {
    // The wait leaves time to see the payment; Close itself ignores the call if the popup has been
    // closed meanwhile.
    co_await Wait(kCloseDelay);
    Close();
}

}  // namespace vestara
