// Clip hooks of a prize box that opens: "PlayParticle" plays its glow (when it has one) and
// "ShowClaimButton" pops the claim button in from nothing with an overshoot.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Node;
class ParticleEffect;

class PrizeBoxOpen : public Component {
public:
    static constexpr float kGrowSeconds = 0.3f;

    ParticleEffect* glow = nullptr;  // optional
    Node* claimButton = nullptr;

    // Binds the events of box's animator; null (logged) when the box has none.
    static PrizeBoxOpen* Attach(Node& box, Node& claimButton, ParticleEffect* glow = nullptr);

    void PlayParticle();
    void ShowClaimButton();

    void Destroyed() override;

private:
    std::vector<ScopedConnection> events_;
};

}  // namespace vestara
