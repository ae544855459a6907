/*
 * Drives a popup in which the player picks an avatar from a recycled grid. Attach wires the nodes
 * and the grid's callbacks; Open shows the popup and has Init turn the unlock levels, the player's
 * level and the index saved from ads into statuses, which BindCell hands on to the cells. A tapped
 * element comes back through SelectAvatar, which either picks it at once or goes by way of a
 * rewarded ad to DoneWatchVideoUnlockAvatar. The shared state is statuses and selectedId: cells
 * are rebound from them, so both must be up to date before the grid is refreshed.
 */
#include "game/profile/AvatarPopup.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/common/ToolTips.h"
#include "game/shell/GameManager.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {
constexpr const char* kTag = "AvatarPopup";
}  // namespace

// All parts are looked up before the component is added, so a failed bind does not leave a
// half-wired AvatarPopup on the node. The popup ends hidden, which Open needs, as it returns at
// once for an active node.
AvatarPopup* AvatarPopup::Attach(Node& popup) {
    PrefabBinder bind(popup, kTag);
    auto* grid = bind.Get<RecyclingList>("content/avatarGroup");
    auto* text = bind.Get<UIText>("content/description");
    auto* close = bind.Get<Button>("content/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    if (!grid->CellTemplate()) {
        Log::Error(kTag, grid->GetNode().Path(), ": the grid has no avatar template");
        return nullptr;
    }
    auto* self = popup.Get<AvatarPopup>() ? popup.Get<AvatarPopup>() : popup.Add<AvatarPopup>();
    self->avatarGroup = grid;
    self->description = text;
    self->btnClose = close;
    self->prefabs_ = std::make_unique<Prefabs>(popup.GetRuntime(), nullptr, nullptr);
    // The grid and the button hold these handlers on their own, so they test the token before
    // touching self; once it has expired the call does nothing.
    LifetimeToken token = self->Token();
    grid->makeCell = [self, token](Node& parent) -> Node* { return token.expired() ? nullptr : self->MakeCell(parent); };
    grid->bindCell = [self, token](int index, Node& cell) {
        if (!token.expired()) self->BindCell(index, cell);
    };
    close->onClick.Connect([self, token] {
        if (!token.expired()) self->ClosePanel();
    }).Release();
    ButtonBack::Attach(popup, *close);
    popup.SetActive(false);
    return self;
}

void AvatarPopup::Created() { ClaimInstance(this); }

// The scan stops at the first level above the player's, so the levels must be in rising order: a
// low one behind a high one is not reached. With levels {1, 5, 10} and level 7 it stops at 10 and
// returns 1.
int32_t AvatarPopup::FreeUpTo(const std::vector<int32_t>& levelUnlock, size_t count, int32_t level) {
    const size_t n = std::min(levelUnlock.size(), count);
    int32_t last = -1;
    for (size_t i = 0; i < n && levelUnlock[i] <= level; ++i) last = static_cast<int32_t>(i);
    return last;
}

// With 5 avatars, levels {1, 5, 10, 15, 20}, level 7 and unlockedByAd 0, a is 1: avatars 0 and 1
// are free, 2 is next, 3 and 4 are locked. With unlockedByAd 2, avatar 2 is free too and 3 becomes
// next.
std::vector<AvatarStatus> AvatarPopup::Statuses(const std::vector<int32_t>& levelUnlock, size_t count, int32_t level,
                                                int32_t unlockedByAd) {
    const int32_t a = std::max(unlockedByAd, FreeUpTo(levelUnlock, count, level));
    std::vector<AvatarStatus> out(count, AvatarStatus::lockavatar);
    for (size_t i = 0; i < count; ++i) {
        const auto id = static_cast<int32_t>(i);
        if (id <= a)
            out[i] = AvatarStatus::unlock;
        else if (id == a + 1)
            out[i] = AvatarStatus::nextUnlock;
    }
    return out;
}

void AvatarPopup::Init() {
    const GameManager* profile = GameManager::instance;
    const Prefs* prefs = GetRuntime().prefs;
    const size_t count = profile ? profile->sampleAvatars.size() : 0;
    const std::vector<int32_t> noLevels;
    const std::vector<int32_t>& levels = profile ? profile->levelUnlock : noLevels;
    if (levels.size() != count)
        Log::Warn(kTag, levels.size(), " avatar unlock levels for ", count, " avatars; those past the shorter list unlock only by ad");
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    int32_t byAd = prefs ? prefs->GetInt(kSaveAvatarUnlockKey, 0) : 0;
    // The bound is at least 1 so that the default 0 passes without a warning when there are no
    // avatars. As byAd ends at 0 or more, avatar 0 is free whatever its unlock level.
    if (byAd < 0 || static_cast<size_t>(byAd) >= std::max<size_t>(count, 1)) {
        Log::Warn(kTag, kSaveAvatarUnlockKey, " ", byAd, " is not an avatar index; read as 0");
        byAd = 0;
    }
    statuses = Statuses(levels, count, level, byAd);
    const int32_t a = std::max(byAd, FreeUpTo(levels, count, level));
    const auto next = static_cast<size_t>(a + 1);
    // The text needs an avatar after a and also a level for it; the last test keeps levels[next]
    // in range. With 5 avatars, 3 levels and a = 2, next is 3 and the text is hidden, though
    // avatar 3 is still offered by ad.
    const bool more = count > 0 && a < static_cast<int32_t>(count) - 1 && next < levels.size();
    description->GetNode().SetActive(more);
    if (more) description->SetText("Next avatar unlock at " + std::to_string(levels[next]));
    if (next < count)
        if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::UnlockAvatar);

    int32_t chosen = prefs ? prefs->GetInt(PrefKeys::kAvatarId, 0) : 0;
    if (chosen < 0 || static_cast<size_t>(chosen) >= count) {
        if (count > 0 || chosen != 0) Log::Warn(kTag, "AVATAR_ID ", chosen, " is not an avatar index; avatar 0 is shown chosen");
        chosen = 0;
    }
    // The fallback to 0 is for display; the saved id stays as it is until Pick writes a new one.
    selectedId = chosen;
    avatarGroup->SetCount(static_cast<int>(count));
    avatarGroup->RefreshAll();
}

