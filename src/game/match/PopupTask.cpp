#include "game/match/PopupTask.h"

namespace vestara {

void PopupTask::Fill(const std::string&, const std::string&, SpritePtr) {}
void PopupTask::Open() {}
void PopupTask::OnClickClose() {}
void PopupTask::HidePopup() {}
void PopupTask::Created() {}

}  // namespace vestara
