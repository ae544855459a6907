// Builds the game's scenes: the boot scene (the objects that live for the whole run, the match-
// loading transition among them, the boot sequence, the loading screen and the tracking-permission
// step), the main menu (the player profile and the home screen) and the match scene.
#pragma once

#include "services/Services.h"

namespace vestara {

class Node;
class Prefabs;
class Settings;
class SpriteLibrary;

// What the scene builders need from the application.
struct ShellContext {
    Services services;
    const Settings* settings = nullptr;
    Prefabs* prefabs = nullptr;
    SpriteLibrary* sprites = nullptr;
};

class ShellScenes {
public:
    static constexpr const char* kBoot = "Boot";
    static constexpr const char* kMainMenu = "MainMenu";
    static constexpr const char* kGamePlay = "GamePlay";
    static constexpr const char* kLoadingPrefab = "shell/boot";
    static constexpr const char* kMainMenuPrefab = "shell/mainmenu";
    // Avatar pictures are "avatars/avatar_<id>"; without them, plain coloured ones are made.
    static constexpr int kPlaceholderAvatars = 31;

    static void BuildBoot(Node& root, const ShellContext& context);
    static void BuildMainMenu(Node& root, const ShellContext& context);
    static void BuildGamePlay(Node& root, const ShellContext& context);
};

}  // namespace vestara
