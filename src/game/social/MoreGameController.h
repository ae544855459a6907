// The home screen's more-games entry: the button shows from the configured level on when there
// is at least one game, and opens the more-games popup (built the first time) through the menu's
// popup animation; its close button and the back key close it.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class PopupMoregames;
struct MoregameData;

class MoreGameController : public Behaviour, public Singleton<MoreGameController> {
public:
    Node* btnMoreGame = nullptr;
    Node* popup = nullptr;
    PopupMoregames* popupMoregames = nullptr;
    int numberMoregames = 0;

    // Binds panelSafe/btnMoreGame and the nested popup below the home screen; null (logged) when
    // a part is missing.
    static MoreGameController* Attach(Node& home, PopupMoregames& popup);

    // Whether the button shows for this catalogue at this level.
    static bool ShowsAt(const MoregameData* data, int level);
    void CheckShowButtonMoregame();
    void OnClickMoreGame();
    void OnClickClose();

    void Created() override;
    void Start() override;
    void Destroyed() override;

private:
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
