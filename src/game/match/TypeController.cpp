/*
 * Runs one category button as a small state machine: locked, selected or not selected. Init loads
 * both icons and decides on the lock, a tap either opens the hint or selects, and a signal shared
 * by all these buttons returns the previously selected one to its plain look. A locked button
 * takes part in neither change, as OnClick and OtherTypeClick each act on one status only.
 */
#include "game/match/TypeController.h"

#include <array>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/ItemController.h"
#include "game/match/TypeLock.h"
#include "game/match/UIController.h"
#include "game/tutorial/TutorialGameplay.h"

namespace vestara {

Signal<> TypeController::OnClickType;

std::string TypeController::LockText(int32_t level) {
    return "Earn " + std::to_string(level) + " trophies to get this category.";
}

std::string TypeController::Label(int index) {
    // Ordered like the indexes in TypeIndex, so a new label has to go in at its matching position.
    // The blank at 17 keeps the later ones in step.
    static const std::array<const char*, 33> kLabels = {
        "Dresses", "Tops",    "Bottoms", "Shoes", "Earrings",  "Bags",       "Necklaces", "Blush",  "Eyebrows",
        "Hairs",   "Lens",    "Lips",    "Flowers", "Face mask", "Glass",    "Socks",     "Tattoos", "",
        "Specials", "Scarfs", "Belts",   "Hats",  "Bracelets", "Stolecapes", "Gloves",    "Wings",  "Pins",
        "Masks",   "Eyes",    "Skins",   "Props", "Veil",      "Accessories"};
    if (index < 0 || index >= static_cast<int>(kLabels.size())) return {};
    return kLabels[static_cast<size_t>(index)];
}

void TypeController::Created() {
    Node& node = GetNode();
    box = node.Get<UIImage>();
    if (Node* n = node.Find("icon")) icon = n->Get<UIImage>();
    lock = node.Find("lock");
    // The frame set in the scene serves as the plain look. Without a selected sprite the same
    // frame is used for both looks, so only the icon changes.
    if (box) spriteUnselect = box->sprite;
    if (auto* sprites = GetRuntime().sprites) spriteSelected = sprites->Get("ui/cat_btn_selected");
    if (!spriteSelected) spriteSelected = spriteUnselect;
    if (auto* button = node.Get<Button>()) tapped_ = button->onClick.Connect([this] { Tapped(); });
}

void TypeController::Init(const Types& types, int index) {
    typeIndex = index;
    // Set before the icons are requested, because their callbacks read the status to choose which
    // look to show.
    status = kNotSelected;
    if (lock) lock->SetActive(false);
    if (auto* loader = LoadDataController::instance) {
        // The icons may arrive after the button is gone, so the callback checks this token before
        // touching any member.
        auto alive = Token();
        auto shown = [this, alive](bool selected, std::string file) {
            return [this, alive, selected, file](SpritePtr sprite) {
                if (alive.expired()) return;
                if (!sprite) {
                    if (!file.empty()) Log::Warn("TypeController", "category icon '", file, "' could not be loaded; the button shows none");
                    return;
                }
                (selected ? spriteTypeSelected : spriteType) = sprite;
                // The icon in the current look, at its own size.
                if (icon && (status == kSelected) == selected) {
                    icon->sprite = sprite;
                    icon->SetNativeSize();
                }
            };
        };
        loader->LoadSprite(types.icon, 1, shown(false, types.icon));
        loader->LoadSprite(types.icon_selected, 1, shown(true, types.icon_selected));
    }
    // The lock is decided last and replaces the status set above. Its texts are written into the
    // lock panel, where a later tap reads them for the hint.
    if (std::optional<int32_t> level = TypeLock::LockLevel(GetRuntime(), types)) {
        status = kLocked;
        if (lock) TypeLock::ShowLock(*lock, *level, Label(index), LockText(*level));
    }
}

void TypeController::Tapped() {
    if (status != kLocked) return OnClick(false);
    if (lockHint && lock) TypeLock::ShowHint(*lockHint, GetNode(), *lock, TypeLock::HintSide::Left);
}

void TypeController::OnClick([[maybe_unused]] bool isAuto) {
    if (status != kNotSelected) return;
    // Emitted while this button is still not selected. It listens to the same signal, and its own
    // OtherTypeClick returns early for that reason; with the status set first, it would deselect
    // itself.
    OnClickType.Emit();
    if (box && spriteSelected) box->sprite = spriteSelected;
    if (icon && spriteTypeSelected) {
        icon->sprite = spriteTypeSelected;
        icon->SetNativeSize();
    }
    status = kSelected;
    // The category change plays the category sound and the selection haptic.
    if (auto* items = ItemController::instance) items->ChangeType(typeIndex);
    if (auto* tutorial = TutorialGameplay::instance) tutorial->TypeClick(typeIndex);
    if (auto* ui = UIController::instance) ui->CloseComfirmAdsBuyPopup();
}

void TypeController::OtherTypeClick() {
    if (status != kSelected) return;
    if (box && spriteUnselect) box->sprite = spriteUnselect;
    if (icon && spriteType) {
        icon->sprite = spriteType;
        icon->SetNativeSize();
    }
    status = kNotSelected;
}

// Connected only while the button is shown, so a hidden button does not react to selections.
void TypeController::Shown() { listening_ = OnClickType.Connect([this] { OtherTypeClick(); }); }
void TypeController::Hidden() { listening_.Disconnect(); }

}  // namespace vestara
