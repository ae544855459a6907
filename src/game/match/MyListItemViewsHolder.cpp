/*
 * Resolves the child nodes of a pooled list cell into pointers, so that later refreshes need no
 * lookup by name. Both cell layouts go through the same Collect, which tries the places where they
 * differ in turn. Parts that a layout lacks stay null, so code using the optional ones has to test
 * them first.
 */
#include "game/match/MyListItemViewsHolder.h"

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/match/HireTimeLeft.h"

namespace vestara {

namespace {

// Null covers both a missing node and a node without the component, so a caller cannot tell the
// two apart.
template <class T>
T* ComponentAt(Node& root, const char* path) {
    Node* n = root.Find(path);
    return n ? n->Get<T>() : nullptr;
}

}  // namespace

bool MyListItemViewsHolder::Collect() {
    Node& root = GetNode();
    background = ComponentAt<UIImage>(root, "background");
    thumbnailNode = root.Find("thumbnail");
    thumbnail = thumbnailNode ? thumbnailNode->Get<UIImage>() : nullptr;
    tapTarget = ComponentAt<Button>(root, "tapTarget");
    priceBlock = root.Find("priceBlock");
    txtPrice = ComponentAt<UIText>(root, "priceBlock/txtPrice");
    iconCash = root.Find("priceBlock/iconCash");
    iconGem = root.Find("priceBlock/iconGem");
    // The clothes cell's countdown is inside the price block; the make-up cell's stands alone
    // with its text on a "label" child.
    hireNode = root.Find("priceBlock/txtHireTime");
    if (!hireNode) hireNode = root.Find("txtHireTime");
    if (hireNode) {
        Node* textNode = hireNode->Get<UIText>() ? hireNode : hireNode->Find("label");
        if (textNode && textNode->Get<UIText>()) {
            hireTimeLeft = textNode->Get<HireTimeLeft>();
            // Reuses a countdown already on the text node, so collecting twice does not stack a
            // second one. The node may also exist without any text, in which case hireTimeLeft
            // stays null.
            if (!hireTimeLeft) hireTimeLeft = textNode->Add<HireTimeLeft>();
            hireTimeLeft->text = textNode->Get<UIText>();
        }
    }
    lockNode = root.Find("btnLock");
    btnLock = lockNode ? lockNode->Get<Button>() : nullptr;
    tick = root.Find("tick");
    buyBlock = root.Find("buyBlock");
    txtBuyPrice = ComponentAt<UIText>(root, "buyBlock/txtBuyPrice");
    iconBuyCash = root.Find("buyBlock/iconBuyCash");
    iconBuyGem = root.Find("buyBlock/iconBuyGem");
    loading = root.Find("loading");
    discountTag = root.Find("discountTag");
    txtDiscount = ComponentAt<UIText>(root, "discountTag/txtDiscount");
    noConnection = root.Find("noConnection");
    animator = root.Get<Animator>();
    // Only these three are required. The other fields are filled by now even when this returns
    // false.
    if (!background || !thumbnail || !tapTarget) {
        Log::Error("ItemList", root.Path(), ": the cell lacks its background, thumbnail or tap target");
        return false;
    }
    return true;
}

}  // namespace vestara
