// Puts the social parts on the game's screens: on the home screen the more-games entry and its
// popup, the social links with the web-view panel, the feedback entry and the settings' rating
// entry (with the home screen's rate-us object); on the match screen the photo and share of the
// look and the rate-us prompt after the result. Customer care and the native bridge are made for
// the whole run.
#pragma once

#include "game/shell/ShellScenes.h"

namespace vestara {

class Node;

class SocialScenes {
public:
    // The run's customer care and native bridge (the boot scene).
    static void BuildBoot(Node& root, const ShellContext& context);
    // home: the built home screen (MainMenu/home). False (logged) when a part could not be bound.
    static bool BuildMainMenu(Node& home, const ShellContext& context);
    // screen: the built match screen (GamePlay/gameplay).
    static bool BuildGamePlay(Node& screen, const ShellContext& context);
};

}  // namespace vestara
