// One icon of the more-games row: the game's icon (a loading marker until it arrives) and its
// selection border. A tap plays the tap sound and tells every icon through OnClickIcon, which the
// popup answers by moving to that game's page; the border shows on the icon of the current page.
#pragma once

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class UIImage;
struct Moregame;

class IconMoreGame : public Component {
public:
    // Raised with the icon's index when any icon is tapped.
    static inline Signal<int> OnClickIcon;

    UIImage* icon = nullptr;
    Node* border = nullptr;
    Node* loading = nullptr;
    Button* button = nullptr;
    int index_ = 0;

    static IconMoreGame* Attach(Node& cell, int index);
    // Asks the content loader for the icon; the first icon shows its border once it arrives.
    void Init(const Moregame& game);
    void OnClick();
    void SetSelected(bool selected);

    void Destroyed() override;

private:
    ScopedConnection click_;
};

}  // namespace vestara
