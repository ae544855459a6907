#include "game/match/ItemScrollView.h"

namespace vestara {

void ItemListView::RefreshRememberedCell(int32_t typeID, bool forget) {
    if (forget) recentSelectedID.erase(typeID);
}
Node* ItemListView::RememberedCellNode(int32_t) const { return nullptr; }
void ItemListView::PlayBuyEffect(int32_t) {}
void ItemListView::RefreshAll() {}
bool ItemListView::TapItem(int) { return false; }

void ItemScrollView::RetrieveDataAndUpdate() {}
void ItemScrollView::Created() { ClaimInstance(this); }
void ItemScrollView::Start() {}

}  // namespace vestara
