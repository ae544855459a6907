/*
 * Turns the position of a swinging arrow into a reward multiplier. Init sets the base reward and
 * clears the zone, and StartArrow plays the swing. While it plays, LateUpdate looks up the zone
 * below the arrow and EnterZone updates the multiplier, labels and texts. StopArrow ends the
 * picking and leaves XReward as it was, while ShowFixedOffer drops the arrow for the fixed
 * multiplier.
 */
#include "game/judging/ArrowResult.h"

#include <limits>
#include <string>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIText.h"

namespace vestara {

namespace {
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
}  // namespace

ArrowResult* ArrowResult::Attach(Node& xReward, UIText& getText, UIText& valueText) {
    PrefabBinder bind(xReward, "ArrowResult");
    std::vector<Node*> zones;
    std::vector<UIText*> labels;
    for (int k = 0; k < kZones; ++k) {
        const std::string zone = "zones/zone" + std::to_string(k);
        zones.push_back(bind.Node(zone));
        labels.push_back(bind.Get<UIText>(zone + "/txtZone"));
    }
    Node* arrow = bind.Node("arrow");
    auto* swing = bind.Get<Animator>("arrow");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = xReward.Get<ArrowResult>() ? xReward.Get<ArrowResult>() : xReward.Add<ArrowResult>();
    self->listColliders = std::move(zones);
    self->zoneLabels = std::move(labels);
    self->arrow = arrow;
    self->animArrow = swing;
    self->textGetXReward = &getText;
    self->valueXReward = &valueText;
    return self;
}

int32_t ArrowResult::Multiplied(int32_t reward, int multiplier) {
    // Multiplied in 64 bits so the product cannot overflow before it is clamped: 500 times 4 gives
    // 2000, while 1,000,000,000 times 3 gives 2,147,483,647. A negative product becomes 0.
    const int64_t product = static_cast<int64_t>(reward) * multiplier;
    if (product > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (product < 0) return 0;
    return static_cast<int32_t>(product);
}

void ArrowResult::Init(int32_t rewardCurrency) {
    reward_ = rewardCurrency;
    // No zone yet, so the first one found under the arrow counts as a change and gets drawn.
    zone_ = -1;
    XReward = kFixedMultiplier;
    for (UIText* label : zoneLabels)
        if (label) label->color = kGrey;
    if (textGetXReward) textGetXReward->text = "GET X" + std::to_string(XReward);
    if (valueXReward) valueXReward->text = std::to_string(Multiplied(reward_, XReward));
}

void ArrowResult::ShowFixedOffer() {
    StopArrow();
    XReward = kFixedMultiplier;
    GetNode().SetActive(false);
    if (textGetXReward) textGetXReward->text = "GET";
    // Uses the reward stored by Init, which therefore has to run first.
    if (valueXReward) valueXReward->text = std::to_string(Multiplied(reward_, kFixedMultiplier));
}

void ArrowResult::StopArrow() {
    if (animArrow) animArrow->Stop();
}

void ArrowResult::StartArrow() {
    // A swing already playing is left alone, so repeated calls do not play it again.
    if (animArrow && !animArrow->IsPlaying(kSwingClip)) animArrow->Play(kSwingClip);
}

bool ArrowResult::Swinging() const { return animArrow && animArrow->IsPlaying(kSwingClip); }

void ArrowResult::EnterZone(int k) {
    // Guards the lookup in kMultipliers; an index outside 0 to 6 changes nothing.
    if (k < 0 || k >= kZones) return;
    zone_ = k;
    for (int i = 0; i < static_cast<int>(zoneLabels.size()); ++i)
        if (zoneLabels[i]) zoneLabels[i]->color = i == k ? Color::White() : kGrey;
    XReward = kMultipliers[static_cast<size_t>(k)];
    if (textGetXReward) textGetXReward->text = "GET X" + std::to_string(XReward);
    if (valueXReward) valueXReward->text = std::to_string(Multiplied(reward_, XReward));
}

int ArrowResult::ZoneUnderArrow() const {
    if (!arrow) return -1;
    const float x = arrow->ScreenCentre().x;
    for (int k = 0; k < static_cast<int>(listColliders.size()); ++k) {
        const Node* zone = listColliders[k];
        if (!zone) continue;
        const vestara::Rect r = zone->ScreenRect();
        // The left edge is included and the right one is not, so where two zones touch, the shared
        // edge belongs to the right one. Only x is compared; the arrow's height does not matter.
        if (x >= r.x && x < r.x + r.w) return k;
    }
    return -1;
}

void ArrowResult::LateUpdate() {
    // Only a swinging arrow picks: a stopped one keeps the zone it stopped in.
    if (!Swinging()) return;
    const int k = ZoneUnderArrow();
    // Acts on a change of zone only, so the texts are not rebuilt each frame. Over a gap or beyond
    // the bar the lookup gives -1 and the last zone stays.
    if (k >= 0 && k != zone_) EnterZone(k);
}

}  // namespace vestara
