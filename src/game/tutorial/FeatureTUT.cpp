#include "game/tutorial/FeatureTUT.h"

#include "engine/Node.h"

namespace vestara {

FeatureTUT* FeatureTUT::Attach(Node& root) { return root.Get<FeatureTUT>() ? root.Get<FeatureTUT>() : root.Add<FeatureTUT>(); }

void FeatureTUT::Created() { ClaimInstance(this); }
void FeatureTUT::OnOpenSpin() {}
void FeatureTUT::OnClaimed() {}
void FeatureTUT::ClickDownloadEvent() {}

}  // namespace vestara
