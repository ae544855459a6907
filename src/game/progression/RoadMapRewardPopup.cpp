/*
 * Runs one prize announcement at a time over five popups. Attach binds them, wires their confirm
 * buttons and leaves them hidden; InitRewardPopup picks one by the entry's kind, and SubmitOnClick
 * closes it and hands control back through BottomButtonsBack. The submitting_ flag is shared by
 * the popups and reset by Open, so an opened popup takes one confirm. The two static helpers work
 * on their arguments alone and need no popup.
 */
#include "game/progression/RoadMapRewardPopup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/TrophyAnim.h"
#include "game/match/UIController.h"
#include "game/menu/MainMenuController.h"
#include "game/progression/NewItemPopup.h"
#include "game/progression/RoadMapBanner.h"
#include "game/shell/GameManager.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/tutorial/FeatureTUT.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "RoadMapRewardPopup";
constexpr int kAvatarSlots = 5;
// Distance between neighbouring avatar slots: three shown avatars sit at -110, 0 and 110, two at
// -55 and 55, a single one at 0.
constexpr float kSlotSpacing = 110;

// Without a tracking instance the event is dropped and the popup goes on as usual.
void LogClaim(const char* rewardType) {
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogEvent("roadmap_claim", {{"reward_type", rewardType}});
}

}  // namespace

// Every part is looked up into locals first, and the component is added only after all of them are
// found, so a failed bind leaves no half-filled component on root.
RoadMapRewardPopup* RoadMapRewardPopup::Attach(Node& root) {
    PrefabBinder bind(root, kTag);
    Node* avatar = bind.Node("popupAvatar");
    Node* tool = bind.Node("popupTool");
    Node* spin = bind.Node("popupDailySpin");
    Node* items = bind.Node("popupNewItem");
    Node* event = bind.Node("popupEvent");
    auto* toolPicture = bind.Get<UIImage>("popupTool/content/toolImage");
    auto* toolText = bind.Get<UIText>("popupTool/content/description");
    std::vector<UIImage*> slots;
    for (int i = 0; i < kAvatarSlots; ++i) slots.push_back(bind.Get<UIImage>("popupAvatar/content/avatars/avatar" + std::to_string(i)));
    std::vector<Button*> submits;
    for (const char* p : {"popupAvatar", "popupTool", "popupDailySpin", "popupEvent"})
        submits.push_back(bind.Get<Button>(std::string(p) + "/content/btnConfirm"));
    if (!bind.Ok()) return nullptr;  // logged
    NewItemPopup* newItems = NewItemPopup::Attach(*items);
    if (!newItems) return nullptr;  // logged

    auto* self = root.Get<RoadMapRewardPopup>() ? root.Get<RoadMapRewardPopup>() : root.Add<RoadMapRewardPopup>();
    self->popupAvatar = avatar;
    self->popupTool = tool;
    self->popupDailySpin = spin;
    self->popupNewItem = items;
    self->popupEvent = event;
    self->toolImage = toolPicture;
    self->description = toolText;
    self->avatars = slots;
    self->newItemPopup = newItems;
    // The component may be one that was already on root; appending to its old list would leave the
    // old pictures at the front.
    self->listSpriteTool.clear();
    // The order of the kinds is a contract: InitRewardPopup indexes this list with the category's
    // picture number, so a kind moved here would show another category's picture. Without a sprite
    // library the list stays empty.
    if (SpriteLibrary* sprites = root.GetRuntime().sprites)
        for (const char* kind : {"UNLOCK_BAG", "UNLOCK_BLUSH", "UNLOCK_EARRINGS", "UNLOCK_EYEBROWS", "UNLOCK_GLASS",
                                 "UNLOCK_NECKLACE", "UNLOCK_TATTOO"})
            self->listSpriteTool.push_back(sprites->Get(RoadMapBanner::Category(kind)->sprite));
    // Paired with submits by index, so the order must match the button paths above. The new-item
    // popup is left out because its button belongs to NewItemPopup and is connected separately.
    Node* popups[] = {avatar, tool, spin, event};
    for (size_t i = 0; i < submits.size(); ++i) self->Wire(*popups[i], *submits[i]);
    newItems->btnConfirm->onClick.Connect([self, items] { self->SubmitOnClick(*items); }).Release();
    ButtonBack::Attach(*items, *newItems->btnConfirm);
    for (Node* p : {avatar, tool, spin, items, event}) p->SetActive(false);
    return self;
}

void RoadMapRewardPopup::Wire(Node& popup, Button& submit) {
    Node* node = &popup;
    // The popup's address is captured by value since the handler outlives this call, and the token
    // test keeps it from calling into a component that is gone.
    submit.onClick.Connect([this, node, token = Token()] {
        if (!token.expired()) SubmitOnClick(*node);
    }).Release();
    ButtonBack::Attach(popup, submit);
}

void RoadMapRewardPopup::Created() { ClaimInstance(this); }

void RoadMapRewardPopup::UnlockFromLevel(Prefs& store, int32_t level, const std::optional<RoadMapPrizeData>& roadMap) {
    if (!roadMap) return;
    const auto& prizes = roadMap->roadMapPrizes;
    auto spin = std::find_if(prizes.begin(), prizes.end(), [](const RoadMapPrize& p) { return p.banner_free == kDailySpinKind; });
    // With the entry at level 10, level 9 stops here while 10 and 15 go on, so a player already
    // past the entry still gets the wheel.
    if (spin == prizes.end() || level < spin->level) return;
    // The stored flag makes this a one-time step; without it every later call at such a level
    // would ask for the hint again.
    if (PlayerPrefsX::GetBool(store, MainMenuController::kUnlockDailySpinKey)) return;
    PlayerPrefsX::SetBool(store, MainMenuController::kUnlockDailySpinKey, true);
    PlayerPrefsX::SetBool(store, FeatureTUT::kDailySpinTutShow, true);
}

