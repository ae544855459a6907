// The real dress-up screen for the screen tests: the shipped content pack (tasks, categories,
// icons, sprites, prefabs, built-in remote values), the content loader and remote values made by a
// boot scene, a player profile, and the "GamePlay" scene built by the game's own scene builder on
// a chosen task, headless on an in-memory preference store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/SpriteLibrary.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/GamePlayScene.h"
#include "game/match/ItemController.h"
#include "game/match/TypeController.h"
#include "game/match/TypeMakeupController.h"
#include "game/match/UIController.h"
#include "game/shell/GameManager.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/Assets.h"
#include "io/Files.h"
#include "io/Http.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "services/ServiceTestSupport.h"
#include "support/TempDir.h"

namespace vestara::testing {

class ScreenWorld {
public:
    static constexpr double kFrame = 1.0 / 60;

    ScreenWorld()
        : assets(VESTARA_CONTENT),
          files(dir.Path() / "files", dir.Path() / "cache"),
          settings(Settings::FromJsonText("{}")),
          runtime(RuntimeConfig{}),
          sprites(&assets),
          prefabs(runtime, &assets, &sprites) {
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.files = &files;
        runtime.http = &http;
        runtime.sprites = &sprites;
        runtime.AddPoller([this] { http.Poll(); });
        Scenes& scenes = runtime.GetScenes();
        scenes.Register(0, "Boot", [this](Node& root) {
            Node* remoteNode = root.CreateChild("FirebaseController");
            runtime.KeepAlive(remoteNode);
            remote = remoteNode->Add<FirebaseController>(Services{}, settings);
            Node* loaderNode = root.CreateChild("LoadDataController");
            runtime.KeepAlive(loaderNode);
            loader = loaderNode->Add<LoadDataController>();
            Node* analyticsNode = root.CreateChild("LogTrackingEvent");
            runtime.KeepAlive(analyticsNode);
            analyticsNode->Add<LogTrackingEvent>(&analytics);
            Node* profileNode = root.CreateChild("GameManager");
            runtime.KeepAlive(profileNode);
            profile = profileNode->Add<GameManager>();
        });
        scenes.Register(1, "MainMenu", [](Node&) {});
        scenes.Register(2, "GamePlay", [this](Node& root) { built = GamePlayScene::Build(root, prefabs); });
    }

    void TutorialDone(bool done) { PlayerPrefsX::SetBool(*prefs, PrefKeys::kIsTutDone, done); }
    void Trophies(int32_t n) { prefs->SetInt(PrefKeys::kCurLevel, n); }

    // Boots, then opens the match on task; beforeScene runs once the content is loaded (to change
    // the task or remote values), right before the scene is built.
    void Open(int32_t taskId, const std::function<void()>& beforeScene = {}) {
        ASSERT_TRUE(assets.Valid()) << VESTARA_CONTENT;
        runtime.GetScenes().Load(0);
        for (int i = 0; i < 600 && !(loader && loader->isDataLoaded); ++i) runtime.Tick(kFrame);
        ASSERT_TRUE(loader && loader->isDataLoaded);
        auto task = std::find_if(loader->taskData.tasks.begin(), loader->taskData.tasks.end(),
                                 [&](const TaskGame& t) { return t.id == taskId; });
        ASSERT_NE(task, loader->taskData.tasks.end()) << "no task " << taskId << " in the pack";
        loader->gameMode = GameMode::Normal;
        loader->task = *task;
        bool ready = false;
        loader->SetTopicByTask([&](bool ok) { ready = ok; });
        for (int i = 0; i < 600 && !ready; ++i) runtime.Tick(kFrame);
        ASSERT_TRUE(ready);
        if (beforeScene) beforeScene();
        runtime.GetScenes().Load("GamePlay");
        runtime.Tick(kFrame);
        ASSERT_TRUE(built);
        ui = UIController::instance;
        ASSERT_NE(ui, nullptr);
        Run(0.1);
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) runtime.Tick(kFrame);
    }

    // The analytics events of that name, in order.
    std::vector<FakeAnalytics::Event> Events(const std::string& name) const {
        std::vector<FakeAnalytics::Event> out;
        for (const auto& e : analytics.events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    static std::string Param(const FakeAnalytics::Event& e, const std::string& name) { return FakeAnalytics::ParamText(&e, name); }

    // Closes the task popup the intro opens over the screen (taps made through the input system
    // would land on it).
    void CloseTaskPopup() {
        if (!ui->popupTask->ActiveSelf()) return;
        Tap(ui->popupTask->FindDeep("btnClose"));
        Run(1);
    }

    RecordingAudio& Audio() { return dynamic_cast<RecordingAudio&>(runtime.GetAudio()); }
    size_t Played(const std::string& clip) {
        auto& p = Audio().played;
        return static_cast<size_t>(std::count_if(p.begin(), p.end(), [&](auto& e) { return e.clip == clip; }));
    }

    TypeController* Clothing(int index) {
        for (TypeController* b : ui->typeButton)
            if (b->typeIndex == index) return b;
        return nullptr;
    }
    TypeMakeupController* Makeup(int index) {
        for (TypeMakeupController* b : ui->typeMakeupButton)
            if (b->typeIndex == index) return b;
        return nullptr;
    }
    static void Tap(Node* node) {
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->Get<Button>(), nullptr) << node->Path();
        node->Get<Button>()->Click();
    }

    enum class Taps { Once, TwiceInOneFrame, TwiceInTwoFrames };
    // Taps the button through the input system as a finger would, failing when something else
    // would take the touch: once, twice in one frame (two presses queued) or twice in two frames
    // in a row (as the driver does); a frame runs after each.
    void TapThrough(Node* button, Taps taps) {
        ASSERT_NE(button, nullptr);
        Input& input = runtime.GetInput();
        const Vec2 at = button->ScreenCentre();
        const Node* target = input.TapTarget(at);
        EXPECT_TRUE(target && (target == button || button->IsDescendantOf(target) || target->IsDescendantOf(button)))
            << button->Path() << " is covered by " << (target ? target->Path() : "nothing");
        auto press = [&] {
            input.QueuePointerDown(at);
            input.QueuePointerUp(at);
        };
        press();
        if (taps == Taps::TwiceInOneFrame) press();
        runtime.Tick(kFrame);
        if (taps == Taps::TwiceInTwoFrames) {
            press();
            runtime.Tick(kFrame);
        }
    }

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
    FirebaseController* remote = nullptr;
    LoadDataController* loader = nullptr;
    GameManager* profile = nullptr;
    UIController* ui = nullptr;
    bool built = false;
};

// Each row's button acts once: one tap changes what the button is for, and two taps in one frame
// or in two frames leave the same. play(row, taps) plays a fresh screen and gives the tally before
// and after.
template <class Row, size_t N, class Play>
void ExpectActsOnce(const Row (&rows)[N], Play play) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [before, once] = play(row, ScreenWorld::Taps::Once);
        EXPECT_NE(once, before) << "one tap does what the button is for";
        EXPECT_EQ(play(row, ScreenWorld::Taps::TwiceInOneFrame).second, once) << "two taps in one frame";
        EXPECT_EQ(play(row, ScreenWorld::Taps::TwiceInTwoFrames).second, once) << "two taps in two frames";
    }
}

}  // namespace vestara::testing
