/*
 * Offers the player free currency for watching a rewarded ad. Attach binds the panel; showing it
 * lays out the configured offers and picks which watch button is visible. A tap fixes the offers
 * and the source, then shows the ad, and the reward callback pays them out under a placement name.
 * Two flags guard the flow: closing_ covers the closing animation, isGetFreeCurrency the time from
 * the tap to the ad's outcome. The source must be set before opening, because the missing-gems
 * hint is decided as the panel is shown.
 */
#include "game/shop/ShopController.h"

#include <algorithm>
#include <limits>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/CurrencyBar.h"
#include "game/common/PopupAnimation.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/shop/NotEnoughCurrencyPopup.h"

namespace vestara {

namespace {

constexpr const char* kTag = "shop";

void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
void Show(Button* button, bool shown) {
    if (button) Show(&button->GetNode(), shown);
}

// The places the shop opens from for missing currency, and the currency each is about.
bool ForMissingGems(PlacementOpenShop source) {
    return source == PlacementOpenShop::BuyItemGem || source == PlacementOpenShop::NotEnoughGemJoinEvent;
}
bool ForCash(PlacementOpenShop source) {
    return source == PlacementOpenShop::AddCashGameplay || source == PlacementOpenShop::AddCashHome;
}

}  // namespace

RewardedPlacementName ShopController::AdPlacement(PlacementOpenShop source) {
    switch (source) {
        case PlacementOpenShop::AddGemGameplay: return RewardedPlacementName::FreeCashAddGemGameplay;
        case PlacementOpenShop::AddCashGameplay: return RewardedPlacementName::FreeCashAddCashGameplay;
        case PlacementOpenShop::ShopHome: return RewardedPlacementName::FreeCashShopHome;
        case PlacementOpenShop::AddGemHome: return RewardedPlacementName::FreeCashAddGemHome;
        case PlacementOpenShop::AddCashHome: return RewardedPlacementName::FreeCashAddCashHome;
        case PlacementOpenShop::BuyItemGem: return RewardedPlacementName::FreeCashNotEnoughGemBuyItem;
        case PlacementOpenShop::NotEnoughGemJoinEvent: return RewardedPlacementName::FreeCashNotEnoughGemJoinEvent;
    }
    return RewardedPlacementName::FreeCashShopHome;
}

// Only the three sources inside a match depend on eventMatch: BuyItemGem gives
// free_cash_not_enough_gem_buy_item_event when it is true and
// free_cash_not_enough_gem_buy_item_normal when it is false. The other sources have one fixed
// name.
std::string ShopController::SourcePlacement(PlacementOpenShop source, bool eventMatch) {
    auto byMode = [eventMatch](const char* normal, const char* event) { return std::string(eventMatch ? event : normal); };
    switch (source) {
        case PlacementOpenShop::AddGemGameplay: return byMode("free_cash_add_gem_normal", "free_cash_add_gem_event");
        case PlacementOpenShop::AddCashGameplay: return byMode("free_cash_add_cash_normal", "free_cash_add_cash_event");
        case PlacementOpenShop::ShopHome: return "free_cash_shop_home";
        case PlacementOpenShop::AddGemHome: return "free_cash_add_gem_home";
        case PlacementOpenShop::AddCashHome: return "free_cash_add_cash_home";
        case PlacementOpenShop::BuyItemGem:
            return byMode("free_cash_not_enough_gem_buy_item_normal", "free_cash_not_enough_gem_buy_item_event");
        case PlacementOpenShop::NotEnoughGemJoinEvent: return "free_cash_not_enough_gem_join_event";
    }
    return "null";
}

ShopController* ShopController::Attach(Node& panel) {
    PrefabBinder bind(panel, "ShopController");
    Node* section = bind.Node("content/freeSection");
    Node* one = bind.Node("content/freeSection/oneOffer");
    Node* oneCash = bind.Node("content/freeSection/oneOffer/imgCash");
    Node* oneGem = bind.Node("content/freeSection/oneOffer/imgGem");
    auto* oneText = bind.Get<UIText>("content/freeSection/oneOffer/txtValue");
    Node* two = bind.Node("content/freeSection/twoOffer");
    Node* cash = bind.Node("content/freeSection/twoOffer/cashOffer");
    auto* cashText = bind.Get<UIText>("content/freeSection/twoOffer/cashOffer/txtCashAmount");
    Node* gem = bind.Node("content/freeSection/twoOffer/gemOffer");
    auto* gemText = bind.Get<UIText>("content/freeSection/twoOffer/gemOffer/txtGemAmount");
    Node* noOffer = bind.Node("content/noOffer");
    auto* watch = bind.Get<Button>("content/freeSection/btnWatch");
    auto* watchDisable = bind.Get<Button>("content/freeSection/btnWatchDisable");
    auto* close = bind.Get<Button>("content/btnClose");
    Node* softBar = bind.Node("content/softCurrencyBar");
    Node* hardBar = bind.Node("content/hardCurrencyBar");
    Node* hintNode = bind.Node("notEnoughCurrencyPopup");
    if (!bind.Ok()) return nullptr;  // logged
    NotEnoughCurrencyPopup* hint = NotEnoughCurrencyPopup::Attach(*hintNode);
    if (!hint || !CurrencyBar::Attach(*softBar, Currency::Soft) || !CurrencyBar::Attach(*hardBar, Currency::Hard)) {
        Log::Error(kTag, "the shop '", panel.Path(), "' cannot be put together");
        return nullptr;
    }

    auto* self = panel.Get<ShopController>() ? panel.Get<ShopController>() : panel.Add<ShopController>();
    self->freeSection = section;
    self->oneOffer = one;
    self->oneOfferCash = oneCash;
    self->oneOfferGem = oneGem;
    self->txtOneOffer = oneText;
    self->twoOffer = two;
    self->cashOffer = cash;
    self->txtCashAmount = cashText;
    self->gemOffer = gem;
    self->txtGemAmount = gemText;
    self->noOffer = noOffer;
    self->btnWatch = watch;
    self->btnWatchDisable = watchDisable;
    self->btnClose = close;
    self->notEnoughCurrencyPopup = hint;
    watch->onClick.Connect([self] { self->WatchAdGetFree(); }).Release();
    // This button takes taps too: it stands in for btnWatch when no ad can be watched, and its tap
    // opens the hint.
    watchDisable->onClick.Connect([self] { self->ShowNotEnoughCurrency(); }).Release();
    close->onClick.Connect([self] { self->Close(); }).Release();
    ButtonBack::Attach(panel, *close);
    return self;
}

void ShopController::SetActionSource(PlacementOpenShop source) { actionSource = source; }

void ShopController::Open() {
    if (IsOpen()) {
        Log::Info(kTag, "the shop is open already");
        return;
    }
    closing_ = false;
    if (btnClose) btnClose->interactable = true;
    // Showing it lays it out (Shown).
    PopupAnimation::Show(GetNode());
}

void ShopController::Close() {
    if (!GetNode().ActiveSelf() || closing_) return;
    closing_ = true;
    if (btnClose) btnClose->interactable = false;
    // The token is tested before the component is touched, because the animation's callback may
    // run after the component is gone.
    PopupAnimation::Close(GetNode(), [this, token = Token()] {
        if (!token.expired()) Deactive();
    });
}

void ShopController::Deactive() {
    // The flag and the node are settled before closed is emitted, so a listener sees IsOpen as
    // false and can open the shop again.
    closing_ = false;
    Show(&GetNode(), false);
    closed.Emit();
}

bool ShopController::IsOpen() const { return GetNode().ActiveSelf() && !closing_; }

void ShopController::Shown() {
    // Runs first because the watch button and the hint below both depend on offers_, which LayOut
    // rebuilds.
    LayOut();
    // An ad that loads while the shop is on screen turns the button on without reopening; Hidden
    // cuts this connection, so a hidden shop does not react.
    rewardLoaded_ = IronsourceController::OnRewardLoaded.Connect([this] { RefreshWatchButton(); });
    RefreshWatchButton();
    // Sent here for missing gems with no ad to make up for them: say how else to earn them.
    if (ForMissingGems(actionSource) && (offers_.empty() || !AdReady())) ShowNotEnoughCurrency();
}

void ShopController::Hidden() {
    Behaviour::Hidden();
    rewardLoaded_.Disconnect();
}

// Rebuilds offers_ from the remote configuration on each call, then shows the form that fits their
// count. Two cash entries of 100 and 50 become one offer, shown as +150 in the single-offer form;
// a missing configuration reads as an empty list and shows noOffer.
void ShopController::LayOut() {
    offers_.clear();
    const FirebaseController* remote = FirebaseController::instance;
    const std::vector<ShopData> none;
    const std::vector<ShopData>& list = remote && remote->packageDetail ? remote->packageDetail->free_data : none;
    // Counts the entries before they are checked, so three entries of which one is worthless still
    // show none.
    if (list.size() > 2) {
        Log::Warn(kTag, list.size(), " free offers are configured; the shop shows one or two, so it shows none");
    } else {
        for (const ShopData& entry : list) {
            std::optional<Currency> currency = CurrencyFromName(entry.name);
            if (!currency) {
                Log::Warn(kTag, "the free offer '", entry.name, "' is neither cash nor gems; it is not offered");
                continue;
            }
            if (entry.value <= 0) {
                Log::Warn(kTag, "the free ", entry.name, " offer of ", entry.value, " pays nothing; it is not offered");
                continue;
            }
            // Two offers of one currency are shown, and paid, as their sum.
            auto same = std::find_if(offers_.begin(), offers_.end(), [&](const FreeOffer& o) { return o.currency == *currency; });
            if (same == offers_.end()) {
                offers_.push_back({*currency, entry.value, nullptr});
            } else if (same->value > std::numeric_limits<int32_t>::max() - entry.value) {
                // The test above subtracts instead of adding, which cannot overflow because
                // entry.value is above zero here. With 2147483600 held and 100 more, the limit is
                // 2147483647 - 100 = 2147483547, so the second is dropped and the first stays as
                // it was.
                Log::Warn(kTag, "the free ", entry.name, " offers add up past the largest amount; the second is not offered");
            } else {
                same->value += entry.value;
            }
        }
    }
    const bool one = offers_.size() == 1, two = offers_.size() == 2;
    Show(freeSection, one || two);
    Show(noOffer, !one && !two);
    Show(oneOffer, one);
    Show(twoOffer, two);
    // Taken by reference because picture is stored back into offers_ and later travels with the
    // payment. With two offers the currencies differ, since equal ones were merged, so each takes
    // its own slot.
    for (FreeOffer& offer : offers_) {
        const bool cash = offer.currency == Currency::Soft;
        const std::string amount = "+" + std::to_string(offer.value);
        if (one) {
            Show(oneOfferCash, cash);
            Show(oneOfferGem, !cash);
            if (txtOneOffer) txtOneOffer->SetText(amount);
            offer.picture = cash ? oneOfferCash : oneOfferGem;
        } else if (UIText* text = cash ? txtCashAmount : txtGemAmount) {
            text->SetText(amount);
            offer.picture = cash ? cashOffer : gemOffer;
        }
    }
}

bool ShopController::AdReady() const {
    const IronsourceController* ads = IronsourceController::instance;
    return ads && ads->RewardedVideoAvailable();
}

void ShopController::RefreshWatchButton() {
    // All three must hold: something to pay, an ad to show and no ad already in progress.
    const bool ready = !offers_.empty() && AdReady() && !isGetFreeCurrency;
    Show(btnWatch, ready);
    Show(btnWatchDisable, !ready);
    if (btnWatch) btnWatch->interactable = ready;
    if (!ready) return;
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(AdPlacement(actionSource));
}

void ShopController::WatchAdGetFree() {
    if (isGetFreeCurrency) return;
    IronsourceController* ads = IronsourceController::instance;
    // Checked again at the tap, since the ad may have gone since the last refresh; the refresh
    // here then swaps in the disabled button.
    if (offers_.empty() || !ads || !ads->RewardedVideoAvailable()) {
        Log::Info(kTag, offers_.empty() ? "no free offer to watch an ad for" : "no rewarded ad is ready");
        RefreshWatchButton();
        return;
    }
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    // Acts once: the button stays off until the ad pays or ends without paying.
    isGetFreeCurrency = true;
    RefreshWatchButton();
    // What the ad pays, and for which opening, is fixed now.
    const std::vector<FreeOffer> offers = offers_;
    const PlacementOpenShop source = actionSource;
    // Both callbacks clear isGetFreeCurrency; without that the watch button would stay off and
    // further taps would return at once. The offers are captured as copies, so a layout made while
    // the ad runs does not change what is paid.
    ads->ShowRewardedAd(
        RewardedState::Shop_Free_Cash, AdPlacement(source), *this, [this, offers, source] { OnRewarded(offers, source); },
        [this] {
            Log::Info(kTag, "the free-offer ad ended without a reward");
            isGetFreeCurrency = false;
            RefreshWatchButton();
        });
}

// Pays the offers fixed at the tap, in one Pay call and under one placement. The source also comes
// from the tap, but the match mode is read now: AddCashGameplay gives free_cash_add_cash_event if
// IsEventMatch is true at this moment, else free_cash_add_cash_normal. The flag is cleared before
// the final refresh, which can then show the button for a next ad whether or not the payment
// worked.
void ShopController::OnRewarded(const std::vector<FreeOffer>& offers, PlacementOpenShop source) {
    SoundController::PlaySFX(GetRuntime(), "claim_gem");
    isGetFreeCurrency = false;
    const std::string placement = SourcePlacement(source, LoadDataController::IsEventMatch());
    std::vector<RewardPayment> payments;
    for (const FreeOffer& offer : offers) payments.push_back({offer.currency, offer.value, placement, {}, offer.picture});
    if (!RewardPayout::Pay(payments)) Log::Error(kTag, "the free offers of the watched ad were not paid");
    RefreshWatchButton();
}

void ShopController::ShowNotEnoughCurrency() {
    // Only the two add-cash sources open the cash hint; the others, ShopHome included, get the
    // gems' one, which the popup uses for any type but SOFT.
    if (notEnoughCurrencyPopup) notEnoughCurrencyPopup->Open(ForCash(actionSource) ? "SOFT" : "HARD");
}

}  // namespace vestara