std::vector<size_t> RoadMapRewardPopup::AvatarsOfLevel(const std::vector<int32_t>& levelUnlock, size_t avatarCount,
                                                       int32_t level) {
    std::vector<size_t> out;
    // Cutting to the shorter length keeps each returned index valid in both lists: levels {1, 5,
    // 5, 9} with four avatars and level 5 give {1, 2}, with two avatars only {1}.
    const size_t n = std::min(levelUnlock.size(), avatarCount);
    for (size_t i = 0; i < n; ++i)
        if (levelUnlock[i] == level) out.push_back(i);
    return out;
}

// Clearing the flag rearms the confirm button; left set by the previous popup, it would make
// SubmitOnClick ignore each press.
void RoadMapRewardPopup::Open(Node& popup) {
    submitting_ = false;
    PopupAnimation::Show(popup);
}

bool RoadMapRewardPopup::InitRewardPopup(const RoadMapPrize& data) {
    const std::string& kind = data.banner_free;
    Prefs* prefs = GetRuntime().prefs;
    if (kind == "UNLOCK_ITEMS") {
        // The stored current level is preferred and reads as 0 when the key is absent; the entry's
        // own level serves only when there is no store.
        const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : data.level;
        Open(*popupNewItem);
        newItemPopup->InitPopupNewItem(level);
        LogClaim("unlock_items");
        return true;
    }
    if (auto category = RoadMapBanner::Category(kind)) {
        LogClaim("unlock_type");
        const size_t picture = static_cast<size_t>(category->picture);
        // The picture number is checked against the list because the list can be empty; on a miss
        // the image keeps the picture it had.
        if (toolImage && picture < listSpriteTool.size() && listSpriteTool[picture]) toolImage->SetSprite(listSpriteTool[picture]);
        if (description) description->SetText(std::string(category->name) + " unlocked");
        Open(*popupTool);
        return true;
    }
    if (kind == kDailySpinKind) {
        // The wheel was unlocked by the winner step; the popup only tells of it.
        Open(*popupDailySpin);
        LogClaim("unlock_spin");
        return true;
    }
    if (kind == "UNLOCK_AVATAR") {
        const GameManager* profile = GameManager::instance;
        std::vector<size_t> found;
        if (profile) {
            if (profile->levelUnlock.size() != profile->sampleAvatars.size())
                Log::Warn(kTag, "the avatar unlock levels (", profile->levelUnlock.size(), ") and the avatars (",
                          profile->sampleAvatars.size(), ") differ in number; the shorter list counts");
            found = AvatarsOfLevel(profile->levelUnlock, profile->sampleAvatars.size(), data.level);
        }
        if (found.size() > avatars.size())
            Log::Warn(kTag, found.size(), " avatars open at level ", data.level, "; the popup shows the first ", avatars.size());
        // Without a profile nothing is found, so this is 0, each slot is hidden and the test below
        // never reads the null profile.
        const size_t shownCount = std::min(found.size(), avatars.size());
        for (size_t i = 0; i < avatars.size(); ++i) {
            // A null picture hides its slot but still counts in shownCount, so its place in the
            // row stays empty.
            const bool shown = i < shownCount && profile->sampleAvatars[found[i]];
            Node& slot = avatars[i]->GetNode();
            slot.SetActive(shown);
            if (!shown) continue;
            avatars[i]->SetSprite(profile->sampleAvatars[found[i]]);
            // The shown slots sit centred in their row.
            slot.Rect().anchoredPosition.x = (static_cast<float>(i) - (static_cast<float>(shownCount) - 1) / 2) * kSlotSpacing;
        }
        Open(*popupAvatar);
        LogClaim("unlock_avatar");
        return true;
    }
    // No popup opens for this kind and so no confirm will follow; the hand-back has to happen
    // here, or afterPrize would be left waiting.
    BottomButtonsBack();
    return false;
}

void RoadMapRewardPopup::InitPopupEvent() { Open(*popupEvent); }

void RoadMapRewardPopup::BottomButtonsBack() {
    if (UIController* ui = UIController::instance) ui->ShowBottomButton();
    // The callback is taken out of the member before it runs, so it runs once and may itself set a
    // new afterPrize without having it wiped.
    if (auto after = std::exchange(afterPrize, nullptr)) after();
}

void RoadMapRewardPopup::SubmitOnClick(Node& popup) {
    // A second press after the first, or one for a popup that is not active, must not run the
    // hand-back again.
    if (submitting_ || !popup.ActiveSelf()) return;
    submitting_ = true;
    PopupAnimation::Close(popup);
    BottomButtonsBack();
}

// Unlike SubmitOnClick, this plays no closing animation, does not bring the bottom buttons back
// and leaves afterPrize pending.
void RoadMapRewardPopup::ForceSubmitOnClick(Node& popup) {
    popup.SetActive(false);
    if (trophyAnim) trophyAnim->rewardStepPlayed = true;
}

Node* RoadMapRewardPopup::Shown() const {
    for (Node* p : {popupAvatar, popupTool, popupDailySpin, popupNewItem, popupEvent})
        if (p && p->ActiveSelf()) return p;
    return nullptr;
}

}  // namespace vestara
