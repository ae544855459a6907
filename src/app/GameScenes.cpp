/*
 * Gives the runtime a builder for each of the three scenes, all drawing on one shared context of
 * services, settings, prefabs and sprites.
 */
#include "app/GameScenes.h"

#include <memory>

#include "app/App.h"
#include "engine/Runtime.h"
#include "game/common/ButtonHaptic.h"
#include "game/shell/ShellScenes.h"

namespace vestara {

void RegisterGameScenes(App& app) {
    Scenes& scenes = app.GetRuntime().GetScenes();
    // Every button the game builds ticks when pressed (while vibration is on).
    ButtonHaptic::InstallOn(app.GetPrefabs());
    // Each lambda holds a share, so the context outlives this call. The pointers in it refer to
    // the app's own objects, which must exist whenever a builder runs.
    auto context = std::make_shared<ShellContext>();
    context->services = app.GetServices();
    context->settings = &app.GetSettings();
    context->prefabs = &app.GetPrefabs();
    context->sprites = &app.GetSprites();
    scenes.Register(0, ShellScenes::kBoot, [context](Node& root) { ShellScenes::BuildBoot(root, *context); });
    scenes.Register(1, ShellScenes::kMainMenu, [context](Node& root) { ShellScenes::BuildMainMenu(root, *context); });
    scenes.Register(2, ShellScenes::kGamePlay, [context](Node& root) { ShellScenes::BuildGamePlay(root, *context); });
}

}  // namespace vestara
