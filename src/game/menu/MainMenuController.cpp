#include "game/menu/MainMenuController.h"

#include "engine/Node.h"

namespace vestara {

MainMenuController* MainMenuController::Attach(Node& root) {
    return root.Get<MainMenuController>() ? root.Get<MainMenuController>() : root.Add<MainMenuController>();
}

void MainMenuController::Created() { ClaimInstance(this); }
void MainMenuController::StartGame() {}
void MainMenuController::StartEventGame(const EventModel&) {}
void MainMenuController::ReadyBtn() {}
void MainMenuController::LoadScene() {}
void MainMenuController::CheckDailyShowPopup() {}
void MainMenuController::AutoOpenEventActivePanel() {}
void MainMenuController::CheckMissionDone() {}
void MainMenuController::BottomTaskOnClick() {}
void MainMenuController::OnOffCanvasGemsBar(bool) {}

}  // namespace vestara
