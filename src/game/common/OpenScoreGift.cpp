/*
 * Ties two events of a gift's opening clip to its effects and its collect button. Attach stores
 * the targets and binds the events; the clip then decides when PlayParticle and ShowGetButton run.
 * The node and effect pointers are borrowed, and only the event connections are released on
 * destruction.
 */
#include "game/common/OpenScoreGift.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/core/Log.h"
#include "game/common/PopupAnimation.h"

namespace vestara {

OpenScoreGift* OpenScoreGift::Attach(Node& gift, Node& getButton, ParticleEffect* explosion,
                                     std::vector<ParticleEffect*> glows) {
    auto* animator = gift.Get<Animator>();
    if (!animator) {
        Log::Error("OpenScoreGift", "'", gift.Path(), "' has no animator; its opening cannot show the collect button");
        return nullptr;
    }
    auto* self = gift.Get<OpenScoreGift>() ? gift.Get<OpenScoreGift>() : gift.Add<OpenScoreGift>();
    self->getButton = &getButton;
    self->explosion = explosion;
    self->glows = std::move(glows);
    // Attaching again reuses the component, so the earlier bindings are dropped first; otherwise
    // one clip event would play its effect twice.
    self->events_.clear();
    self->events_.push_back(animator->Bind("PlayParticle", [self] { self->PlayParticle(); }));
    self->events_.push_back(animator->Bind("ShowGetButton", [self] { self->ShowGetButton(); }));
    return self;
}

void OpenScoreGift::PlayParticle() {
    if (explosion) explosion->Play();
}

void OpenScoreGift::ShowGetButton() {
    if (getButton) PopupAnimation::Grow(*getButton, kGrowSeconds);
    for (ParticleEffect* glow : glows)
        if (glow) glow->Play();
}

void OpenScoreGift::Destroyed() { events_.clear(); }

}  // namespace vestara
