/*
 * Runs the buy offer of the make-up list: trying on an item that must be paid for opens a popup
 * that sells it for cash or gems or hires it for a watched ad. The popup remembers the item by
 * list index and id, and each purchase looks it up again before checking unit, price and balance
 * and handing over to GameController. Closing takes one flag that decides whether the tried-on
 * item comes off again or stays. A pending hire ad outlives the popup, so its state is kept apart
 * from the popup's open state.
 */
#include "game/match/ItemMakeUpScrollView.h"

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/attribution/AdjustManager.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/GameController.h"
#include "game/match/ItemController.h"
#include "game/match/UIController.h"
#include "game/shell/Currency.h"
#include "game/shell/GameManager.h"

namespace vestara {

namespace {

constexpr const char* kTag = "ItemMakeUpList";
// Price unit of cash items; an item with another unit is offered for gems.
constexpr const char* kCashUnit = "1";

// Accepts null and skips SetActive when the node's own flag already matches.
void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
void Show(Button* button, bool shown) {
    if (button) Show(&button->GetNode(), shown);
}

// Yields null when the root, the named node or its component is missing, so callers test the
// result before use.
template <class T>
T* Below(Node* root, const char* name) {
    Node* n = root ? root->FindDeep(name) : nullptr;
    return n ? n->Get<T>() : nullptr;
}

}  // namespace

void ItemMakeUpScrollView::Created() {
    ClaimInstance(this);
    ItemListView::Created();
    BindPopup();
    if (auto* items = ItemController::instance; items && !items->OSAMakeUp) items->OSAMakeUp = this;
}

// Repeats the binding from Created because the ItemController or the popup child may not have
// existed then. A list already assigned to OSAMakeUp is kept.
void ItemMakeUpScrollView::Start() {
    ItemListView::Start();
    BindPopup();
    if (auto* items = ItemController::instance; items && !items->OSAMakeUp) items->OSAMakeUp = this;
}

// Can be called repeatedly: popupBound_ is set only once the popup is found, so a failed attempt
// is retried by Start or by the next offer, while the click handlers are connected a single time.
void ItemMakeUpScrollView::BindPopup() {
    if (popupBound_) return;
    if (!popupBuy) popupBuy = GetNode().Find("popupBuy");
    if (!popupBuy) {
        Log::Error(kTag, GetNode().Path(), ": no make-up buy popup at child 'popupBuy'");
        return;
    }
    popupBound_ = true;
    popupAnimator = popupBuy->Get<Animator>();
    objItemSoft = popupBuy->FindDeep("objItemSoft");
    objItemHard = popupBuy->FindDeep("objItemHard");
    txtPrice = Below<UIText>(popupBuy, "txtPrice");
    txtPriceHard = Below<UIText>(popupBuy, "txtPriceHard");
    txtHireTime = Below<UIText>(popupBuy, "txtHireTime");
    buttonBuy = Below<Button>(popupBuy, "buttonBuy");
    buttonBuyHard = Below<Button>(popupBuy, "buttonBuyHard");
    buttonHire = Below<Button>(popupBuy, "buttonHire");
    buttonHireDisable = Below<Button>(popupBuy, "buttonHireDisable");
    btnClose = Below<Button>(popupBuy, "btnClose");
    if (!objItemSoft || !objItemHard || !buttonBuy || !buttonBuyHard)
        Log::Error(kTag, popupBuy->Path(), ": the buy popup lacks its cash or gem block or buy buttons");

    // The handlers capture a lifetime token beside this, so a click or animation event arriving
    // after the list is gone does nothing.
    LifetimeToken self = Token();
    auto guard = [this, self](void (ItemMakeUpScrollView::*action)()) {
        return [this, self, action] {
            if (!Expired(self)) (this->*action)();
        };
    };
    if (buttonBuy) buyConnection_ = buttonBuy->onClick.Connect(guard(&ItemMakeUpScrollView::BuyWithCash));
    if (buttonBuyHard) buyHardConnection_ = buttonBuyHard->onClick.Connect(guard(&ItemMakeUpScrollView::BuyWithGems));
    if (buttonHire) hireConnection_ = buttonHire->onClick.Connect(guard(&ItemMakeUpScrollView::Hire));
    // The close button means the player declines, hence true: the tried-on item is taken off.
    if (btnClose)
        closeConnection_ = btnClose->onClick.Connect([this, self] {
            if (!Expired(self)) ClosePopupAds(true);
        });
    if (popupAnimator) {
        Node* popup = popupBuy;
        // The popup is switched off only after its hide clip ends. If a new offer opened
        // meanwhile, popupOpen_ is true again and the late event must not hide it.
        hiddenConnection_ = popupAnimator->Bind("end:hide", [this, self, popup] {
            if (!Expired(self) && !popupOpen_) popup->SetActive(false);
        });
    }
}

void ItemMakeUpScrollView::RetrieveDataAndUpdate() {
    // Another category's items: the offer of the previous one goes.
    if (IsPopupOpen()) ClosePopupAds(false);
    RebuildData();
}

// Tests popupOpen_ rather than IsPopupOpen, which is already false once a parent is inactive. No
// hide clip is played; the node goes off directly.
void ItemMakeUpScrollView::Hidden() {
    ItemListView::Hidden();
    // The tab slid away (face zoomed out): an open offer must not reappear with it later.
    if (popupOpen_ && popupBuy) {
        popupOpen_ = false;
        popupBuy->SetActive(false);
    }
}

std::string ItemMakeUpScrollView::HireText(float hours) {
    return "Use For " + text::Shortest(hours) + " Hours";
}

// False as soon as closing starts, even while the hide clip still shows the popup.
bool ItemMakeUpScrollView::IsPopupOpen() const { return popupOpen_ && popupBuy && popupBuy->ActiveInHierarchy(); }

// ---- Trying on ---------------------------------------------------------------------------------

void ItemMakeUpScrollView::TryOn(int index, Node* cell) {
    ShowComfirmBuyPopup(index);
    SelectItem(index, KeyOf(Data[index].item), cell, false);
    if (auto* ui = UIController::instance) ui->SetSubmitEnabled(false);
}

void ItemMakeUpScrollView::CloseBuyOffer() {
    if (IsPopupOpen()) ClosePopupAds(false);
}

void ItemMakeUpScrollView::ShowComfirmBuyPopup(int index) {
    if (index < 0 || index >= static_cast<int>(Data.size()) || Data[index].isLast) {
        Log::Warn(kTag, "no item at list index ", index, " to offer");
        return;
    }
    BindPopup();
    if (!popupBuy) return;
    const Item& item = Data[index].item;
    // The id is kept with the index because the list can change while the offer is open;
    // PopupIndex reconciles the two.
    popupIndex_ = index;
    popupItemID_ = item.id;
    popupOpen_ = true;
    popupBuy->SetActive(true);
    if (popupAnimator) popupAnimator->Play("show");
    if (auto* items = ItemController::instance) items->currentID = index;

    bool cash = item.price_unit == kCashUnit;
    Show(objItemSoft, cash);
    Show(objItemHard, !cash);
    if (cash) {
        const FirebaseController* remote = FirebaseController::instance;
        const bool rent = FirebaseController::RentItemByRewardOffered();
        bool adReady = IronsourceController::instance && IronsourceController::instance->RewardedVideoAvailable();
        if (txtHireTime) {
            txtHireTime->SetText(HireText(remote ? remote->hireTime : 0));
            // The hire text belongs to the hire offer; without hiring there is nothing to describe.
            Show(&txtHireTime->GetNode(), rent);
        }
        // With hiring offered, exactly one of the two hire buttons is shown, depending on whether
        // an ad is ready; without it, both are hidden.
        Show(buttonHire, rent && adReady);
        Show(buttonHireDisable, rent && !adReady);
        // An ad still running from an earlier offer keeps the button disabled, so reopening the
        // popup cannot start a second one.
        if (buttonHire) buttonHire->interactable = !hireAdPending_;
        if (rent && adReady)
            if (auto* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::HireItem);
        if (buttonBuy) {
            // The buy button moves aside for the hire button and is centred at x 0 when it stands
            // alone.
            buttonBuy->GetNode().Rect().anchoredPosition = {rent ? kBuyButtonX : 0.f, kBuyButtonY};
            buttonBuy->interactable = true;
        }
        if (txtPrice) txtPrice->SetText(std::to_string(item.price));
    } else {
        if (txtPriceHard) txtPriceHard->SetText(std::to_string(item.price));
        if (buttonBuyHard) buttonBuyHard->interactable = true;
    }
}

// With isRemote true, the current category's item is removed and its list cell refreshed; with
// false, the model stays as it is, as after a purchase or a started hire.
void ItemMakeUpScrollView::ClosePopupAds(bool isRemote) {
    SoundController::PlaySFX(GetRuntime(), "close_popup");
    if (buttonHire && !hireAdPending_) buttonHire->interactable = true;
    // Cleared before the hide clip starts, since the end handler deactivates the popup only when
    // this is false.
    popupOpen_ = false;
    if (popupBuy && popupBuy->ActiveSelf()) {
        if (popupAnimator && popupAnimator->HasClip("hide") && popupBuy->ActiveInHierarchy())
            popupAnimator->Play("hide");
        else
            popupBuy->SetActive(false);
    }
    if (isRemote) {
        ItemController* items = ItemController::instance;
        int32_t typeID = items ? items->typeID : 0;
        if (items) items->RemoveItem(true, typeID, false);
        RefreshRememberedCell(typeID, true);
    }
}

// ---- Popup actions -----------------------------------------------------------------------------

int ItemMakeUpScrollView::PopupIndex() const {
    if (popupItemID_ == 0) return -1;
    if (popupIndex_ >= 0 && popupIndex_ < static_cast<int>(Data.size()) && Data[popupIndex_].item.id == popupItemID_)
        return popupIndex_;
    for (int i = 0; i < static_cast<int>(Data.size()); ++i)
        if (!Data[i].isLast && Data[i].item.id == popupItemID_) return i;
    return -1;
}

// Returns true only when GameController reports the purchase done. A wrong unit, a missing
// controller or too low a balance leaves the popup open; an item that is gone or needs no payment
// closes it.
bool ItemMakeUpScrollView::Buy(bool withCash) {
    int index = PopupIndex();
    if (index < 0) {
        Log::Warn(kTag, "the offered item ", popupItemID_, " is no longer in the list; nothing bought");
        ClosePopupAds(false);
        return false;
    }
    SyncModel(index);
    // Copied after SyncModel, so the checks use the synchronised entry and the values hold even if
    // Data changes during the purchase.
    const Item item = Data[index].item;
    if ((item.price_unit == kCashUnit) != withCash) {
        Log::Warn(kTag, "item ", item.id, " is not priced in ", withCash ? "cash" : "gems");
        return false;
    }
    // Bought items cost 0 and hired ones -1, so neither is charged again; a vip item also passes
    // as paid.
    if (!ItemController::IsUnpaid(item)) {
        ClosePopupAds(false);
        return false;
    }
    GameManager* profile = GameManager::instance;
    if (!profile) {
        Log::Warn(kTag, "no player profile to pay for item ", item.id);
        return false;
    }
    int32_t balance = profile->Balance(withCash ? Currency::Soft : Currency::Hard);
    // A balance equal to the price is enough: 300 buys an item at 300, while 299 opens the free
    // cash popup or the gem shop instead.
    if (balance < item.price) {
        profile->currentItemID = std::to_string(item.id);
        if (auto* ui = UIController::instance) {
            if (withCash)
                ui->ShowFreeCash(PopupFreeCashPlacement::BuyItem);
            else
                ui->ShowShopPanel(PlacementOpenShop::BuyItemGem);
        }
        return false;
    }
    GameController* game = GameController::instance;
    if (!game) {
        Log::Warn(kTag, "no match controller to buy item ", item.id);
        return false;
    }
    // Acts once: the button comes back when the popup opens for an item.
    if (Button* button = withCash ? buttonBuy : buttonBuyHard) button->interactable = false;
    const bool bought = game->BuyItem(index, item, "makeup", item.price_unit);
    ClosePopupAds(false);
    return bought;
}

void ItemMakeUpScrollView::BuyWithCash() {
    // Read before Buy, so the event reports the item offered at the click whatever the purchase
    // does to the popup state.
    int32_t itemID = popupItemID_;
    if (!Buy(true)) return;
    if (auto* attribution = AdjustManager::instance) {
        if (LoadDataController::IsEventMatch())
            attribution->PushEvent_Event_buy_item_cash(LoadDataController::CurrentTopicName(), std::to_string(itemID));
        else
            attribution->PushEvent_Normal_buy_item_cash(LoadDataController::CurrentTopicName(), std::to_string(itemID));
    }
}

void ItemMakeUpScrollView::BuyWithGems() {
    int32_t itemID = popupItemID_;
    if (!Buy(false)) return;
    bool event = LoadDataController::IsEventMatch();
    // Logged separately from the attribution event below, so either still goes out when the other
    // service is absent.
    if (auto* log = LogTrackingEvent::instance)
        log->LogEvent(event ? "event_buy_item_gem" : "normal_buy_item_gem",
                      {TrackingParameter("item", itemID), TrackingParameter("topic_value", LoadDataController::CurrentTopicName())});
    if (auto* attribution = AdjustManager::instance) {
        if (event)
            attribution->PushEvent_Event_buy_item_gem(LoadDataController::CurrentTopicName(), std::to_string(itemID));
        else
            attribution->PushEvent_Normal_buy_item_gem(LoadDataController::CurrentTopicName(), std::to_string(itemID));
    }
}

void ItemMakeUpScrollView::Hire() {
    if (hireAdPending_) return;
    // Set before WatchAds, so a callback that runs immediately still finds the flag to clear.
    hireAdPending_ = true;
    if (buttonHire) buttonHire->interactable = false;
    auto ended = [this, self = Token()](bool hired) {
        if (Expired(self)) return;
        hireAdPending_ = false;
        // An ad that ended without a reward gives the button back.
        if (!hired && buttonHire) buttonHire->interactable = true;
    };
    if (auto* game = GameController::instance) {
        game->WatchAds("makeup", ended);
    } else {
        Log::Warn(kTag, "no match controller to hire item ", popupItemID_);
        // Without a match controller no ad starts, so the callback is run by hand to release the
        // flag and the button.
        ended(false);
    }
    // Closes without removing the item, which stays on the model while the ad runs.
    ClosePopupAds(false);
}

}  // namespace vestara
