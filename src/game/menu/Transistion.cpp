#include "game/menu/Transistion.h"

namespace vestara {

void Transistion::Created() { ClaimInstance(this); }
void Transistion::StartLoad() {}
void Transistion::Load() {}
void Transistion::LoadDone() {}
void Transistion::PlayParticle() {}
void Transistion::PlayHaptic() {}

}  // namespace vestara
