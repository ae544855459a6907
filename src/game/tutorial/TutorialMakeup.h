// The make-up tools' hints: a hand that shows the drag from a tool to the face, one hint per tool
// (0 brush, 1 eyebrow, 2 eyeshadow, 3 lip, 4 mascara), each shown until that tool's hint has been
// seen. Its node holds the hint objects as the children of its first child, a destination marker
// "destination" and the hand "hand" (a HandTUTAnim).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace vestara {

class HandTUTAnim;
class Node;

class TutorialMakeup : public Component {
public:
    enum Tool { Brush = 0, Eyebrow = 1, Eyeshadow = 2, Lip = 3, Mascara = 4 };
    // The seen-hint keys, by tool (read only: nothing in the game writes them).
    static constexpr std::array<const char*, 5> kToolKeys = {"TUTORIAL_BRUSH", "TUTORIAL_EYEBROW", "TUTORIAL_EYESHADOW",
                                                             "TUTORIAL_LIP", "TUTORIAL_MASCARA"};
    // The drag ends this far right of the tool's hint (design px; one world unit), the lip's on it.
    static constexpr float kDestinationOffset = 100;

    std::vector<Node*> hints;  // by tool
    Node* destination = nullptr;
    HandTUTAnim* hand = nullptr;
    bool isDone = false;      // the current tool's hint was seen
    Node* current = nullptr;  // the hint being shown

    // Binds the node's parts; null (logged) when one is missing.
    static TutorialMakeup* Attach(Node& node);

    void StartTutorial(int id);
    void DoneTutorial(const std::string& key);
    void StopTutorial();
};

}  // namespace vestara
