/*
 * Drives one category button of the make-up row through three states: locked, selected and not
 * selected. Created finds the child nodes and connects the tap; Init then sets the starting state
 * and needs those nodes in place to show it. A tap on a locked button opens the hint. A tap on an
 * open one signals the static OnClickType, which the shown make-up buttons share, so that the one
 * selected before drops its mark, and then passes the new category on.
 */
#include "game/match/TypeMakeupController.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/core/Log.h"
#include "game/content/LoadDataController.h"
#include "game/match/ItemController.h"
#include "game/match/TypeController.h"
#include "game/match/TypeLock.h"
#include "game/match/UIController.h"
#include "game/tutorial/TutorialGameplay.h"

namespace vestara {

Signal<> TypeMakeupController::OnClickType;

void TypeMakeupController::Created() {
    Node& node = GetNode();
    if (Node* n = node.Find("icon")) icon = n->Get<UIImage>();
    objSelected = node.Find("objSelected");
    lock = node.Find("lock");
    if (auto* button = node.Get<Button>()) tapped_ = button->onClick.Connect([this] { Tapped(); });
}

void TypeMakeupController::Init(const Types& types, int index) {
    typeIndex = index;
    status = kNotSelected;
    if (objSelected) objSelected->SetActive(false);
    if (lock) lock->SetActive(false);
    if (auto* loader = LoadDataController::instance) {
        auto alive = Token();
        // The sprite may arrive after this button is gone, so the token is tested before any
        // member is touched.
        loader->LoadSprite(types.icon, 1, [this, alive, file = types.icon](SpritePtr sprite) {
            if (alive.expired()) return;
            if (!sprite) {
                if (!file.empty()) Log::Warn("TypeMakeupController", "category icon '", file, "' could not be loaded; the button shows none");
                return;
            }
            spriteType = sprite;
            if (icon) {
                icon->sprite = sprite;
                icon->SetNativeSize();
            }
        });
    }
    // Runs after the reset to kNotSelected above, so a category without a lock level stays open.
    if (std::optional<int32_t> level = TypeLock::LockLevel(GetRuntime(), types)) {
        status = kLocked;
        // A locked make-up category shows its icon at half strength.
        if (icon) icon->color = Color{1, 1, 1, 0.5f};
        if (lock) TypeLock::ShowLock(*lock, *level, TypeController::Label(index), TypeController::LockText(*level));
    }
}

void TypeMakeupController::Tapped() {
    if (status != kLocked) return OnClick(false);
    if (lockHint && lock) TypeLock::ShowHint(*lockHint, GetNode(), *lock, TypeLock::HintSide::Above);
}

void TypeMakeupController::OnClick([[maybe_unused]] bool isAuto) {
    if (status != kNotSelected) return;
    // Emitted while this button is still kNotSelected, so its own OtherTypeClick returns at once;
    // emitted after the status change, it would clear its own selection.
    OnClickType.Emit();
    if (objSelected) objSelected->SetActive(true);
    status = kSelected;
    // The category change plays the category sound and the selection haptic.
    if (auto* items = ItemController::instance) items->ChangeType(typeIndex);
    if (auto* tutorial = TutorialGameplay::instance) tutorial->TypeClick(typeIndex);
    if (auto* ui = UIController::instance) ui->CloseComfirmAdsBuyPopup();
}

void TypeMakeupController::OtherTypeClick() {
    if (status != kSelected) return;
    if (objSelected) objSelected->SetActive(false);
    status = kNotSelected;
}

void TypeMakeupController::Shown() { listening_ = OnClickType.Connect([this] { OtherTypeClick(); }); }
void TypeMakeupController::Hidden() { listening_.Disconnect(); }

}  // namespace vestara
