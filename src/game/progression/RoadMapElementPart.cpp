/*
 * Drives a single prize box through its states. Init clears what the recycled box showed before,
 * then settles on hidden, locked, passed or claimable from the banner kind, the player's level and
 * the stored claims. A tap on the claim button goes through OnClaim to RoadMapController::Claim,
 * and on success the panel refreshes its rows, which brings the box back through Init as passed.
 * The hint's hand is coordinated through fields on the panel, so that one box per opening carries
 * it.
 */
#include "game/progression/RoadMapElementPart.h"

#include <vector>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/common/ToolTips.h"
#include "game/progression/RoadMapBanner.h"
#include "game/progression/RoadMapController.h"
#include "game/progression/RoadMapElement.h"
#include "game/progression/RoadMapPanel.h"
#include "game/tutorial/FeatureTUT.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr float kPassedAlpha = 0.5f;
// The caption reads on the panel's light backdrop.
constexpr Color kCaptionColour{0.42f, 0.23f, 0.33f, 1};

void Show(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// Walks the whole subtree and overwrites every image and text alpha with the same value, so
// differing alphas among the children are lost.
void SetAlpha(Node& node, float alpha) {
    if (auto* image = node.Get<UIImage>()) image->color.a = alpha;
    if (auto* text = node.Get<UIText>()) text->color.a = alpha;
    for (size_t i = 0; Node* child = node.Child(i); ++i) SetAlpha(*child, alpha);
}

}  // namespace

RoadMapElementPart* RoadMapElementPart::Attach(Node& box, bool isFree, RoadMapElement& row) {
    PrefabBinder bind(box, "RoadMapElementPart");
    auto* frame = bind.Get<UIImage>("imageFrame");
    auto* picture = bind.Get<UIImage>("imageFrame/banner");
    auto* name = bind.Get<UIText>("txtName");
    const RoadMapRewardBlocks blocks = RoadMapRewardBlocks::Bind(bind);
    Node* tick = bind.Node("imageFrame/objTick");
    auto* claim = bind.Get<Button>("btnClaim");
    Node* hand = bind.Node("btnClaim/objHand");
    Node* lock = bind.Node("imageFrame/objLock");
    Node* tip = bind.Node("toolTip");
    auto* tipText = bind.Get<UIText>("toolTip/txtTooltip");
    auto* frameButton = bind.Get<Button>("imageFrame");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = box.Get<RoadMapElementPart>() ? box.Get<RoadMapElementPart>() : box.Add<RoadMapElementPart>();
    self->imageFrame = frame;
    self->banner = picture;
    self->txtName = name;
    self->rewards = blocks;
    self->objTick = tick;
    self->btnClaim = claim;
    self->objHand = hand;
    self->objLock = lock;
    self->txtTooltip = tipText;
    self->tooltip = tip->Get<ToolTips>() ? tip->Get<ToolTips>() : tip->Add<ToolTips>();
    tip->SetActive(false);
    self->isFree = isFree;
    self->row = &row;
    if (SpriteLibrary* sprites = box.GetRuntime().sprites) {
        self->spriteFrame = sprites->Get("roadmap/frame");
        self->spriteClaimed = sprites->Get("roadmap/frame_claimed");
    }
    LifetimeToken token = self->Token();
    claim->onClick.Connect([self, token] {
        if (!token.expired()) self->OnClaim();
    }).Release();
    frameButton->onClick.Connect([self, token] {
        if (token.expired() || self->txtTooltip->text.empty()) return;
        self->tooltip->Init();
    }).Release();
    return self;
}

// Rows are recycled, so the marks of the previous state are put back here. A new visual change in
// Init or ShowPassed needs its undo as well, or it leaks into the next prize shown.
void RoadMapElementPart::Reset() {
    if (spriteFrame) imageFrame->SetSprite(spriteFrame);
    SetAlpha(GetNode(), 1);
    txtName->color = kCaptionColour;
    rewards.Hide();
    Show(objTick, false);
    Show(&btnClaim->GetNode(), false);
    btnClaim->interactable = true;
    Show(objHand, false);
    Show(objLock, false);
    Show(&tooltip->GetNode(), false);
    state = State::Hidden;
}

