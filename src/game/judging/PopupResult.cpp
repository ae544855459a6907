#include "game/judging/PopupResult.h"

#include "engine/Node.h"
#include "engine/core/Log.h"

namespace vestara {

PopupResult* PopupResult::Attach(Node& popup) { return popup.Get<PopupResult>() ? popup.Get<PopupResult>() : popup.Add<PopupResult>(); }

void PopupResult::Created() { ClaimInstance(this); }

void PopupResult::Open() {
    InitPopup();
    GetNode().SetActive(true);
}

void PopupResult::InitPopup() {}
void PopupResult::AnimShowDone() {}
void PopupResult::PlayParticleGlow() {}
void PopupResult::HideParticleGlow() {}
void PopupResult::IncreasePercentGift() {}
void PopupResult::HidePopup() { GetNode().SetActive(false); }
void PopupResult::FinishAfterGift() {}
void PopupResult::OnClickX3() {}
void PopupResult::OnClickClose() {}

}  // namespace vestara
