#include "game/daily/PopupGiftBox.h"

#include "engine/Node.h"

namespace vestara {

PopupGiftBox* PopupGiftBox::Attach(Node& box) { return box.Get<PopupGiftBox>() ? box.Get<PopupGiftBox>() : box.Add<PopupGiftBox>(); }

void PopupGiftBox::StartGift(float) {}
void PopupGiftBox::IncreaseScoreGift() {}
void PopupGiftBox::OnWatchAdOpenGift() {}
void PopupGiftBox::OnWatchAdIncreaseGift() {}
void PopupGiftBox::OnClaim() {}
void PopupGiftBox::OnContinue() {}

}  // namespace vestara
