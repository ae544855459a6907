#include "app/App.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/DesktopDevice.h"
#include "app/Driver.h"
#include "app/bot/Bot.h"
#include "app/bot/BotScreens.h"
#include "app/GameScenes.h"
#include "app/Presenter.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/GameController.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/Assets.h"
#include "io/Files.h"
#include "io/Http.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/AnalyticsLog.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalAdQuality.h"
#include "services/LocalAnalytics.h"
#include "services/LocalAttribution.h"
#include "services/LocalConsent.h"
#include "services/LocalDeviceServices.h"
#include "services/LocalRemoteConfig.h"
#include "services/LocalSocial.h"

namespace vestara {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "app";
constexpr double kMaxPresentedFrame = 0.1;  // a stall (debugger, window drag) is not a leap in game time

std::atomic<bool> gStopRequested{false};
extern "C" void OnStopSignal(int) { gStopRequested = true; }

// The photo's picture: the presenter's frame read back; none headless.
class PresenterCapture : public ScreenCapture {
public:
    explicit PresenterCapture(const App& app) : app_(app) {}
    std::optional<Image> Capture() override {
        Presenter* presenter = app_.GetPresenter();
        return presenter ? presenter->Capture() : std::nullopt;
    }

private:
    const App& app_;
};

}  // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    // Nodes go first, while the pieces they use are still there.
    if (runtime_) runtime_->drawHook = nullptr;
    runtime_.reset();
}

void App::Stop() {
    if (runtime_) runtime_->drawHook = nullptr;
    runtime_.reset();
    drainEvents = nullptr;
    services_ = Services{};
    // The rest in the reverse of their making, as the destructor would.
    screenCapture_.reset();
    deviceServices_.reset();
    adRevenue_.reset();
    attribution_.reset();
    adQuality_.reset();
    adNetwork_.reset();
    attributionLog_.reset();
    social_.reset();
    consent_.reset();
    analytics_.reset();
    remoteConfig_.reset();
    prefabs_.reset();
    sprites_.reset();
    device_.reset();
    audio_.reset();
    settings_.reset();
    assets_.reset();
    http_.reset();
    files_.reset();
    prefs_.reset();
}

bool App::Start(std::string& error) {
    Log::SetLevel(options_.logLevel);
#if defined(__GLIBC__)
    // Blocks of a megabyte and more (decoded pictures, the GL's textures) are mapped on their own
    // and given back to the system when freed, instead of leaving holes in the heap that keep the
    // resident size at its highest after every scene.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    if (options_.headless && !options_.drive) {
        // A plain headless run stops on SIGINT / SIGTERM; the handlers go in before anything starts,
        // so a stop asked for while the game is still starting is not lost.
        gStopRequested = false;
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
    }

    // Content pack and build settings.
    fs::path contentRoot = ContentRoot(options_);
    assets_ = std::make_unique<Assets>(contentRoot);
    if (!assets_->Valid()) {
        error = "no content pack at " + contentRoot.string() + " (a folder with settings.json; use --content DIR)";
        return false;
    }
    auto settingsText = assets_->ReadFile("settings.json");
    settings_ = std::make_unique<Settings>(Settings::FromJsonText(settingsText ? *settingsText : std::string()));
    if (!options_.server.empty()) settings_->ApplyServerOverride(options_.server);

    // Data folder: preferences and private files.
    dataDir_ = Files::DefaultDataDir(options_.dataDir.empty() ? fs::path() : fs::path(options_.dataDir));
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) {
        error = "cannot create the data folder " + dataDir_.string() + ": " + ec.message();
        return false;
    }
    Files::RemoveStaleTemporaries(dataDir_);
    prefs_ = Prefs::Open((dataDir_ / "prefs.db").string());
    if (!prefs_) {
        error = "cannot open the preference store in " + dataDir_.string();
        return false;
    }
    files_ = std::make_unique<Files>(dataDir_ / "files", dataDir_ / "cache");
    http_ = std::make_unique<Http>();

    // Clocks and seed: given, or read once from the system.
    RuntimeConfig config;
    if (options_.time) {
        config.deviceUtc = static_cast<double>(*options_.time);
    } else {
        config.deviceUtc = Clock::FromSystem().DeviceUtcSeconds();
    }
    config.utcOffset =
        options_.tzOffset ? *options_.tzOffset : SystemUtcOffset(static_cast<int64_t>(config.deviceUtc));
    config.seed = options_.seed ? *options_.seed : static_cast<uint64_t>(config.deviceUtc * 1000.0);
    // Without a given seed the per-install ids come from the system's entropy, not the clock.
    config.seedChosen = options_.seed.has_value();
    seed_ = config.seed;
    Log::Info(kTag, "seed ", config.seed, config.seedChosen ? " (given)" : " (from the clock)", ", device clock ", static_cast<int64_t>(config.deviceUtc), ", offset ",
              config.utcOffset, " s; data in ", dataDir_.string());

    runtime_ = std::make_unique<Runtime>(config);
    audio_ = std::make_unique<RecordingAudio>();
    // Only a window the player sits at opens the browser; automation and offscreen runs record.
    device_ = std::make_unique<DesktopDevice>(!options_.headless && !options_.offscreen && !options_.drive);
    device_->targetFrameRate = options_.fps;
    if (settings_->Has("app_version")) device_->appVersion = settings_->Get("app_version");
    if (settings_->Has("app_identifier")) device_->appIdentifier = settings_->Get("app_identifier");
    if (settings_->Has("display_name")) device_->displayName = settings_->Get("display_name");
    runtime_->SetAudio(audio_.get());
    runtime_->SetDevice(device_.get());
    runtime_->prefs = prefs_.get();
    runtime_->files = files_.get();
    runtime_->http = http_.get();
    runtime_->assets = assets_.get();
    runtime_->settings = settings_.get();
    runtime_->AddPoller([http = http_.get()] { http->Poll(); });
    sprites_ = std::make_unique<SpriteLibrary>(assets_.get());
    runtime_->sprites = sprites_.get();
    prefabs_ = std::make_unique<Prefabs>(*runtime_, assets_.get(), sprites_.get());
    StartServices();

    RegisterScenes();
    if (!runtime_->GetScenes().Load(0)) {
        error = "no first scene to load";
        return false;
    }
    // The first frame switches to scene 0, so the game is on screen when Start returns.
    Frame();
    return true;
}