void RoadMapElementPart::Init(const RoadMapPrize& data, const std::string& kind, const std::string& name,
                              const std::vector<SubReward>& subRewards) {
    prize_ = data;
    Reset();
    const int picture = RoadMapBanner::BoxPicture(kind);
    if (picture < 0) {
        GetNode().SetActive(false);
        return;
    }
    // The claimable state hides the caption and Reset does not bring it back, so it is shown here.
    Show(&txtName->GetNode(), true);
    txtName->SetText(name);
    if (SpriteLibrary* sprites = GetRuntime().sprites) banner->SetSprite(sprites->Get(RoadMapBanner::BoxSprite(picture)));
    txtTooltip->SetText(isFree ? data.tooltip_free : data.tooltip_premium);

    const RoadMapController* roadMap = RoadMapController::instance;
    const Prefs* prefs = GetRuntime().prefs;
    // Without the controller the level counts as 0, so boxes above level 0 show as locked.
    const int32_t level = roadMap ? roadMap->PlayerLevel() : 0;
    if (level < data.level) {
        state = State::Locked;
        Show(objLock, true);
        rewards.Show(RoadMapBanner::Payable(subRewards), "+");
        return;
    }
    // A reached box that cannot be claimed gets the passed look whatever the reason; missing prefs
    // end here as well.
    if (!prefs || !RoadMapBanner::Claimable(data, isFree, level, *prefs)) {
        ShowPassed();
        return;
    }
    state = State::Claimable;
    Show(&btnClaim->GetNode(), true);
    RoadMapPanel* panel = row ? row->panel : nullptr;
    const FeatureTUT* hints = FeatureTUT::instance;
    if (panel) {
        // The first claimable box bound while the hint is on records itself in handBox. If the
        // free box of level 10 has the hand, scrolls away and is bound again, isShowHandTut is
        // already true, but the pair (10, true) matches and the hand returns; a claimable box of
        // level 20 gets none.
        const bool mine = panel->handBox && panel->handBox->first == data.level && panel->handBox->second == isFree;
        if (!panel->isShowHandTut && hints && hints->isTutRoadmap) {
            panel->isShowHandTut = true;
            panel->handBox = std::make_pair(data.level, isFree);
            Show(objHand, true);
        } else if (mine && hints && hints->isTutRoadmap) {
            Show(objHand, true);  // the same box shown again by a recycled row
        }
    }
    Show(&txtName->GetNode(), false);
    rewards.Show(RoadMapBanner::Payable(subRewards), "+");
    // The track follows the free side only; a premium box leaves it alone.
    if (isFree && row) row->MarkProgress();
}

void RoadMapElementPart::ShowPassed() {
    state = State::Passed;
    Show(objTick, true);
    if (spriteClaimed) imageFrame->SetSprite(spriteClaimed);
    // The tick sits below imageFrame, so Dim fades it too; its alpha has to be set back to full
    // afterwards, not before.
    Dim(kPassedAlpha);
    if (objTick)
        if (auto* tick = objTick->Get<UIImage>()) tick->color.a = 1;
    if (isFree && row) row->MarkProgress();
}

void RoadMapElementPart::Dim(float alpha) {
    SetAlpha(imageFrame->GetNode(), alpha);
    SetAlpha(txtName->GetNode(), alpha);
}

void RoadMapElementPart::OnClaim() {
    if (state != State::Claimable || !btnClaim->interactable) return;
    // Acts once: the button goes at the tap and the box pays at once.
    btnClaim->interactable = false;
    RoadMapController* roadMap = RoadMapController::instance;
    RoadMapPanel* panel = row ? row->panel : nullptr;
    // On refusal Init receives references into prize_ itself, so its copy into prize_ is a
    // self-assignment and must stay harmless. Reset, called from Init, also makes the button
    // usable again.
    if (!roadMap || !roadMap->Claim(prize_, isFree, rewards.Shown())) {
        // Not paid: claimed already (the key says so) or the store refused; the box shows the truth.
        Init(prize_, isFree ? prize_.banner_free : prize_.banner_premium, isFree ? prize_.text_free : prize_.text_premium,
             isFree ? prize_.free : prize_.premium);
        return;
    }
    if (panel) {
        panel->StartClaiming();
        // Every row shows the claim (and the hint's hand leaves with the first claim).
        panel->handBox.reset();
        // The refresh covers this box too, so ShowPassed is needed only when there is no panel.
        // isShowHandTut stays true while handBox is empty, so no other box picks up the hand
        // before the next opening.
        panel->roadMapView->RefreshAll();
    } else {
        ShowPassed();
    }
}

}  // namespace vestara
