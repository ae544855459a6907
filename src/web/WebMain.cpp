// The game in a browser: the same run as the desktop's (App, FrontEnd on WebGL 1, SDL_mixer),
// driven by the browser's frame callback instead of a blocking loop. The page passes the command
// line (Module.arguments); the data folder is /data, kept in IndexedDB (src/web/storage.js loads
// it before main and saves it after every commit and when the page is hidden); the content pack is
// preloaded at /content. The page reaches the game through a few exported functions: the driver
// (one command line in, its JSON answer out, as with --drive), the back key, the window's size
// and the safe area.
#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Driver.h"
#include "app/Presenter.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "front/FrontEnd.h"
#include "io/Assets.h"
#include "io/CommitPoints.h"

namespace {

using namespace vestara;

constexpr const char* kTag = "web";
constexpr double kMaxFrame = 0.1;  // a hidden tab's pause is not a leap in game time

class WebPresenter : public Presenter {
public:
    explicit WebPresenter(FrontEnd& front) : front_(front) {}
    bool PumpEvents(Runtime& runtime) override { return front_.PumpEvents(runtime); }
    void Draw(Runtime& runtime) override { front_.Draw(runtime); }
    bool Screenshot(const std::string& path, std::string& error) override { return front_.Screenshot(path, error); }

private:
    FrontEnd& front_;
};

struct WebGame {
    Options options;
    std::unique_ptr<FrontEnd> front;
    std::unique_ptr<App> app;
    std::optional<WebPresenter> presenter;
    std::unique_ptr<Driver> driver;
    double lastFrame = 0;
    bool dirty = false;  // a commit since the data folder was last saved
    std::string answer;
};

WebGame* gGame = nullptr;

void MarkDirty() {
    if (gGame) gGame->dirty = true;
}

// Saves the changed files of the data folder to IndexedDB when something was committed, in the
// same task as the commit (storage.js).
void SaveIfDirty() {
    if (!gGame || !gGame->dirty) return;
    gGame->dirty = false;
    EM_ASM({ if (Module.vestaraSave) Module.vestaraSave(); });
}

void Fail(const std::string& message) {
    Log::Error(kTag, message);
    EM_ASM({ if (Module.vestaraFatal) Module.vestaraFatal(UTF8ToString($0)); }, message.c_str());
}

void Frame() {
    WebGame& g = *gGame;
    double now = emscripten_get_now() / 1000.0;
    double dt = std::clamp(now - g.lastFrame, 0.0, kMaxFrame);
    g.lastFrame = now;
    // Input always reaches the game; a driven page leaves the frames to the driver.
    if (!g.presenter->PumpEvents(g.app->GetRuntime())) return;
    if (!g.options.drive) g.app->GetRuntime().Tick(dt);
    SaveIfDirty();
}

// Logs go to the browser's console at their level (errors as errors).
void LogToConsole(LogLevel level, std::string_view tag, std::string_view message) {
    std::string line = std::string(tag) + ": " + std::string(message);
    EM_ASM({
        var text = UTF8ToString($1);
        if ($0 >= 3) console.error(text); else if ($0 == 2) console.warn(text); else console.log(text);
    }, level == LogLevel::Error ? 3 : level == LogLevel::Warn ? 2 : 1, line.c_str());
}

}  // namespace

extern "C" {

// One driver command; the answer stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vestara_drive(const char* line) {
    if (!gGame || !gGame->driver) return "{\"ok\":false,\"error\":\"the game has not started\"}";
    gGame->answer = gGame->driver->Handle(line ? line : "");
    SaveIfDirty();
    return gGame->answer.c_str();
}

// The browser's back (history) as the back key.
EMSCRIPTEN_KEEPALIVE void vestara_back() {
    if (gGame && gGame->app) gGame->app->GetRuntime().GetInput().QueueBack();
}

// The page's size in CSS pixels; the canvas follows it at the device's pixel ratio.
EMSCRIPTEN_KEEPALIVE void vestara_resize(int width, int height) {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(window, std::max(1, width), std::max(1, height));
}

// The notch and home bar (CSS env(safe-area-inset-*)), in CSS pixels.
EMSCRIPTEN_KEEPALIVE void vestara_safe_area(int top, int bottom) {
    if (gGame && gGame->front && gGame->app) gGame->front->SetSafeArea(gGame->app->GetRuntime(), top, bottom);
}

// 1 once the first frame is on screen.
EMSCRIPTEN_KEEPALIVE int vestara_ready() { return gGame && gGame->driver ? 1 : 0; }

}  // extern "C"

int main(int argc, char** argv) {
    Log::SetSink(LogToConsole);
    CommandLine::Result parsed = CommandLine::Parse(argc, argv);
    if (parsed.action != CommandLine::Action::Run) {
        Fail(parsed.message);
        return 1;
    }
    gGame = new WebGame();
    WebGame& g = *gGame;
    g.options = parsed.options;
    if (g.options.dataDir.empty()) g.options.dataDir = "/data";
    if (g.options.content.empty()) g.options.content = "/content";
    CommitPoints::SetListener(MarkDirty);

    g.app = std::make_unique<App>(g.options);
    std::string error;
    if (!g.app->Start(error)) {
        Fail(error);
        return 1;
    }
    FrontOptions front;
    front.driven = g.options.drive;
    front.audio = !g.options.drive;
    front.width = g.options.windowWidth.value_or(EM_ASM_INT({ return window.innerWidth; }));
    front.height = g.options.windowHeight.value_or(EM_ASM_INT({ return window.innerHeight; }));
    front.safeTop = g.options.safeAreaTop.value_or(0);
    front.safeBottom = g.options.safeAreaBottom.value_or(0);
    front.fontFolders = {g.app->GetAssets().Root() / "fonts"};
    g.front = FrontEnd::Open(front, error);
    if (!g.front) {
        Fail("this browser cannot draw the game: " + error);
        return 1;
    }
    g.front->Attach(g.app->GetRuntime());
    g.presenter.emplace(*g.front);
    g.app->SetPresenter(&*g.presenter);
    g.driver = g.app->MakeDriver();
    g.lastFrame = emscripten_get_now() / 1000.0;
    Log::Info(kTag, "started", g.options.drive ? " (frames by the driver)" : "");
    EM_ASM({ if (Module.vestaraStarted) Module.vestaraStarted(); });
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
