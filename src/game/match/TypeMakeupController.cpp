#include "game/match/TypeMakeupController.h"

namespace vestara {

Signal<> TypeMakeupController::OnClickType;

void TypeMakeupController::Init(const Types&, int index) { typeIndex = index; }
void TypeMakeupController::OnClick(bool) {}
void TypeMakeupController::OtherTypeClick() {}
void TypeMakeupController::Created() {}
void TypeMakeupController::Shown() {}
void TypeMakeupController::Hidden() {}

}  // namespace vestara
