// The free-cash popup: opened when the player lacks cash to buy an item, to join an event or to
// play an event match, it offers the first configured free offer (remote "package_detail", the
// first entry of its free_data) for a rewarded ad: its cash or gem picture and "+" its amount.
// The reward is credited at once (one store transaction, one coin from the picture to the
// screen's balance bar) and the popup closes half a second later. With no usable offer (an empty
// list, another name, an amount of 0 or less) it says so and its watch button stays disabled;
// without an ad the disabled twin shows until one loads. Why it was opened
// (PopupFreeCashPlacement) gives the ad's placement and the payment's source placement.
// Prefab "daily/popup_free_cash", nesting the popup shell; the hosting screen nests it hidden,
// attaches it, sets the source and opens it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"
#include "game/ads/RewardedPlacementName.h"
#include "game/daily/PopupFreeCashPlacement.h"
#include "game/shell/Currency.h"

namespace vestara {

class Button;
class Node;
class UIText;

class PopupFreeCash : public Behaviour {
public:
    static constexpr const char* kPrefab = "daily/popup_free_cash";
    static constexpr float kCloseDelay = 0.5f;  // from the payment to the close
    static constexpr const char* kNoOfferText = "No free cash right now.\nPlease come back later!";

    PopupFreeCashPlacement actionSource = PopupFreeCashPlacement::BuyItem;

    UIText* txtValue = nullptr;
    Node* icon = nullptr;
    Node* imgCash = nullptr;  // the icon's pictures
    Node* imgGem = nullptr;
    Node* imgNone = nullptr;
    UIText* txtNoOffer = nullptr;
    Button* btnWatch = nullptr;
    Button* btnWatchDisable = nullptr;
    Button* btnClose = nullptr;

    // The ad placement and the payment's source placement of each source.
    static RewardedPlacementName AdPlacement(PopupFreeCashPlacement source);
    static std::string SourcePlacement(PopupFreeCashPlacement source, bool eventMatch);

    // Binds the popup's nodes and wires its buttons (the back key taps the close button); null
    // (logged) when one is missing.
    static PopupFreeCash* Attach(Node& popup);

    // Callers set the source before opening; a value outside the three is refused (logged).
    void SetActionSource(PopupFreeCashPlacement source);
    // Opens the popup (ignored while it is open): the offer laid out, the close button shown and
    // the watch button refreshed.
    void Open();
    // The watch button: hides it and shows the rewarded ad.
    void OnWatch();
    // The close button's action: closes the popup once.
    void Close();
    bool IsOpen() const;

    // The offer as shown (none when nothing usable is configured).
    const std::optional<CurrencyAmount>& Offer() const { return offer_; }

    void Shown() override;
    void Hidden() override;

private:
    void LayOut();
    void RefreshWatchButton();
    void OnRewarded(CurrencyAmount offer, PopupFreeCashPlacement source);
    Routine CloseAfterPaying();
    bool AdReady() const;

    std::optional<CurrencyAmount> offer_;
    bool adPending_ = false;  // the ad is on, or has paid: the watch buttons stay hidden
    bool closing_ = false;
    ScopedConnection rewardLoaded_;
};

}  // namespace vestara
