/*
 * Draws one topic tile of the opponent search and passes its taps to the owning panel. Attach
 * binds the parts and ends in Reset, Init gives the tile a topic, and ChangeStatus or
 * SelectTopicPlay move it between states. Refresh derives the visibility of frames, cover, name,
 * lock and swap buttons from the status, isInit and isUnlock_, so state changes go there instead
 * of switching nodes themselves. Each tap handler first asks TakesTaps; choosing a topic is left
 * to the panel.
 */
#include "game/menu/TopicInList.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/common/SoundController.h"
#include "game/common/ToolTips.h"
#include "game/menu/FindCompetitorPanel.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "TopicInList";

// Touches the node only when its state really changes, so Refresh can run often without switching
// nodes on and off needlessly; a null node is ignored.
void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
// The form for components, which switches the node they sit on. A Node pointer still picks the
// plain overload above, so the call inside does not recurse.
template <class C>
void Show(C* component, bool shown) {
    if (component) Show(&component->GetNode(), shown);
}

bool AdReady() {
    const IronsourceController* ads = IronsourceController::instance;
    return ads && ads->RewardedVideoAvailable();
}

// A range test: it relies on none being the lowest value of STATUS_TOPIC and unlock_non_play the
// highest.
bool KnownStatus(int32_t status) {
    return status >= static_cast<int32_t>(STATUS_TOPIC::none) && status <= static_cast<int32_t>(STATUS_TOPIC::unlock_non_play);
}

}  // namespace

TopicInList* TopicInList::Attach(Node& tile, FindCompetitorPanel* owner) {
    PrefabBinder bind(tile, "TopicInList");
    auto* tap = bind.Get<Button>("");
    auto* normal = bind.Get<UIImage>("frameNormal");
    auto* select = bind.Get<UIImage>("frameSelect");
    auto* mask = bind.Get<UIImage>("imageMask");
    auto* cover = bind.Get<UIImage>("imageTopic");
    auto* lockMask = bind.Get<UIImage>("imgLockMask");
    auto* lockTap = bind.Get<Button>("imgLockMask");
    auto* lock = bind.Get<UIImage>("imgLock");
    Node* plate = bind.Node("namePlate");
    auto* name = bind.Get<UIText>("namePlate/nameTopic");
    auto* change = bind.Get<Button>("btnChangeTopic");
    auto* changeDisable = bind.Get<Button>("btnChangeTopicDisable");
    Node* hint = bind.Node("toolTips");
    auto* hintText = bind.Get<UIText>("toolTips/desTooltip");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = tile.Get<TopicInList>() ? tile.Get<TopicInList>() : tile.Add<TopicInList>();
    self->panel = owner;
    self->frameNormal = normal;
    self->frameSelect = select;
    self->imageMask = mask;
    self->imageTopic = cover;
    self->imgLockMask = lockMask;
    self->imgLock = lock;
    self->namePlate = plate;
    self->nameTopic = name;
    self->btnChangeTopic = change;
    self->btnChangeTopicDisable = changeDisable;
    self->toolTips = hint->Get<ToolTips>() ? hint->Get<ToolTips>() : hint->Add<ToolTips>();
    self->desTooltip = hintText;
    tap->onClick.Connect([self] { self->OnClickTopic(); }).Release();
    lockTap->onClick.Connect([self] { self->OnClickLock(); }).Release();
    change->onClick.Connect([self] { self->OnClickChangeTopic(); }).Release();
    changeDisable->onClick.Connect([self] { self->OnClickChangeTopicDisable(); }).Release();
    // Comes last, because Reset and the Refresh inside it use the parts bound above.
    self->Reset();
    return self;
}

// Returns the tile to its blank state, invisible and deaf to taps until Init runs. isUnlock_ goes
// back to true so that no lock is drawn on a tile without a topic.
void TopicInList::Reset() {
    isInit = false;
    isUnlock_ = true;
    currentStatus = static_cast<int32_t>(STATUS_TOPIC::none);
    topic = Topic{};
    imageTopic->SetSprite(nullptr);
    nameTopic->SetText("");
    desTooltip->SetText("");
    Node& node = GetNode();
    // A fade still running would go on writing groupAlpha and undo the zero set next.
    GetRuntime().GetTweens().Kill(&node, false);
    node.groupAlpha = 0;
    Show(&toolTips->GetNode(), false);
    Refresh();
}

void TopicInList::Init(const SpritePtr& sprite, const Topic& shownTopic, bool isUnlock, int32_t index, int32_t levelUnlock) {
    isInit = true;
    isUnlock_ = isUnlock;
    topic = shownTopic;
    topicIndex = index;
    // The cover takes the frame's rounded shape; without a mask picture it shows as it is.
    SpritePtr shaped = sprite && imageMask->sprite ? MaskedCover(*sprite, *imageMask->sprite) : nullptr;
    // MaskedCover gives null when the cover's pixels are not valid; the unmasked picture is then
    // used.
    imageTopic->SetSprite(shaped ? shaped : sprite);
    nameTopic->SetText(shownTopic.locale.en);
    // The level hint is written now and shown later, when OnClickLock reads it back from the
    // label.
    if (!isUnlock) desTooltip->SetText(kLockText + std::to_string(levelUnlock));
    Refresh();
}

