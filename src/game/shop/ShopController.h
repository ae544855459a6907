// The shop: free cash and gems for a rewarded ad. The free section shows the configured free
// offers (remote "package_detail", its free_data): one offer as a cash or gem picture with its
// amount, two as a cash amount and a gem amount; none, more than two or none usable hide the
// section. One ad pays every shown offer in one store transaction, each with its own coin to the
// shop's own balance bars. Where the shop was opened from (PlacementOpenShop) gives the ad's
// placement and the payment's source placement. Without an ad the watch button's disabled twin
// shows until one loads; a tap on the twin, or a shop opened for missing gems without an ad,
// shows how else to earn the currency (NotEnoughCurrencyPopup).
//
// Any screen can host it: nest the prefab hidden and attach it when the screen is built, then
// open it with the place it was opened from:
//     {"name": "shopPanel", "prefab": "shop/shop_panel", "active": false}
//     ShopController* shop = ShopController::Attach(*shopNode);  // null (logged) when a part is missing
//     shop->SetActionSource(PlacementOpenShop::AddGemHome);
//     shop->Open();
// Close() (also its close button and the back key) plays the closing animation, whose end
// calls Deactive(); `closed` tells the hosting screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"
#include "game/ads/RewardedPlacementName.h"
#include "game/shell/Currency.h"
#include "game/shop/PlacementOpenShop.h"

namespace vestara {

class Button;
class NotEnoughCurrencyPopup;
class Node;
class UIText;

class ShopController : public Behaviour {
public:
    static constexpr const char* kPrefab = "shop/shop_panel";

    PlacementOpenShop actionSource = PlacementOpenShop::ShopHome;
    bool isGetFreeCurrency = false;  // an ad for the free offers is under way

    // The free section and its two layouts.
    Node* freeSection = nullptr;
    Node* oneOffer = nullptr;
    Node* oneOfferCash = nullptr;  // the one offer's cash picture
    Node* oneOfferGem = nullptr;   // ... and its gem picture
    UIText* txtOneOffer = nullptr;
    Node* twoOffer = nullptr;
    Node* cashOffer = nullptr;     // the two-offer layout's cash picture and amount
    UIText* txtCashAmount = nullptr;
    Node* gemOffer = nullptr;
    UIText* txtGemAmount = nullptr;
    Node* noOffer = nullptr;       // shown instead of the free section
    Button* btnWatch = nullptr;
    Button* btnWatchDisable = nullptr;
    Button* btnClose = nullptr;
    NotEnoughCurrencyPopup* notEnoughCurrencyPopup = nullptr;

    // The shop has closed (after its closing animation).
    Signal<> closed;

    // The ad placement and the payment's source placement of each place the shop opens from; any
    // other value gives FreeCashShopHome and "null".
    static RewardedPlacementName AdPlacement(PlacementOpenShop source);
    static std::string SourcePlacement(PlacementOpenShop source, bool eventMatch);

    // Binds the shop's nodes and balance bars and wires its buttons; null (logged) when one is
    // missing.
    static ShopController* Attach(Node& panel);

    // Called by whoever opens the shop, before it is shown.
    void SetActionSource(PlacementOpenShop source);
    // The opening sound and animation; the free section laid out, the watch button refreshed.
    // Ignored while the shop is open.
    void Open();
    // The closing animation (ignored when closed or closing); its end calls Deactive.
    void Close();
    // Hides the shop.
    void Deactive();
    bool IsOpen() const;
    // The watch button: one rewarded ad for the free offers.
    void WatchAdGetFree();

    // One usable offer as shown: the currency, its amount and its picture (where its coin starts).
    struct FreeOffer {
        Currency currency;
        int32_t value;
        Node* picture;
    };
    const std::vector<FreeOffer>& Offers() const { return offers_; }

    void Shown() override;
    void Hidden() override;

private:
    void LayOut();
    void RefreshWatchButton();
    void OnRewarded(const std::vector<FreeOffer>& offers, PlacementOpenShop source);
    // Shows how else to earn the currency the shop was opened for.
    void ShowNotEnoughCurrency();
    bool AdReady() const;

    std::vector<FreeOffer> offers_;
    bool closing_ = false;
    ScopedConnection rewardLoaded_;
};

}  // namespace vestara
