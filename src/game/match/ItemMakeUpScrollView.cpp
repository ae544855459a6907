#include "game/match/ItemMakeUpScrollView.h"

namespace vestara {

void ItemMakeUpScrollView::RetrieveDataAndUpdate() {}
void ItemMakeUpScrollView::ShowComfirmBuyPopup(int) {}
void ItemMakeUpScrollView::ClosePopupAds(bool) {}
void ItemMakeUpScrollView::Created() { ClaimInstance(this); }
void ItemMakeUpScrollView::Start() {}

}  // namespace vestara
