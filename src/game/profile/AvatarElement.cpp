/*
 * Shows one avatar cell and passes its taps on to the popup. Attach binds the prefab's parts and
 * must succeed before Init, which uses them without null checks. Init then sets the look from the
 * status, and the popup can change the border later through MarkSelected and UnselectAvatar.
 */
#include "game/profile/AvatarElement.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIImage.h"
#include "game/common/ToolTips.h"
#include "game/profile/AvatarPopup.h"

namespace vestara {

namespace {
constexpr Color kSelectedBorder{0.6886792f, 0.02273942f, 0.5877466f, 1};
constexpr Color kLockedLook{0.45f, 0.4f, 0.5f, 1};
}  // namespace

AvatarElement* AvatarElement::Attach(Node& cell, AvatarPopup& owner) {
    PrefabBinder bind(cell, "AvatarElement");
    auto* picture = bind.Get<UIImage>("avatar");
    auto* frame = bind.Get<UIImage>("border");
    Node* ad = bind.Node("imgWatchAd");
    Node* lock = bind.Node("imgLock");
    Node* tip = bind.Node("toolTips");
    auto* tap = bind.Get<Button>("");
    // The component is added after this check, so a cell with missing parts is left without a new
    // one.
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = cell.Get<AvatarElement>() ? cell.Get<AvatarElement>() : cell.Add<AvatarElement>();
    self->avatar = picture;
    self->border = frame;
    self->imgWatchAd = ad;
    self->imgLock = lock;
    self->toolTips = tip->Get<ToolTips>() ? tip->Get<ToolTips>() : tip->Add<ToolTips>();
    tip->SetActive(false);
    self->popup = &owner;
    tap->onClick.Connect([self, token = self->Token()] {
        if (!token.expired()) self->SelectAvatar();
    }).Release();
    return self;
}

void AvatarElement::Init(const SpritePtr& sprite, int32_t id, AvatarStatus status, bool selected) {
    spriteAvatar = sprite;
    avatarID = id;
    curStatus = status;
    if (sprite) avatar->SetSprite(sprite);
    // Both locked states are dimmed. nextUnlock shows the ad badge without the lock, lockavatar
    // the lock without the badge, and unlock neither.
    avatar->color = status == AvatarStatus::unlock ? Color::White() : kLockedLook;
    imgWatchAd->SetActive(status == AvatarStatus::nextUnlock);
    imgLock->SetActive(status == AvatarStatus::lockavatar);
    toolTips->GetNode().SetActive(false);
    // The border is set directly instead of through SelectAvatar, so filling the grid does not act
    // like a tap.
    if (selected)
        MarkSelected();
    else
        UnselectAvatar();
}

// The border is not touched here; the popup receives the cell and decides what follows.
void AvatarElement::SelectAvatar() {
    if (popup) popup->SelectAvatar(*this);
}

void AvatarElement::UnselectAvatar() { border->color = Color::White(); }

void AvatarElement::MarkSelected() { border->color = kSelectedBorder; }

}  // namespace vestara
