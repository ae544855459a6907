// Composes the home screen in one place, on the built home prefab: the top bar, the panels and the
// shop, the home controller with its entries, the Start button, the turning decorations and the
// menu's popups. Whole or not at all: a home screen missing a part is taken away (logged).
#pragma once

namespace vestara {

class Node;
class Settings;

class MainMenuScene {
public:
    static constexpr const char* kSearchPanel = "findCompetitorPanel";

    // settings may be null (no store page for the update notice).
    static bool Build(Node& home, const Settings* settings);
};

}  // namespace vestara
