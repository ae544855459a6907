// One run of the game: composes the log level, data folder (preferences, private files), content
// pack, build settings, HTTP client, audio, device and runtime, registers the scenes and loads
// the first. main() then hands it to a main loop: the headless loop, the driver, or a front end
// through a Presenter. Free of any windowing or graphics library.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/CommandLine.h"
#include "services/Services.h"

namespace vestara {

class AnalyticsLog;
class Assets;
class Device;
class Driver;
class Files;
class Http;
class LocalAdNetwork;
class LocalAdQuality;
class LocalAdRevenue;
class LocalAnalytics;
class LocalAttribution;
class LocalConsent;
struct LocalDeviceServices;
class LocalRemoteConfig;
class LocalSocial;
class Prefabs;
class Prefs;
class Presenter;
class RecordingAudio;
class ScreenCapture;
class Runtime;
class Settings;
class SpriteLibrary;

class App {
public:
    explicit App(Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Builds every piece and runs the first frame, which loads scene 0. False, with the reason, when the run cannot start
    // (no content pack, no preference store). It touches neither SDL nor GL, so it may run on a
    // thread of its own while the front end opens; the game's thread takes over once it returns.
    bool Start(std::string& error);

    // One frame of 1 / fps game time.
    void Frame();
    double FrameDt() const { return 1.0 / options_.fps; }

    // Main loops; each returns the process exit status.
    // Headless without the driver: frames at the frame rate in real time until the game quits
    // or the process is asked to stop (SIGINT, SIGTERM).
    int RunHeadless();
    // The driver on the given streams (stdin / stdout for the real game).
    int RunDriver(std::istream& in, std::ostream& out);
    // The bot (--autoplay) plays through the driver by its policy, writing its lines to --out or
    // standard output and its words to standard error; 3 when it got stuck.
    int RunAutoplay();
    // Ends the run's game (the runtime, then the services and stores) before another launch on
    // the same data folder; the App is not used again after it.
    void Stop();
    // A front end: events, frames of measured length and drawing until the window closes.
    int RunPresented(Presenter& presenter);
    // A designer's look (--look): through the driver, opens a match on the task with every
    // category of its topic's catalogue and every item open (whatever the task offers and the
    // level locks), puts the items on the player's model as taps on their cells would, and saves
    // the screen in preview to options.screenshot (its folder must exist). Needs a presenter.
    // Errors go to err; the exit status is returned.
    int RunLook(std::ostream& err);

    // The front end that draws this run (null headless). Drawing happens at the frame's draw step.
    void SetPresenter(Presenter* presenter);
    Presenter* GetPresenter() const { return presenter_; }

    // Appends analytics events since the last call to a JSON array (for the driver's "events").
    std::function<void(nlohmann::json& events)> drainEvents;

    const Options& GetOptions() const { return options_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    Runtime& GetRuntime() { return *runtime_; }
    Prefs& GetPrefs() { return *prefs_; }
    Files& GetFiles() { return *files_; }
    Http& GetHttp() { return *http_; }
    const Assets& GetAssets() const { return *assets_; }
    const Settings& GetSettings() const { return *settings_; }
    Device& GetDevice() { return *device_; }
    RecordingAudio& GetAudio() { return *audio_; }
    SpriteLibrary& GetSprites() { return *sprites_; }
    Prefabs& GetPrefabs() { return *prefabs_; }
    // The outside services of this run (local implementations), for the controllers that own them.
    Services& GetServices() { return services_; }

    // The content pack a run with these options reads (--content, or the one beside the binary).
    static std::filesystem::path ContentRoot(const Options& options);
    // The local analytics event log in a data folder.
    static std::filesystem::path AnalyticsLogPath(const std::filesystem::path& dataDir);
    // The local attribution log in a data folder.
    static std::filesystem::path AttributionLogPath(const std::filesystem::path& dataDir);
    // The driver on this run, given its presenter, analytics events, ad network and device services
    // (the driver's main loop, a look, the bot and its benchmark use it).
    std::unique_ptr<Driver> MakeDriver();
    // The local ad network of this run (null before Start).
    LocalAdNetwork* GetAdNetwork() { return adNetwork_.get(); }

private:
    void StartServices();
    void RegisterScenes();
    // For a look: the match's task offers every category of the topic's catalogue, and the
    // stored level is raised to the highest any category or item of it asks.
    void OpenWholeCatalogue();
    Options options_;
    uint64_t seed_ = 0;  // the run's seed, given or drawn
    std::filesystem::path dataDir_;
    Presenter* presenter_ = nullptr;
    // Declared so that the runtime (and every node in it) goes before what nodes may use.
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Http> http_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<RecordingAudio> audio_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<Prefabs> prefabs_;  // made after the runtime, destroyed after it (clips stay shared)
    // Made after the runtime, destroyed after it (nodes may still hold them while they go).
    std::unique_ptr<LocalRemoteConfig> remoteConfig_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<LocalConsent> consent_;
    std::unique_ptr<LocalSocial> social_;
    std::unique_ptr<AnalyticsLog> attributionLog_;
    std::unique_ptr<LocalAdNetwork> adNetwork_;
    std::unique_ptr<LocalAdQuality> adQuality_;
    std::unique_ptr<LocalAttribution> attribution_;
    std::unique_ptr<LocalAdRevenue> adRevenue_;
    std::unique_ptr<LocalDeviceServices> deviceServices_;
    std::unique_ptr<ScreenCapture> screenCapture_;  // the presenter's frame, when there is one
    Services services_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace vestara
