// Clip hooks of a score gift that opens: "PlayParticle" plays its explosion and "ShowGetButton"
// pops the collect button in from nothing with an overshoot and plays the four glows around it.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Node;
class ParticleEffect;

class OpenScoreGift : public Component {
public:
    static constexpr float kGrowSeconds = 0.3f;

    ParticleEffect* explosion = nullptr;  // optional
    Node* getButton = nullptr;
    std::vector<ParticleEffect*> glows;   // played with the button

    // Binds the events of gift's animator; null (logged) when the gift has none.
    static OpenScoreGift* Attach(Node& gift, Node& getButton, ParticleEffect* explosion,
                                 std::vector<ParticleEffect*> glows);

    void PlayParticle();
    void ShowGetButton();

    void Destroyed() override;

private:
    std::vector<ScopedConnection> events_;
};

}  // namespace vestara
