/*
 * Plays the sparkle effect when the button's animation clip raises its event. Attach binds the
 * animator event to PlayParticle and adds a ParticleScaler to the effect.
 */
#include "game/menu/StartButton.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "game/common/ParticleScaler.h"

namespace vestara {

StartButton* StartButton::Attach(Node& button) {
    PrefabBinder bind(button, "StartButton");
    auto* animator = bind.Get<Animator>("");
    auto* effect = bind.Get<ParticleEffect>("particle");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = button.Get<StartButton>() ? button.Get<StartButton>() : button.Add<StartButton>();
    self->particle = effect;
    // Added only when the effect has none, so a repeated Attach does not stack a second scaler on
    // it.
    if (!effect->GetNode().Get<ParticleScaler>()) effect->GetNode().Add<ParticleScaler>()->effect = effect;
    self->event_ = animator->Bind(kParticleEvent, [self] { self->PlayParticle(); });
    return self;
}

void StartButton::PlayParticle() {
    if (particle) particle->Play();
}

}  // namespace vestara
