#include "game/tutorial/TutorialGameplay.h"

#include "engine/Node.h"

namespace vestara {

TutorialGameplay* TutorialGameplay::Attach(Node& panel) {
    return panel.Get<TutorialGameplay>() ? panel.Get<TutorialGameplay>() : panel.Add<TutorialGameplay>();
}

void TutorialGameplay::Created() { ClaimInstance(this); }
void TutorialGameplay::StartTutorial() {}
void TutorialGameplay::TypeClick(int) {}
void TutorialGameplay::ItemWorn(int) {}
void TutorialGameplay::MakeUpClick() {}
void TutorialGameplay::BackMakeupClick() {}
void TutorialGameplay::SubmitClick() {}
void TutorialGameplay::ConfirmSubmitClick() {}

}  // namespace vestara
