// The full-screen match-loading transition: a cover with both contestants and the match's style
// that closes over the main menu, stays while the match scene loads and opens on the match. One
// object for the run, kept across scene changes; a later copy removes itself.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Transistion : public Behaviour, public Singleton<Transistion> {
public:
    // Shown on the cover as the match's style: the topic's English name, or the event's name.
    std::string styleName;

    void StartLoad();
    void Load();
    // The match is ready (called by the match controller): the cover opens.
    void LoadDone();
    void PlayParticle();
    void PlayHaptic();

    void Created() override;
};

}  // namespace vestara
