// The level prize popup of a won match: when the new level has a road-map entry it announces what
// the level opens, by the entry's free banner kind: a category (its picture and "<name> unlocked"),
// the daily spin, the avatars of that level, or the level's new items (the new-item popup). Cash
// and gem prizes are not announced: they wait on the road map. The confirm button closes the
// popup and brings back the screen's bottom buttons.
//
// The daily spin is unlocked by the winner step itself (UnlockFromLevel, inside its store
// transaction), so the popup only tells of it and a kill before it shows loses nothing.
// Prefab "progression/road_map_reward_popup", nested at the end of the match screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "game/config/RoadMapRecords.h"

namespace vestara {

class Button;
class NewItemPopup;
class Node;
class Prefs;
class TrophyAnim;
class UIImage;
class UIText;

class RoadMapRewardPopup : public Behaviour, public Singleton<RoadMapRewardPopup> {
public:
    static constexpr const char* kPrefab = "progression/road_map_reward_popup";
    static constexpr const char* kDailySpinKind = "UNLOCK_DAILYSPIN";

    Node* popupAvatar = nullptr;
    Node* popupTool = nullptr;
    Node* popupDailySpin = nullptr;
    Node* popupNewItem = nullptr;
    Node* popupEvent = nullptr;
    std::vector<UIImage*> avatars;   // the avatar popup's slots
    std::vector<SpritePtr> listSpriteTool;
    UIImage* toolImage = nullptr;
    UIText* description = nullptr;
    NewItemPopup* newItemPopup = nullptr;
    TrophyAnim* trophyAnim = nullptr;  // the result's level strip (optional)
    // Runs once when the announcement is over and the bottom buttons are back (the result's rating
    // prompt waits for it, so two popups never open over each other).
    std::function<void()> afterPrize;

    // Binds the popups below root; null (logged) when a part is missing.
    static RoadMapRewardPopup* Attach(Node& root);

    // In the winner step's transaction: a stored level at or past the road map's daily-spin
    // entry unlocks the wheel ("unlock_daily_spin") and asks for its hint ("DAILY_SPIN_TUT_SHOW"),
    // once. Nothing without a road map or a daily-spin entry.
    static void UnlockFromLevel(Prefs& store, int32_t level, const std::optional<RoadMapPrizeData>& roadMap);
    // The avatar indexes whose unlock level is `level`, in order (lists of unequal length are cut
    // to the shorter).
    static std::vector<size_t> AvatarsOfLevel(const std::vector<int32_t>& levelUnlock, size_t avatarCount, int32_t level);

    // Announces the entry; false when its kind has no popup (then the bottom buttons come back).
    bool InitRewardPopup(const RoadMapPrize& data);
    // The popups' confirm button: closes the popup and brings back the bottom buttons (once).
    void SubmitOnClick(Node& popup);
    // Hides the popup at once and marks the level strip's reward step as played.
    void ForceSubmitOnClick(Node& popup);
    void InitPopupEvent();
    // The popup now announcing (null when none).
    Node* Shown() const;

    void Created() override;

private:
    void Open(Node& popup);
    void Wire(Node& popup, Button& submit);
    void BottomButtonsBack();
    bool submitting_ = false;
};

}  // namespace vestara
