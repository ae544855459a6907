// A category button of the make-up tab: icon, selection mark, and the lock (icon at half opacity)
// when the player's trophies are below the category's unlock level.
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Signal.h"
#include "game/content/TaskRecords.h"

namespace vestara {

class Node;

class TypeMakeupController : public Behaviour {
public:
    static Signal<> OnClickType;

    int typeIndex = 0;
    int status = 2;  // 0 locked, 1 selected, 2 not selected
    SpritePtr spriteType;
    Node* objSelected = nullptr;

    void Init(const Types& types, int index);
    void OnClick(bool isAuto);
    void OtherTypeClick();

    void Created() override;
    void Shown() override;
    void Hidden() override;
};

}  // namespace vestara
