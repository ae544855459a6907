/*
 * Connects two named events of a box's animator to a component on the same box, which plays the
 * glow or grows the claim button when they fire. Attach has to run before the clip reaches those
 * events.
 */
#include "game/common/PrizeBoxOpen.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/core/Log.h"
#include "game/common/PopupAnimation.h"

namespace vestara {

PrizeBoxOpen* PrizeBoxOpen::Attach(Node& box, Node& claimButton, ParticleEffect* glow) {
    auto* animator = box.Get<Animator>();
    if (!animator) {
        Log::Error("PrizeBoxOpen", "'", box.Path(), "' has no animator; its opening cannot show the claim button");
        return nullptr;
    }
    // An existing component is reused, so attaching again updates its targets instead of adding a
    // second one.
    auto* self = box.Get<PrizeBoxOpen>() ? box.Get<PrizeBoxOpen>() : box.Add<PrizeBoxOpen>();
    self->claimButton = &claimButton;
    self->glow = glow;
    // Dropping the old connections first keeps a repeated Attach from handling each event twice.
    self->events_.clear();
    self->events_.push_back(animator->Bind("PlayParticle", [self] { self->PlayParticle(); }));
    self->events_.push_back(animator->Bind("ShowClaimButton", [self] { self->ShowClaimButton(); }));
    return self;
}

void PrizeBoxOpen::PlayParticle() {
    if (glow) glow->Play();
}

void PrizeBoxOpen::ShowClaimButton() {
    if (claimButton) PopupAnimation::Grow(*claimButton, kGrowSeconds);
}

// The bound lambdas hold a raw self, so the connections must not outlive the component.
void PrizeBoxOpen::Destroyed() { events_.clear(); }

}  // namespace vestara
