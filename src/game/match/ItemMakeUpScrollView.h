// The make-up list of the dress-up screen (make-up categories other than hair and skin), with its
// own buy popup (cash or gems, and the hire offer for cash items). The popup is the tab's child
// "popupBuy" (prefab match/makeup_buy_popup, clips "show" and "hide").
#pragma once

#include <string>

#include "engine/core/Signal.h"
#include "game/match/ItemScrollView.h"

namespace vestara {

class Animator;
class Button;
class UIText;

class ItemMakeUpScrollView : public ItemListView, public Singleton<ItemMakeUpScrollView> {
public:
    static constexpr float kBuyButtonX = 110;        // beside the hire button
    static constexpr float kBuyButtonY = -10;

    Node* popupBuy = nullptr;  // the make-up buy popup ("show" / "hide" clips)
    Animator* popupAnimator = nullptr;
    Node* objItemSoft = nullptr;  // cash block
    Node* objItemHard = nullptr;  // gem block
    UIText* txtPrice = nullptr;
    UIText* txtPriceHard = nullptr;
    UIText* txtHireTime = nullptr;
    Button* buttonBuy = nullptr;
    Button* buttonBuyHard = nullptr;
    Button* buttonHire = nullptr;
    Button* buttonHireDisable = nullptr;
    Button* btnClose = nullptr;

    void RetrieveDataAndUpdate() override;
    // Opens the buy popup for the item of list index.
    void ShowComfirmBuyPopup(int index);
    // isRemote: the popup's own close control (also takes the tried-on item off).
    void ClosePopupAds(bool isRemote);
    // The popup is open (shown and not closing).
    bool IsPopupOpen() const;
    // The popup's actions (its buttons call them).
    void BuyWithCash();
    void BuyWithGems();
    void Hire();

    // "Use For " + hours + " Hours" (hours as the shortest decimal text).
    static std::string HireText(float hours);

    void Created() override;
    void Start() override;
    void Hidden() override;

protected:
    bool IsMakeUpList() const override { return true; }
    bool KeepsWholeTutorialList(int) const override { return false; }
    void TryOn(int index, Node* cell) override;
    void CloseBuyOffer() override;

private:
    void BindPopup();
    // The popup's item in the current list (found again by id when the list changed), or -1.
    int PopupIndex() const;
    // Completes a buy the player can afford; false (with the free-cash popup or the shop opened)
    // when the balance is short.
    bool Buy(bool withCash);

    int popupIndex_ = -1;
    int32_t popupItemID_ = 0;
    bool popupOpen_ = false;
    bool hireAdPending_ = false;  // the hire's ad is running; its button stays disabled
    bool popupBound_ = false;
    ScopedConnection buyConnection_, buyHardConnection_, hireConnection_, closeConnection_, hiddenConnection_;
};

}  // namespace vestara
