#include "app/GameScenes.h"

#include "app/App.h"
#include "app/DemoController.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {

void RegisterGameScenes(App& app) {
    Scenes& scenes = app.GetRuntime().GetScenes();
    // Until the real boot scene exists, the first scene is a small demo of the whole loop.
    scenes.Register(0, "Boot", [&app](Node& root) { DemoController::Build(app, root); });
    // Placeholders for the screens to come.
    scenes.Register(1, "MainMenu", [](Node&) {});
    scenes.Register(2, "GamePlay", [](Node&) {});
}

}  // namespace vestara
