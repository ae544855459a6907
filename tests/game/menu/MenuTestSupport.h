// The real home screen for the menu tests: the shipped content pack, a boot scene making the
// objects that live for the run (remote values, content loader, analytics, server time, sound and
// the loading transition), and the main menu and match scenes built by the game's own scene
// builders, headless on an in-memory preference store. A test may add to the home screen right
// after it is built (before anything on it starts) or replace the match scene's builder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/SpriteLibrary.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/Transistion.h"
#include "game/menu/UIMenuController.h"
#include "game/online/WorldTime.h"
#include "game/shell/GameManager.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/ShellScenes.h"
#include "io/Assets.h"
#include "io/Files.h"
#include "io/Http.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "support/TempDir.h"

namespace vestara::testing {

class MenuWorld {
public:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr const char* kStoreUrl = "https://store.example.com/details?id={id}";
    // 2023-11-14 22:13:20 UTC.
    static constexpr int64_t kDeviceUtc = 1700000000;

    MenuWorld()
        : assets(VESTARA_CONTENT),
          files(dir.Path() / "files", dir.Path() / "cache"),
          settings(Settings::FromJsonText(std::string(R"({"store_url": ")") + kStoreUrl + "\"}")),
          runtime(RuntimeConfig{1, double(kDeviceUtc), 0}),
          sprites(&assets),
          prefabs(runtime, &assets, &sprites) {
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.files = &files;
        runtime.http = &http;
        runtime.sprites = &sprites;
        runtime.AddPoller([this] { http.Poll(); });
        context.settings = &settings;
        context.prefabs = &prefabs;
        context.sprites = &sprites;
        Scenes& scenes = runtime.GetScenes();
        scenes.Register(0, ShellScenes::kBoot, [this](Node& root) {
            auto keep = [this, &root](const char* name) {
                Node* node = root.CreateChild(name);
                runtime.KeepAlive(node);
                return node;
            };
            remote = keep("FirebaseController")->Add<FirebaseController>(Services{}, settings);
            loader = keep("LoadDataController")->Add<LoadDataController>();
            keep("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
            worldTime = keep("WorldTime")->Add<WorldTime>();
            keep("SoundController")->Add<SoundController>();
            transition = Transistion::Create(root, prefabs);
        });
        scenes.Register(1, ShellScenes::kMainMenu, [this](Node& root) {
            ShellScenes::BuildMainMenu(root, context);
            if (onMenuBuilt) onMenuBuilt(root);
        });
        scenes.Register(2, ShellScenes::kGamePlay, [this](Node& root) {
            if (gamePlay)
                gamePlay(root);
            else
                ShellScenes::BuildGamePlay(root, context);
        });
    }

    // Boots until the content is loaded (the menu is not opened).
    void Boot() {
        ASSERT_TRUE(assets.Valid()) << VESTARA_CONTENT;
        runtime.GetScenes().Load(0);
        for (int i = 0; i < 600 && !(loader && loader->isDataLoaded); ++i) runtime.Tick(kFrame);
        ASSERT_TRUE(loader && loader->isDataLoaded);
        ASSERT_NE(transition, nullptr);
    }
    // Boots (once) and opens the main menu; its parts have started when this returns.
    void OpenMenu() {
        if (!loader) Boot();
        runtime.GetScenes().Load(ShellScenes::kMainMenu);
        Run(3 * kFrame);
        menu = MainMenuController::instance;
        ui = UIMenuController::instance;
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    // The server time, as if a fetch had just answered it (nullopt: the fetch failed).
    void ServerTime(std::optional<int64_t> unix) { worldTime->AnswerAsFetched(unix, "test"); }
    void TutorialDone() {
        PlayerPrefsX::SetBool(*prefs, PrefKeys::kIsTutDone, true);
        prefs->SetInt(PrefKeys::kFirstTimePlayGame, 1);
    }
    // The match the opponent search would choose: task taskId of the shipped list.
    void ChooseTask(int32_t taskId) {
        auto task = std::find_if(loader->taskData.tasks.begin(), loader->taskData.tasks.end(),
                                 [&](const TaskGame& t) { return t.id == taskId; });
        ASSERT_NE(task, loader->taskData.tasks.end()) << "no task " << taskId;
        loader->task = *task;
        bool ready = false;
        loader->SetTopicByTask([&](bool ok) { ready = ok; });
        for (int i = 0; i < 600 && !ready; ++i) runtime.Tick(kFrame);
        ASSERT_TRUE(ready);
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) runtime.Tick(kFrame);
    }
    // Runs until pred holds, for at most seconds; false on time-out.
    bool RunUntil(const std::function<bool()>& pred, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (pred()) return true;
            runtime.Tick(kFrame);
        }
        return pred();
    }
    const std::string& Scene() { return runtime.GetScenes().ActiveName(); }
    Node* Home() const { return runtime.FindPath("MainMenu/home"); }
    Node* Find(const std::string& pathBelowHome) const { return runtime.FindPath("MainMenu/home/" + pathBelowHome); }
    static bool Shown(const Node* node) { return node && node->ActiveInHierarchy(); }
    // Switched on (inside an entry that may itself be hidden until its feature arrives).
    static bool On(const Node* node) { return node && node->ActiveSelf(); }

    static void Click(Node* node) {
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->Get<Button>(), nullptr) << node->Path();
        node->Get<Button>()->Click();
    }
    void Back() {
        runtime.GetInput().QueueBack();
        runtime.Tick(kFrame);
    }

    std::vector<FakeAnalytics::Event> Events(const std::string& name) const {
        std::vector<FakeAnalytics::Event> out;
        for (const auto& e : analytics.events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    static std::string Param(const FakeAnalytics::Event& e, const std::string& name) { return FakeAnalytics::ParamText(&e, name); }
    static std::optional<int64_t> IntParam(const FakeAnalytics::Event& e, const std::string& name) {
        for (const auto& p : e.params)
            if (p.name == name)
                if (auto* v = std::get_if<int64_t>(&p.value)) return *v;
        return std::nullopt;
    }

    RecordingAudio& Audio() { return dynamic_cast<RecordingAudio&>(runtime.GetAudio()); }
    size_t Played(const std::string& clip) {
        auto& p = Audio().played;
        return static_cast<size_t>(std::count_if(p.begin(), p.end(), [&](auto& e) { return e.clip == clip; }));
    }
    Device& GetDevice() { return runtime.GetDevice(); }

    TempDir dir;
    Assets assets;
    Files files;
    Settings settings;
    Http http;
    FakeAnalytics analytics;
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
    SpriteLibrary sprites;
    Prefabs prefabs;
    ShellContext context;
    std::function<void(Node& root)> onMenuBuilt;
    std::function<void(Node& root)> gamePlay;
    FirebaseController* remote = nullptr;
    LoadDataController* loader = nullptr;
    WorldTime* worldTime = nullptr;
    Transistion* transition = nullptr;
    MainMenuController* menu = nullptr;
    UIMenuController* ui = nullptr;
};

}  // namespace vestara::testing
