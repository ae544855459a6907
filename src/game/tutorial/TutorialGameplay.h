// The first-match tutorial of the dress-up screen: a pointing hand and a hint for each step (put
// on a dress set, shoes, a hairstyle, lipstick and lenses, go back and submit); the screen's
// category bars, item lists and buttons report what the player did. Finishing it marks the
// tutorial done.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Node;

class TutorialGameplay : public Behaviour, public Singleton<TutorialGameplay> {
public:
    // Binds the panel's nodes; null (logged) when one is missing.
    static TutorialGameplay* Attach(Node& panel);

    // Started by the match controller when the match begins and the tutorial is not done.
    void StartTutorial();
    // What the screen reports (each does nothing once the tutorial is done): a category button
    // tapped (its category index), an item put on (its category index), and the buttons.
    void TypeClick(int categoryIndex);
    void ItemWorn(int categoryIndex);
    void MakeUpClick();
    void BackMakeupClick();
    void SubmitClick();
    void ConfirmSubmitClick();

    void Created() override;
};

}  // namespace vestara
