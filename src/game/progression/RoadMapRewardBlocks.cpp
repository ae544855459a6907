/*
 * Turns a list of currency amounts into the visible state of a prize. Bind looks up the nodes and
 * texts once; Show hides both groups and then opens one by the number of amounts, so a reused
 * display keeps nothing from the prize before. No separate state is held: Shown reads the choice
 * back from the nodes' active flags.
 */
#include "game/progression/RoadMapRewardBlocks.h"

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIText.h"

namespace vestara {

namespace {
void Show(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
}  // namespace

RoadMapRewardBlocks RoadMapRewardBlocks::Bind(PrefabBinder& bind) {
    RoadMapRewardBlocks b;
    b.objReward1 = bind.Node("objReward1");
    b.gemBlock = bind.Node("objReward1/gem");
    b.txtGem1 = bind.Get<UIText>("objReward1/gem/txtValue");
    b.cashBlock = bind.Node("objReward1/cash");
    b.txtCash1 = bind.Get<UIText>("objReward1/cash/txtValue");
    b.objReward2 = bind.Node("objReward2");
    b.txtGem2 = bind.Get<UIText>("objReward2/txtGem");
    b.txtCash2 = bind.Get<UIText>("objReward2/txtCash");
    return b;
}

void RoadMapRewardBlocks::Hide() {
    // The qualified name reaches the null-tolerant helper above; a plain Show would find the
    // member with other parameters.
    for (Node* n : {objReward1, gemBlock, cashBlock, objReward2}) vestara::Show(n, false);
}

void RoadMapRewardBlocks::Show(const std::vector<CurrencyAmount>& pays, const std::string& sign) {
    Hide();
    if (pays.size() >= 2) {
        vestara::Show(objReward2, true);
        // With sign "+", a Hard amount of 5 and another of 100 give "+5" in txtGem2 and "+100" in
        // txtCash2.
        for (const CurrencyAmount& p : pays)
            (p.currency == Currency::Hard ? txtGem2 : txtCash2)->SetText(sign + std::to_string(p.amount));
    } else if (pays.size() == 1) {
        vestara::Show(objReward1, true);
        const bool gem = pays[0].currency == Currency::Hard;
        vestara::Show(gemBlock, gem);
        vestara::Show(cashBlock, !gem);
        (gem ? txtGem1 : txtCash1)->SetText(sign + std::to_string(pays[0].amount));
    }
}

Node* RoadMapRewardBlocks::Shown() const {
    if (objReward1 && objReward1->ActiveSelf()) return objReward1;
    if (objReward2 && objReward2->ActiveSelf()) return objReward2;
    return nullptr;
}

}  // namespace vestara