fs::path App::ContentRoot(const Options& options) {
    return options.content.empty() ? Assets::DefaultRoot() : fs::path(options.content);
}

fs::path App::AnalyticsLogPath(const fs::path& dataDir) { return dataDir / "analytics.db"; }

fs::path App::AttributionLogPath(const fs::path& dataDir) { return dataDir / "attribution.db"; }

void App::StartServices() {
    remoteConfig_ = std::make_unique<LocalRemoteConfig>(*runtime_, http_.get(), settings_->Get("remote_config_url"),
                                                        dataDir_ / "remote_config.json");
    LocalAnalyticsOptions analyticsOptions;
    analyticsOptions.logPath = AnalyticsLogPath(dataDir_).string();
    analyticsOptions.collectUrl = settings_->Get("analytics_url");
    analytics_ = std::make_unique<LocalAnalytics>(*runtime_, http_.get(), analyticsOptions);
    consent_ = std::make_unique<LocalConsent>(*runtime_, prefs_.get(), prefabs_.get(), analytics_.get());
    social_ = std::make_unique<LocalSocial>(*runtime_);
    attributionLog_ = AnalyticsLog::Open(AttributionLogPath(dataDir_).string());
    analytics_->AttachLog(attributionLog_.get());
    adNetwork_ = std::make_unique<LocalAdNetwork>(*runtime_, prefabs_.get(), LocalAdNetworkOptions::FromSettings(*settings_));
    adQuality_ = std::make_unique<LocalAdQuality>(*runtime_);
    attribution_ = std::make_unique<LocalAttribution>(*runtime_, attributionLog_.get(), prefs_.get());
    adRevenue_ = std::make_unique<LocalAdRevenue>(*runtime_, attributionLog_.get());
    deviceServices_ = std::make_unique<LocalDeviceServices>(*runtime_, files_.get());
    services_ = {remoteConfig_.get(), analytics_.get(), consent_.get(), social_.get(),
                 adNetwork_.get(),    adQuality_.get(), attribution_.get(), adRevenue_.get()};
    services_.gallery = &deviceServices_->gallery;
    services_.share = &deviceServices_->share;
    services_.webView = &deviceServices_->webView;
    services_.notifications = &deviceServices_->notifications;
    services_.supportDesk = &deviceServices_->supportDesk;
    services_.nativeBridge = &deviceServices_->nativeBridge;
    // With a renderer (a window or offscreen) a photo is a real picture and lands in the user's
    // pictures folder; headless there is no picture, and the data folder keeps what is saved.
    screenCapture_ = std::make_unique<PresenterCapture>(*this);
    services_.screenCapture = screenCapture_.get();
    if (!options_.headless) {
        const fs::path pictures = LocalGallery::PicturesFolder();
        if (pictures.empty()) {
            Log::Warn(kTag, "no pictures folder (no home folder); photos stay in the data folder");
        } else {
            deviceServices_->gallery.albumRoot = pictures;
            deviceServices_->share.copyFolder = pictures / "Vestara";
        }
        deviceServices_->share.setClipboard = [this](const std::string& text) {
            return presenter_ && presenter_->SetClipboard(text);
        };
    }
    deviceServices_->webView.openInBrowser = true;
    // Support requests go to the collector too, when the player's consent allows uploads.
    deviceServices_->supportDesk.http = http_.get();
    deviceServices_->supportDesk.collectUrl = settings_->Get("analytics_url");
    deviceServices_->supportDesk.uploadAllowed = [consent = consent_.get()] {
        return consent && consent->Decision() == ConsentDecision::Accepted;
    };
    drainEvents = [analytics = analytics_.get()](nlohmann::json& events) { analytics->DrainSinceLast(events); };
}

