// The make-up list of the dress-up screen (make-up categories other than hair and skin), with its
// own buy popup (cash or gems, and the hire offer for cash items).
#pragma once

#include "game/match/ItemScrollView.h"

namespace vestara {

class ItemMakeUpScrollView : public ItemListView, public Singleton<ItemMakeUpScrollView> {
public:
    Node* popupBuy = nullptr;  // the make-up buy popup ("show" / "hide" clips)

    void RetrieveDataAndUpdate() override;
    // Opens the buy popup for the item of list index.
    void ShowComfirmBuyPopup(int index);
    // isRemote: the popup's own close control (also takes the tried-on item off).
    void ClosePopupAds(bool isRemote);

    void Created() override;
    void Start() override;
};

}  // namespace vestara
