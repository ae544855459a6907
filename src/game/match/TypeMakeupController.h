// A category button of the make-up tab: icon, selection mark, and the lock (icon at half opacity,
// a lock badge and the trophies it needs) when the player's trophies are below the category's
// unlock level.
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Signal.h"
#include "game/content/TaskRecords.h"

namespace vestara {

class Node;
class UIImage;

class TypeMakeupController : public Behaviour {
public:
    static constexpr int kLocked = 0, kSelected = 1, kNotSelected = 2;

    static Signal<> OnClickType;

    int typeIndex = 0;
    int status = 2;  // 0 locked, 1 selected, 2 not selected
    SpritePtr spriteType;
    Node* objSelected = nullptr;

    // The button's parts (children of its node): "icon", "objSelected", and the lock panel "lock"
    // with its "txtLevel", "txtLabel" and "txtLock". lockHint is the screen's hint that a tap on
    // the locked button opens.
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
