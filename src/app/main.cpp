// The game's entry point: reads the command line, composes the run and hands it to a main loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/Prefabs.h"
#include "engine/core/Log.h"
#include "io/Files.h"
#include "services/AnalyticsLog.h"

#ifdef VESTARA_HAS_FRONT
#include <memory>
#include <optional>

#include "app/Presenter.h"
#include "front/FrontEnd.h"
#include "io/Assets.h"

namespace {

// The desktop front end seen through the application's presenter seam. Driven offscreen, no frame
// is seen but the screenshots, which draw the current state themselves: the frames in between are
// not drawn.
class FrontPresenter : public vestara::Presenter {
public:
    FrontPresenter(vestara::FrontEnd& front, bool drawFrames) : front_(front), drawFrames_(drawFrames) {}
    bool PumpEvents(vestara::Runtime& runtime) override { return front_.PumpEvents(runtime); }
    void Draw(vestara::Runtime& runtime) override {
        if (drawFrames_) front_.Draw(runtime);
    }
    void Show(vestara::Runtime& runtime) override { front_.Draw(runtime); }
    bool Screenshot(const std::string& path, std::string& error) override { return front_.Screenshot(path, error); }
    std::optional<vestara::Image> Capture() override { return front_.Capture(); }
    bool SetClipboard(const std::string& text) override { return front_.SetClipboard(text); }

private:
    vestara::FrontEnd& front_;
    bool drawFrames_;
};

}  // namespace
#endif

namespace vestara {

// A temporary folder (empty path when it could not be made), removed with everything in it.
struct TempLookDir {
    std::filesystem::path path;
    TempLookDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vestara-look-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempLookDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace vestara

using vestara::App;
using vestara::CommandLine;

int main(int argc, char** argv) {
    CommandLine::Result parsed = CommandLine::Parse(argc, argv);
    switch (parsed.action) {
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            std::cout << parsed.message << std::flush;
            return 0;
        case CommandLine::Action::Error:
            std::cerr << parsed.message << '\n';
            return parsed.ExitCode();
        case CommandLine::Action::Run:
            break;
    }
    vestara::Options options = parsed.options;
    if (options.analyticsDump) {
        // Reads the log of the data folder as it is; nothing else of the game starts.
        auto dataDir = vestara::Files::DefaultDataDir(std::filesystem::path(options.dataDir));
        std::string error;
        if (!vestara::AnalyticsLog::Dump(App::AnalyticsLogPath(dataDir).string(), std::cout, error)) {
            std::cerr << "vestara: " << error << '\n';
            return 1;
        }
        // Then the attribution records (kind "attribution"), when there are any.
        auto attribution = App::AttributionLogPath(dataDir);
        if (std::filesystem::exists(attribution) && !vestara::AnalyticsLog::Dump(attribution.string(), std::cout, error)) {
            std::cerr << "vestara: " << error << '\n';
            return 1;
        }
        return 0;
    }
#ifdef VESTARA_HAS_FRONT
    // Declared before the run so that they outlive it (its runtime plays sound through the front end).
    std::unique_ptr<vestara::FrontEnd> front;
    std::optional<FrontPresenter> presenter;
    if (!options.headless && !options.offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // Without a display the window would open nowhere; say how to run instead.
        std::cerr << "vestara: no display for a window; run 'vestara --offscreen' (screenshots) or "
                     "'vestara --headless' (add --drive for automation)\n";
        return 2;
    }
#else
    if (!options.headless) {
        // No front end is built into this binary.
        std::cerr << "vestara: the window is not available in this build; run without one with "
                     "'vestara --headless' (add --drive for automation)\n";
        return 2;
    }
#endif

    // A look runs in a fresh data folder of its own, removed afterwards.
    std::optional<vestara::TempLookDir> lookDir;
    if (options.lookTask) {
        lookDir.emplace();
        if (lookDir->path.empty()) {
            std::cerr << "vestara: --look: cannot make a temporary data folder\n";
            return 1;
        }
        options.dataDir = lookDir->path.string();
    }
    // The end of a run: every saved value is already committed (the stores write through), so what
    // is left is memory, GL, window and audio state that the system takes back with the process;
    // tearing it down would only make the exit slower. The look's folder is removed first.
    auto end = [&lookDir](int status) {
        lookDir.reset();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(status);
        return status;
    };
    App app(options);
    std::string error;
#ifdef VESTARA_HAS_FRONT
    if (!options.headless) {
        vestara::FrontOptions frontOptions;
        frontOptions.offscreen = options.offscreen;
        frontOptions.driven = options.drive;
        // Automation and looks stay silent and keep the recorded sounds.
        frontOptions.audio = !options.drive && !options.lookTask;
        if (options.windowWidth) frontOptions.width = *options.windowWidth;
        if (options.windowHeight) frontOptions.height = *options.windowHeight;
        frontOptions.safeTop = options.safeAreaTop.value_or(0);
        frontOptions.safeBottom = options.safeAreaBottom.value_or(0);
        frontOptions.fontFolders = {App::ContentRoot(options) / "fonts"};
        // The window and its GL context take about as long to open as the game takes to start,
        // and neither needs the other: the game starts on a thread of its own meanwhile (it
        // touches neither SDL nor GL), and this thread runs it from then on.
        vestara::Log::SetLevel(options.logLevel);
        bool started = false;
        std::string startError;
        std::thread starting([&] {
            started = app.Start(startError);
            // The screens to come are read while the window is still opening.
            if (started) app.GetPrefabs().Preload();
        });
        front = vestara::FrontEnd::Open(frontOptions, error);
        starting.join();
        if (!started) {
            std::cerr << "vestara: " << startError << '\n';
            return 1;
        }
        if (!front) {
            std::cerr << "vestara: " << error << '\n';
            return 1;
        }
        front->Attach(app.GetRuntime());
        presenter.emplace(*front, !(options.offscreen && options.drive));
        app.SetPresenter(&*presenter);
        if (options.lookTask) return end(app.RunLook(std::cerr));
        if (!options.drive && !options.autoplay) return end(app.RunPresented(*presenter));
    }
#endif
    if (options.headless && !app.Start(error)) {
        std::cerr << "vestara: " << error << '\n';
        return 1;
    }
    if (options.autoplay) return app.RunAutoplay();
    if (options.drive) {
        // A reader that goes away ends the run instead of killing it mid-write.
        std::signal(SIGPIPE, SIG_IGN);
        return end(app.RunDriver(std::cin, std::cout));
    }
    return end(app.RunHeadless());
}