// The early return keeps a second call from resetting the scroll and the pending flag of a popup
// that is already up.
void AvatarPopup::Open() {
    if (GetNode().ActiveSelf()) return;
    adPending_ = false;
    PopupAnimation::Show(GetNode());
    Init();
    avatarGroup->SetScrollOffset(0);
}

void AvatarPopup::ClosePanel() { PopupAnimation::Close(GetNode()); }

// Walks the grid's present child nodes until Child returns null. Avatars without a cell need
// nothing here, because BindCell compares their index with selectedId when they get one.
void AvatarPopup::ClearSelectedAvatar() {
    for (size_t i = 0; Node* cell = avatarGroup->GetNode().Child(i); ++i)
        if (auto* e = cell->Get<AvatarElement>()) e->UnselectAvatar();
}

Node* AvatarPopup::MakeCell(Node& parent) {
    Node* cell = prefabs_->Clone(*avatarGroup->CellTemplate(), &parent);
    if (!cell) return nullptr;
    cell->SetActive(true);
    // A cell that fails to bind is still returned; BindCell passes over cells that carry no
    // AvatarElement.
    if (!AvatarElement::Attach(*cell, *this)) Log::Error(kTag, "an avatar entry cannot be bound");
    return cell;
}

void AvatarPopup::BindCell(int index, Node& cell) {
    auto* element = cell.Get<AvatarElement>();
    const GameManager* profile = GameManager::instance;
    if (!element || !profile || index < 0 || static_cast<size_t>(index) >= statuses.size() ||
        static_cast<size_t>(index) >= profile->sampleAvatars.size())
        return;
    element->Init(profile->sampleAvatars[static_cast<size_t>(index)], index, statuses[static_cast<size_t>(index)],
                  index == selectedId);
}

// Does not look at the avatar's status: callers must have made sure that it is unlocked.
void AvatarPopup::Pick(int32_t id) {
    GameManager* profile = GameManager::instance;
    if (!profile || id < 0 || static_cast<size_t>(id) >= profile->sampleAvatars.size()) return;
    // Set before the cells are touched, so an avatar with no cell at the moment (CellFor gives
    // null) is still marked when the grid binds it later.
    selectedId = id;
    ClearSelectedAvatar();
    if (Node* cell = avatarGroup->CellFor(id))
        if (auto* e = cell->Get<AvatarElement>()) e->MarkSelected();
    if (Prefs* prefs = GetRuntime().prefs) prefs->SetInt(PrefKeys::kAvatarId, id);
    profile->playerAvatarChange(profile->sampleAvatars[static_cast<size_t>(id)]);
}

void AvatarPopup::SelectAvatar(AvatarElement& element) {
    switch (element.curStatus) {
        case AvatarStatus::unlock:
            SoundController::PlaySFX(GetRuntime(), "sfx_tap");
            Pick(element.avatarID);
            return;
        case AvatarStatus::nextUnlock: {
            IronsourceController* ads = IronsourceController::instance;
            // With no ad to show, the element's tooltip answers the tap and nothing else changes,
            // so the player can try again.
            if (!ads || !ads->RewardedVideoAvailable()) {
                element.toolTips->GetNode().SetActive(true);
                element.toolTips->Init();
                return;
            }
            if (adPending_) return;  // the ad of an earlier tap is on
            adPending_ = true;
            SoundController::PlaySFX(GetRuntime(), "sfx_tap");
            // Copied now because the grid may rebind this element to another avatar while the ad
            // plays; the reward must go to the one that was tapped.
            const int32_t id = element.avatarID;
            ads->ShowRewardedAd(
                RewardedState::unlock_next_avatar, RewardedPlacementName::UnlockAvatar, *this,
                [this, id] {
                    // Both callbacks clear the flag; left set, it would block further ad taps
                    // until the popup is opened again.
                    adPending_ = false;
                    DoneWatchVideoUnlockAvatar(id);
                },
                [this] { adPending_ = false; });
            return;
        }
        case AvatarStatus::lockavatar: return;
    }
}

void AvatarPopup::DoneWatchVideoUnlockAvatar(int32_t id) {
    Prefs* prefs = GetRuntime().prefs;
    if (prefs && !prefs->Transaction([id](Prefs& store) {
            // The larger index wins, so a lower id cannot take back an earlier unlock: saved 4 and
            // id 3 leaves 4.
            store.SetInt(kSaveAvatarUnlockKey, std::max(id, store.GetInt(kSaveAvatarUnlockKey, 0)));
            return true;
        })) {
        Log::Error(kTag, "the avatar unlocked by ad could not be saved");
        return;
    }
    // Init runs first because it sets selectedId from the saved choice; Pick then replaces that
    // with the new avatar.
    Init();
    Pick(id);
}

}  // namespace vestara