void App::RegisterScenes() { RegisterGameScenes(*this); }

void App::Frame() { runtime_->Tick(FrameDt()); }

void App::SetPresenter(Presenter* presenter) {
    presenter_ = presenter;
    if (!runtime_) return;
    if (presenter) {
        runtime_->drawHook = [this] { presenter_->Draw(*runtime_); };
    } else {
        runtime_->drawHook = nullptr;
    }
}

int App::RunHeadless() {
    auto previousInt = std::signal(SIGINT, OnStopSignal);
    auto previousTerm = std::signal(SIGTERM, OnStopSignal);
    if (previousInt == OnStopSignal) previousInt = SIG_DFL;
    if (previousTerm == OnStopSignal) previousTerm = SIG_DFL;
    using steady = std::chrono::steady_clock;
    auto frame = std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(FrameDt()));
    auto next = steady::now();
    while (!gStopRequested && !device_->quitRequested) {
        Frame();
        next += frame;
        auto now = steady::now();
        if (next < now - frame * 10) next = now;  // far behind: drop the backlog rather than race
        std::this_thread::sleep_until(next);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    Log::Info(kTag, gStopRequested ? "stopped" : "the game quit");
    return 0;
}

std::unique_ptr<Driver> App::MakeDriver() {
    auto driver = std::make_unique<Driver>(*runtime_, FrameDt());
    driver->presenter = presenter_;
    driver->adNetwork = adNetwork_.get();
    driver->deviceServices = deviceServices_.get();
    driver->drainEvents = [this](nlohmann::json& events) {
        if (drainEvents) drainEvents(events);
    };
    return driver;
}

int App::RunDriver(std::istream& in, std::ostream& out) { return MakeDriver()->Run(in, out); }

int App::RunAutoplay() {
    std::unique_ptr<Driver> driver = MakeDriver();
    BotOptions bot;
    bot.policy = options_.policy;
    bot.days = options_.autoplayDays.value_or(0);
    bot.matches = bot.days > 0 ? 0 : options_.autoplayMatches.value_or(1);
    bot.matchesPerDay = options_.autoplayPerDay;
    bot.seed = seed_;
    bot.stuckDir = dataDir_.string();
    bot.backendTime = !options_.server.empty();
    bot.stopRequested = [] { return gStopRequested.load(); };
    std::ofstream file;
    if (!options_.out.empty()) {
        file.open(options_.out, std::ios::binary | std::ios::trunc);
        if (!file) {
            Log::Error(kTag, "cannot write the bot's lines to ", options_.out);
            return 1;
        }
    }
    // Days against a backend are launches of the game, one a day, when nothing draws it.
    bot.relaunchDaily = bot.days > 1 && !presenter_;
    Bot player(*driver, bot, options_.out.empty() ? std::cout : file, std::cerr);
    AddGameScreens(player);
    int status = player.Run();
    std::unique_ptr<App> launch;
    std::unique_ptr<Driver> launchDriver;
    while (status == Bot::kNextLaunch) {
        // This launch ends (its saved data is all committed) and the next one starts on the same
        // data folder a day later, with a seed of its own.
        launchDriver.reset();
        launch.reset();
        driver.reset();
        Stop();
        Options next = options_;
        next.time = player.LaunchUtc();
        next.seed = seed_ + static_cast<uint64_t>(player.Day());
        next.dataDir = dataDir_.string();
        launch = std::make_unique<App>(next);
        std::string error;
        if (!launch->Start(error)) {
            Log::Error(kTag, "the game could not start again for day ", player.Day(), ": ", error);
            return Bot::kExitFailed;
        }
        launchDriver = launch->MakeDriver();
        player.Attach(*launchDriver);
        status = player.Run();
    }
    return status;
}

