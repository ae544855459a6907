// A category button of the dress-up tab: icon and frame in two looks (selected / not), the lock
// (a lock badge and the trophies it needs) when the player's trophies are below the category's
// unlock level, and the tap that makes the category current or, on a locked one, opens the hint.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Signal.h"
#include "game/content/TaskRecords.h"

namespace vestara {

class UIImage;
class Node;

class TypeController : public Behaviour {
public:
    static constexpr int kLocked = 0, kSelected = 1, kNotSelected = 2;

    // Raised when a button of this tab is selected (the others return to not selected).
    static Signal<> OnClickType;

    int typeIndex = 0;
    int status = kNotSelected;
    SpritePtr spriteType, spriteTypeSelected;
    UIImage* box = nullptr;
    SpritePtr spriteUnselect, spriteSelected;

    // The lock text for a category opening at level trophies.
    static std::string LockText(int32_t level);
    // The label shown on a locked button of category index ("" when it has none).
    static std::string Label(int index);

    // The button's parts (children of its node): "icon", and the lock panel "lock" with its
    // "txtLevel", "txtLabel" and "txtLock"; the node's own image is the frame. lockHint is the
    // screen's hint that a tap on the locked button opens.
    UIImage* icon = nullptr;
    Node* lock = nullptr;
    Node* lockHint = nullptr;

    void Init(const Types& types, int index);
    void OnClick(bool isAuto);
    void OtherTypeClick();
    // A finger's tap: a locked button opens the lock hint, an open one is clicked.
    void Tapped();

    void Created() override;
    void Shown() override;
    void Hidden() override;

private:
    ScopedConnection listening_;
    ScopedConnection tapped_;
};

}  // namespace vestara
