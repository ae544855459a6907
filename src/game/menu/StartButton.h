// The home screen's Start button: its idle clip swells it now and then and asks, at the top of
// each swell, for the sparkles around it.
#pragma once

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Node;
class ParticleEffect;

class StartButton : public Component {
public:
    static constexpr const char* kParticleEvent = "PlayParticle";

    ParticleEffect* particle = nullptr;

    // Binds the button's animator and its "particle" effect (kept in proportion to the swell);
    // null (logged) when either is missing.
    static StartButton* Attach(Node& button);

    void PlayParticle();

private:
    ScopedConnection event_;
};

}  // namespace vestara
