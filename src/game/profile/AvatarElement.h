// One entry of the avatar grid: the avatar's picture, a border coloured while it is the chosen
// one, the watch-ad badge of the next avatar to unlock, a lock over the ones still locked, and the
// no-ad hint bubble. Taps go to the avatar popup, which knows the statuses.
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"

namespace vestara {

class AvatarPopup;
class Button;
class Node;
class ToolTips;
class UIImage;

enum class AvatarStatus { unlock = 0, nextUnlock = 1, lockavatar = 2 };

class AvatarElement : public Behaviour {
public:
    UIImage* avatar = nullptr;
    UIImage* border = nullptr;
    Node* imgWatchAd = nullptr;
    Node* imgLock = nullptr;
    ToolTips* toolTips = nullptr;
    int32_t avatarID = -1;
    AvatarStatus curStatus = AvatarStatus::lockavatar;
    SpritePtr spriteAvatar;
    AvatarPopup* popup = nullptr;

    static AvatarElement* Attach(Node& cell, AvatarPopup& popup);

    void Init(const SpritePtr& sprite, int32_t id, AvatarStatus status, bool selected);
    void SelectAvatar();
    void UnselectAvatar();
    // Shows the chosen border.
    void MarkSelected();
};

}  // namespace vestara