int App::RunLook(std::ostream& err) {
    std::unique_ptr<Driver> made = MakeDriver();
    Driver& driver = *made;
    // Only the last frame is seen: the frames before it run without drawing (the game's state does
    // not depend on what is drawn) and the drawing comes back for the picture.
    std::function<void()> drawHook = std::move(runtime_->drawHook);
    runtime_->drawHook = nullptr;
    // A fresh data folder: the consent form comes first; the tutorial's short lists are skipped.
    auto run = [&](const std::string& line, nlohmann::json& answer) {
        answer = nlohmann::json::parse(driver.Handle(line), nullptr, false);
        if (!answer.is_discarded() && answer.value("ok", false)) return true;
        std::string why = answer.is_object() ? answer.value("error", std::string("no answer")) : "no answer";
        err << "vestara: --look: '" << line << "' failed: " << why << '\n';
        return false;
    };
    // The picture is written at the end: a folder that is not there fails before any work.
    const fs::path shotFolder = fs::path(options_.screenshot).parent_path();
    if (std::error_code ec; !shotFolder.empty() && !fs::is_directory(shotFolder, ec)) {
        err << "vestara: --look: there is no folder " << shotFolder.string() << " for " << options_.screenshot << '\n';
        return 1;
    }
    std::vector<std::string> script = {"pref set IS_TUT_DONE int 1", "until consentAccept 30", "tap consentAccept",
                                       "until MainMenu/home 30", "match " + std::to_string(*options_.lookTask)};
    // The look's items count as owned in its own data folder, so an item that costs something
    // stays on when the next category is chosen (tried-on items come off).
    PlayerPrefsX::SetIntArray(*prefs_, GameController::kItemBoughtKey, options_.lookItems);
    nlohmann::json answer;
    for (const std::string& line : script)
        if (!run(line, answer)) return 1;
    // A designer may try any item of the topic: the match is built again with every category of
    // its catalogue given a button (the task may offer fewer) and a level that opens every
    // category and item.
    OpenWholeCatalogue();
    for (const std::string& line : {std::string("scene load GamePlay"), std::string("step 3")})
        if (!run(line, answer)) return 1;
    // The task popup opens over the screen in a normal match.
    if (run("node popupTask", answer) && answer.value("shown", false) && run("find **/popupTask/**/btnClose", answer) &&
        answer.contains("paths") && !answer["paths"].empty() && !run("tap " + answer["paths"][0].get<std::string>(), answer))
        return 1;
    script.clear();
    script.push_back("step 1");
    for (int32_t item : options_.lookItems) {
        script.push_back("wear " + std::to_string(item));
        script.push_back("step 0.6");
    }
    for (const std::string& line : script)
        if (!run(line, answer)) return 1;
    // Make-up is worn in the face view: back to the whole model.
    if (run("node makeupTab", answer) && answer.value("shown", false) && !(run("back", answer) && run("step 1", answer)))
        return 1;
    // Preview hides the lists and the dressing sparkle has faded by the end of the wait; the
    // picture is of the look alone, so the screen's buttons and bars go too.
    for (const std::string& line : {std::string("tap btnPreview"), std::string("step 1.5")})
        if (!run(line, answer)) return 1;
    if (Node* screen = runtime_->FindPath("GamePlay/gameplay/rayCast")) screen->SetActive(false);
    // One more frame lays the screen out without them, undrawn too: the screenshot draws it.
    if (!run("frames 1", answer)) return 1;
    runtime_->drawHook = std::move(drawHook);
    if (!run("screenshot " + options_.screenshot, answer)) return 1;
    return 0;
}

void App::OpenWholeCatalogue() {
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) return;
    int32_t level = prefs_->GetInt(PrefKeys::kCurLevel, 0);
    std::vector<int32_t>& filter = loader->task.filter_types;
    for (const ItemType& type : loader->itemData.types) {
        if (std::find(filter.begin(), filter.end(), type.type) == filter.end()) filter.push_back(type.type);
        for (const Item& item : type.items) level = std::max(level, item.level_unlock);
    }
    if (const FirebaseController* remote = FirebaseController::instance)
        for (const auto& [id, row] : remote->groupTypeLevelData) level = std::max(level, row.level);
    prefs_->SetInt(PrefKeys::kCurLevel, level);
}

int App::RunPresented(Presenter& presenter) {
    SetPresenter(&presenter);
    using steady = std::chrono::steady_clock;
    auto last = steady::now();
    while (!device_->quitRequested) {
        if (!presenter.PumpEvents(*runtime_)) break;
        auto now = steady::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > kMaxPresentedFrame) dt = kMaxPresentedFrame;
        runtime_->Tick(dt);
        // Pace to the frame rate the game asks for.
        int fps = device_->targetFrameRate > 0 ? device_->targetFrameRate : 60;
        auto target = now + std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(target);
    }
    SetPresenter(nullptr);
    return 0;
}

}  // namespace vestara
