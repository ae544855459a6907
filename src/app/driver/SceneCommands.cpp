// Driver commands for scenes and pictures: which scene is on, switching scenes for tests, and a
// screenshot of the current frame, and drawing it on demand.
#include "app/Driver.h"
#include "app/Presenter.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Runtime.h"
#include "engine/core/Text.h"

namespace vestara {

using namespace driver;

namespace {

// Without a further word this only reads the active scene. With "load" it answers after
// SwitchScene has returned, and name and index are read again then, so they describe the scene now
// active and not the one that was asked for.
json Scene(Driver& d, std::string_view rest) {
    Scenes& scenes = d.GetRuntime().GetScenes();
    std::string_view sub = NextWord(rest);
    if (sub.empty()) return json{{"ok", true}, {"scene", scenes.ActiveName()}, {"index", scenes.ActiveIndex()}};
    if (sub != "load") return Fail("unknown scene command '" + std::string(sub) + "' (scene, scene load NAME|INDEX)");
    std::string_view which = Trim(rest);
    if (which.empty()) return Fail("scene load needs NAME or INDEX");
    // A whole number is taken as an index and anything else as a name: "scene load 2" loads index
    // 2, so a scene named "2" could not be reached by its name. The lambda holds references to
    // locals, which is sound only while SwitchScene uses it before returning.
    SceneSwitch done = SwitchScene(d, [&] {
        if (auto index = text::ParseInt(which)) return scenes.Load(*index);
        return scenes.Load(which);
    });
    // Refused means that the load was not accepted; a time-out means that it was, but the scene
    // did not come up in the time allowed.
    if (done == SceneSwitch::Refused) return Fail("unknown scene '" + std::string(which) + "'");
    if (done == SceneSwitch::TimedOut) return Fail("scene '" + std::string(which) + "' did not load");
    return json{{"ok", true}, {"scene", scenes.ActiveName()}, {"index", scenes.ActiveIndex()}, {"time", Seconds(d.GameTime())}};
}

// The whole trimmed rest is the path, so a file name may contain blanks. The presenter is tested
// before use because a headless run has none.
json Screenshot(Driver& d, std::string_view rest) {
    std::string path(Trim(rest));
    if (path.empty()) return Fail("screenshot needs FILE");
    if (!d.presenter) return Fail("screenshot needs a renderer; this run is headless (use --offscreen or a window)");
    std::string error;
    if (!d.presenter->Screenshot(path, error)) return Fail("screenshot failed: " + error);
    return json{{"ok", true}, {"file", path}};
}

// Shows the runtime's present state and runs no frames itself, so a caller that wants game time to
// pass must do that separately. Further words are ignored.
json Draw(Driver& d, std::string_view) {
    if (!d.presenter) return Fail("draw needs a renderer; this run is headless (use --offscreen or a window)");
    d.presenter->Show(d.GetRuntime());
    return json{{"ok", true}};
}

}  // namespace

void AddSceneCommands(DriverCommands& table) {
    table.Add("scene", {"scene", "scene load NAME|INDEX"}, Scene);
    table.Add("screenshot", {"screenshot FILE"}, Screenshot);
    table.Add("draw", {"draw"}, Draw);
}

}  // namespace vestara