// An unknown status is stored but not drawn: the tile keeps its present look until something else
// calls Refresh.
void TopicInList::ChangeStatus(int32_t status) {
    currentStatus = status;
    if (!KnownStatus(status)) {
        Log::Info(kTag, "tile ", topicIndex, ": status ", status, " is only recorded");
        return;
    }
    Refresh();
}

// Meant to be called on every tile with the same index. If tile 2 is being played and 4 is chosen,
// tile 4 becomes unlock_play, tile 2 drops to unlock_non_play, and tiles in other states stay as
// they are.
void TopicInList::SelectTopicPlay(int32_t indexSelect) {
    if (topicIndex == indexSelect)
        ChangeStatus(STATUS_TOPIC::unlock_play);
    else if (Status() == STATUS_TOPIC::unlock_play)
        ChangeStatus(STATUS_TOPIC::unlock_non_play);
}

// Restarts the fade-in from fully transparent and returns its handle, so the caller can follow it.
// The refresh before it makes the tile appear in its current state.
TweenHandle TopicInList::AnimShow() {
    Node& node = GetNode();
    GetRuntime().GetTweens().Kill(&node, false);
    node.groupAlpha = 0;
    Refresh();
    return FadeGroup(&node, 1, kShowSeconds);
}

void TopicInList::Refresh() {
    const STATUS_TOPIC status = Status();
    const bool selected = status == STATUS_TOPIC::random_on || status == STATUS_TOPIC::unlock_play;
    const bool offered = status == STATUS_TOPIC::locked;
    Show(frameSelect, selected);
    Show(frameNormal, !selected);
    Show(imageTopic, isInit && imageTopic->sprite != nullptr);
    Show(namePlate, isInit && !offered);
    // Ad availability is sampled at this moment only. A locked tile shows exactly one of the two
    // swap buttons, and the choice stands until the next Refresh.
    const bool ready = offered && AdReady();
    Show(btnChangeTopic, offered && ready);
    Show(btnChangeTopicDisable, offered && !ready);
    // This lock depends on the player's level and is separate from STATUS_TOPIC::locked, which
    // marks a tile offered for a swap.
    const bool lockedByLevel = isInit && !isUnlock_;
    Show(imgLockMask, lockedByLevel);
    Show(imgLock, lockedByLevel);
    imgLockMask->color = imgLockMask->color.WithAlpha(kLockVeilAlpha);
}

// The gate shared by all tap handlers: the tile needs a topic, a panel that currently allows
// selection, and a saved first-time value other than 0. Without prefs the answer is no.
bool TopicInList::TakesTaps() const {
    if (!isInit || !panel || !panel->isCanSelectTopic) return false;
    // The first match's topic is fixed: no tile reacts until the first tutorial is finished.
    const Prefs* prefs = GetRuntime().prefs;
    return prefs && prefs->GetInt(PrefKeys::kFirstTimePlayGame, 0) != 0;
}

void TopicInList::OnClickTopic() {
    if (!TakesTaps()) return;
    if (Status() == STATUS_TOPIC::locked) {
        // The tap sound is left to this call, so a tap on an offered tile plays it once.
        OnClickChangeTopic();
    } else if (Status() == STATUS_TOPIC::unlock_non_play) {
        SoundController::PlaySFX(GetRuntime(), "sfx_tap");
        panel->SelectTopicPlay(topicIndex);
    }
}

void TopicInList::OnClickChangeTopic() {
    // Checked again although OnClickTopic has done so, because the swap button calls this method
    // directly.
    if (!TakesTaps() || Status() != STATUS_TOPIC::locked) return;
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    // The panel checks the ad again and answers with the no-ad hint when there is none.
    panel->ShowConfirmChangeTopic(topicIndex);
}

void TopicInList::OnClickChangeTopicDisable() {
    if (!TakesTaps() || Status() != STATUS_TOPIC::locked) return;
    ShowHint(kNoAdText);
}

void TopicInList::OnClickLock() {
    if (!TakesTaps() || isUnlock_) return;
    ShowHint(desTooltip->text);
}

// The text has to be in place before Init starts the tooltip.
void TopicInList::ShowHint(const std::string& text) {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    desTooltip->SetText(text);
    toolTips->Init();
}

// Multiplies the cover's alpha by the mask's and leaves the colours alone; null when the cover has
// no valid pixels.
SpritePtr TopicInList::MaskedCover(const Sprite& cover, const Sprite& mask) {
    Image out = cover.Pixels();
    if (!out.Valid()) return nullptr;
    const int w = out.width, h = out.height;
    for (int y = 0; y < h; ++y) {
        uint8_t* o = &out.rgba[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, o += 4) {
            // Samples the mask at pixel centres in 0 to 1 coordinates, so the two pictures may
            // differ in size: in a cover 4 pixels wide, x = 0 reads at 0.125 and x = 3 at 0.875.
            const float a = std::clamp(mask.AlphaAt({(x + 0.5f) / w, (y + 0.5f) / h}), 0.f, 1.f);
            // Rounded, not cut off: alpha 255 under a mask value of 0.5 gives 127.5 and is stored
            // as 128. The clamp above keeps the product within a byte.
            o[3] = static_cast<uint8_t>(std::lround(o[3] * a));
        }
    }
    return Sprite::FromImage(std::move(out));
}

}  // namespace vestara
