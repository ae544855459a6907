#include "game/match/GameController.h"

namespace vestara {

Routine GameController::startGame() { co_return; }
void GameController::Submit() {}
Routine GameController::ScoreCounting() { co_return; }
void GameController::Winner(bool) {}
void GameController::ReturnHome(bool) {}
void GameController::PrepareBackHome() {}
void GameController::ZoomToFace(bool) {}
void GameController::ZoomOutFace(bool) {}
void GameController::ResetAllTypeButton() {}
void GameController::GetSaveItem() {}
void GameController::SetSaveItem() {}
void GameController::GetHireItem() {}
void GameController::SetHireItem() {}
void GameController::SetPriceHireItem() {}
bool GameController::CheckSaveItem(int32_t) const { return false; }
std::optional<int64_t> GameController::GetDateTimeItem(int) const { return std::nullopt; }
void GameController::BuyItem(int, const Item&, const std::string&, const std::string&) {}
void GameController::WatchAds(const std::string&) {}
void GameController::HireItem(int) {}
std::string GameController::FormatHireTime(int64_t) { return {}; }
std::optional<int64_t> GameController::ParseHireTime(const std::string&) { return std::nullopt; }
void GameController::Created() { ClaimInstance(this); }
void GameController::Start() {}

}  // namespace vestara
