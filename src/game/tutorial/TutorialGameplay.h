// The first-match tutorial of the dress-up screen: a pointing hand and a hint for each step (put
// on a dress set, shoes, a hairstyle, lipstick and lenses, go back and submit); the screen's
// category bars, item lists and buttons report what the player did. Finishing it marks the
// tutorial done.
//
// The panel ("tutorial/tutorial_gameplay", the match screen's "tutorialPanel") sits above the
// screen's controls and below its popups, so an open popup covers the hint. Its anchors are
// placed on the controls they point at every frame; the hand and the step's hint go with them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/core/Math.h"

namespace vestara {

class Animator;
class ItemListView;
class Node;
class UIController;

class TutorialGameplay : public Behaviour, public Singleton<TutorialGameplay> {
public:
    static constexpr float kStartDelay = 3.0f;   // from the match start to the first hint
    static constexpr float kStepPause = 0.5f;    // after a step, with the overlay on
    static constexpr float kBackPause = 1.0f;    // after the way back from make-up (the zoom out)
    static constexpr int kFinishIndex = 15;

    // Anchors of the hand, placed on their controls.
    Node* objItemDress = nullptr;       // a clothes cell to wear
    Node* objTypeList = nullptr;        // a clothes category button
    Node* objToolMakeup = nullptr;      // the make-up button
    Node* objItemMakeup = nullptr;      // a make-up cell to wear
    Node* objTypeMakeupList = nullptr;  // a make-up category button
    Node* objBackMakeup = nullptr;      // the way back from make-up
    Node* objSubmit = nullptr;          // the submit button
    // Takes every touch on the screen's controls between the steps.
    Node* overlay = nullptr;
    Animator* handTUT = nullptr;
    // The hints: four of a group (item list, shoes, hair, make-up button) and four single ones.
    Node* hintItem = nullptr;
    Node* hintShoes = nullptr;
    Node* hintHair = nullptr;
    Node* hintMakeup = nullptr;
    Node* hintMakeupItem = nullptr;
    Node* hintLens = nullptr;
    Node* hintBackMakeup = nullptr;
    Node* hintSubmit = nullptr;

    // The screen the hand points into (set by the scene builder).
    UIController* ui = nullptr;
    ItemListView* clothes = nullptr;
    ItemListView* makeup = nullptr;

    // What the player did (all false at start).
    bool doneDressSet = false, clickShoes = false, doneShoes = false, clickHair = false, doneHair = false;
    bool clickMakeUp = false, doneLips = false, clickLens = false, doneLens = false;
    bool clickBackMakeup = false, clickSubmit = false, clickConfirmSubmit = false;
    // The step waited for: 0 before the first, 1 to 12, then kFinished.
    static constexpr int kFinished = 13;
    int currentStep = 0;

    // Binds the panel's nodes; null (logged) when one is missing.
    static TutorialGameplay* Attach(Node& panel);

    // Started by the match controller when the match begins and the tutorial is not done: the
    // steps run as one timed sequence owned by the panel. A second call does nothing.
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
    void LateUpdate() override;

    // One step of the sequence (its order, hint, hand and record).
    struct Step;

private:
    Routine Sequence();
    bool Done() const;
    // The step can be led through in this match (its category has a button).
    bool Available(const Step& step) const;
    Node* CategoryButton(int category, bool makeUp) const;
    // The control the step points at now (null while the view changes); offTrack: the player
    // left what the step needs, and the hand points the way back.
    Node* Target(const Step& step, bool* offTrack = nullptr) const;
    Node* AnchorOf(const Step& step) const;
    Node* HintOf(const Step& step) const;
    void ShowHint(const Step& step);
    void HideHint();
    void Complete(const Step& step);
    void Finish();
    void SetOverlay(bool on);
    void StopTypeScrolling();
    // Keeps the shown hint inside the screen, its tail still at its control.
    void KeepOnScreen(Node& hint);

    // Each hint's place by its anchor, as laid out, with its tail's.
    struct Place {
        Node* hint;
        Vec2 base;
        Node* tail;
        Vec2 tailBase;
    };
    std::vector<Place> places_;

    bool started_ = false;
    const Step* shown_ = nullptr;  // the step whose hint is up
    bool visible_ = false;         // its hand and hint are drawn (its control is shown)
    bool offTrack_ = false;        // the hand points the way back to the step
};

}  // namespace vestara
