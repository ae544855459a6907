// The avatar popup: every built-in avatar in a scrolling grid. Avatars up to the player's level
// (by the remote unlock levels) and those unlocked by ad are free to pick; the next one can be
// unlocked at once by a rewarded ad; the rest stay locked until their level. The text tells the
// next unlock level. Picking one makes it the player's avatar (saved as "AVATAR_ID"), shown on the
// home screen and in matches. Unlock levels and saved indexes out of range fall back safely
// (logged). Prefab "profile/avatar_popup".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/profile/AvatarElement.h"

namespace vestara {

class Button;
class Node;
class Prefabs;
class RecyclingList;
class UIText;

class AvatarPopup : public Behaviour, public Singleton<AvatarPopup> {
public:
    static constexpr const char* kSaveAvatarUnlockKey = "save_avatar_unlock";

    RecyclingList* avatarGroup = nullptr;
    UIText* description = nullptr;
    Button* btnClose = nullptr;
    std::vector<AvatarStatus> statuses;  // by avatar index
    int32_t selectedId = 0;

    static AvatarPopup* Attach(Node& popup);

    // The highest avatar index free at level (the unlock levels read up to count entries);
    // -1 when even the first is above it.
    static int32_t FreeUpTo(const std::vector<int32_t>& levelUnlock, size_t count, int32_t level);
    // The statuses of count avatars: free up to a = max(unlockedByAd, FreeUpTo), the next by ad.
    static std::vector<AvatarStatus> Statuses(const std::vector<int32_t>& levelUnlock, size_t count, int32_t level,
                                              int32_t unlockedByAd);

    void Init();
    void Open();
    void ClosePanel();
    void ClearSelectedAvatar();
    void SelectAvatar(AvatarElement& element);
    void DoneWatchVideoUnlockAvatar(int32_t id);

    void Created() override;

private:
    Node* MakeCell(Node& parent);
    void BindCell(int index, Node& cell);
    void Pick(int32_t id);

    std::unique_ptr<Prefabs> prefabs_;
    bool adPending_ = false;
};

}  // namespace vestara
