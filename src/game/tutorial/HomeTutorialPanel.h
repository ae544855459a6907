// The home screen's first-play panel ("tutorial/home_tutorial_panel", the home screen's
// "tutorialPanel"): the home screen shows it while the first match has not been played. When
// shown it logs the tutorial's start and, a second later, points its hand at the Start button,
// placed on the button at run time (the home layout may change) and shown while a finger could
// reach it.
#pragma once

#include "engine/Behaviour.h"
#include "engine/NodeRef.h"
#include "engine/Routine.h"

namespace vestara {

class Animator;
class Node;

class HomeTutorialPanel : public Behaviour {
public:
    static constexpr float kHintDelay = 1.0f;
    // The Start button, found by this name below the home screen when it is not set.
    static constexpr const char* kStartButton = "btnStart";

    Node* objStart = nullptr;  // the anchor placed on the Start button, holding the hint and hand
    Node* hintStart = nullptr;
    Animator* handTUT = nullptr;
    NodeRef startButton;

    // Binds the panel's nodes; null (logged) when one is missing.
    static HomeTutorialPanel* Attach(Node& panel);

    void Shown() override;
    void LateUpdate() override;

private:
    Routine ShowHints();
    Node* StartButton();
    void SetHintsShown(bool shown);

    bool hintsDue_ = false;  // the delay is over
    bool hintsShown_ = false;
    bool warnedNoButton_ = false;
};

}  // namespace vestara
