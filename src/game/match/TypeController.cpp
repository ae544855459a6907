#include "game/match/TypeController.h"

namespace vestara {

Signal<> TypeController::OnClickType;

std::string TypeController::LockText(int32_t level) { return "Earn " + std::to_string(level) + " trophies to get this category."; }
std::string TypeController::Label(int) { return {}; }
void TypeController::Init(const Types&, int index) { typeIndex = index; }
void TypeController::OnClick(bool) {}
void TypeController::OtherTypeClick() {}
void TypeController::Created() {}
void TypeController::Shown() {}
void TypeController::Hidden() {}

}  // namespace vestara
