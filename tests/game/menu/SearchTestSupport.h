// The opponent search on the shipped content pack, headless: a boot scene with the remote values,
// the content loader, analytics, a scriptable ad network, attribution and the loading transition,
// then the real main menu built by the game's scene builder, whose nested search panel the tests
// open as the home screen's Start button will.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/SpriteLibrary.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/attribution/AdjustManager.h"
#include "game/common/ToolTips.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/menu/FindCompetitorPanel.h"
#include "game/menu/PopupChangeTopic.h"
#include "game/menu/TopicInList.h"
#include "game/menu/Transistion.h"
#include "game/shell/GameManager.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/ShellScenes.h"
#include "io/Assets.h"
#include "io/Files.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAdNetwork.h"
#include "services/FakeAnalytics.h"
#include "services/FakeAttribution.h"
#include "support/TempDir.h"

namespace vestara::testing {

// Wires a headless runtime to in-memory preferences and fake services, then steps it frame by
// frame up to an armed opponent search. The constructor only registers the two scenes; progress is
// written next, then Open loads them and fills the panel and profile pointers, and Search needs
// both Open and the loaded content. After that a test taps buttons, runs frames and plays the ad
// network's answers by hand, reading the results from the events the fakes recorded.
class SearchWorld {
public:
    static constexpr double kFrame = 1.0 / 60;
    // Put into the settings by the constructor and matched again in TopicChanges, so both sides
    // agree whatever its text.
    static constexpr const char* kChangeTopicToken = "tok_change_topic";

    explicit SearchWorld(uint64_t seed = 1)
        : assets(VESTARA_CONTENT),
          files(dir.Path() / "files", dir.Path() / "cache"),
          settings(Settings::FromJsonText(std::string(R"({"attribution_event_token_change_topic":")") +
                                          kChangeTopicToken + "\"}")),
          runtime(RuntimeConfig{seed}),
          sprites(&assets),
          prefabs(runtime, &assets, &sprites) {
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.files = &files;
        runtime.sprites = &sprites;
        services.adNetwork = &network;
        services.attribution = &attribution;
        // The context takes its own copy, so the fakes have to be in services before this line;
        // one set later would not reach the menu's builder.
        context.services = services;
        context.settings = &settings;
        context.prefabs = &prefabs;
        context.sprites = &sprites;
        Scenes& scenes = runtime.GetScenes();
        scenes.Register(0, "Boot", [this](Node& root) {
            // Gets an empty Services, not the fakes, so remote values are set straight on the
            // object, as Open does.
            remote = Kept(root, "FirebaseController")->Add<FirebaseController>(Services{}, settings);
            loader = Kept(root, "LoadDataController")->Add<LoadDataController>();
            Kept(root, "LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
            ads = Kept(root, "IronsourceController")->Add<IronsourceController>(services, &settings, &prefabs);
            Kept(root, "AdjustManager")->Add<AdjustManager>(services, &settings);
            transition = Transistion::Create(root, prefabs);
        });
        scenes.Register(1, "MainMenu", [this](Node& root) { ShellScenes::BuildMainMenu(root, context); });
    }

    // The player's progress before the menu opens.
    void Level(int32_t trophies) { prefs->SetInt(PrefKeys::kCurLevel, trophies); }
    void FirstMatchDone(bool done) {
        PlayerPrefsX::SetBool(*prefs, PrefKeys::kIsTutDone, done);
        prefs->SetInt(PrefKeys::kFirstTimePlayGame, done ? 1 : 0);
    }

    // Boots, lets beforeMenu change the loaded content, then opens the main menu with a rewarded
    // ad loaded (unless adLoaded is false).
    void Open(const std::function<void()>& beforeMenu = {}, bool adLoaded = true) {
        ASSERT_TRUE(assets.Valid()) << VESTARA_CONTENT;
        runtime.GetScenes().Load(0);
        // At most 600 frames, 10 seconds of game time. The loader is null until the boot scene's
        // builder has run, hence the check before reading it.
        for (int i = 0; i < 600 && !(loader && loader->isDataLoaded); ++i) runtime.Tick(kFrame);
        ASSERT_TRUE(loader && loader->isDataLoaded);
        remote->is_adjust_event = 1;
        // The network's answers are given by hand and in order: initialization starts, frames run
        // for 1.1 seconds, it succeeds, and only then is an ad reported as loaded.
        ads->StartInit();
        Run(1.1);
        network.SucceedInit();
        if (adLoaded) network.unit.Loaded();
        // Runs with the content loaded but the menu not yet built, so the menu is built from
        // whatever the callback changed.
        if (beforeMenu) beforeMenu();
        runtime.GetScenes().Load("MainMenu");
        runtime.Tick(kFrame);
        // Read once, for the menu just loaded; loading the menu again does not update these
        // fields.
        panel = FindCompetitorPanel::instance;
        ASSERT_NE(panel, nullptr);
        profile = GameManager::instance;
        ASSERT_NE(profile, nullptr);
    }

    // The home screen's Start: a normal match, the search runs until the start button is armed.
    void Search(GameMode mode = GameMode::Normal) {
        loader->gameMode = mode;
        panel->ShowPanel();
        // RunUntil returns a time, not success, so the assertion after it is what tells an armed
        // button from a time-out.
        RunUntil([this] { return panel->StartArmed(); }, 30);
        ASSERT_TRUE(panel->StartArmed()) << "the search never armed the start button";
        Run(0.3);  // the button's growth
    }

    // Part of a frame counts as a whole one: Run(0.01) ticks once, Run(0) not at all.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) runtime.Tick(kFrame);
    }
    // Frames until done() (at most seconds); the game time it took.
    double RunUntil(const std::function<bool()>& done, double seconds) {
        // Measured on the game clock. If done() already holds, no frame runs and the result is 0;
        // on a time-out it is the time spent, so the caller must check the condition itself.
        const double from = runtime.GetClock().GameTime();
        for (double t = 0; t < seconds && !done(); t += kFrame) runtime.Tick(kFrame);
        return runtime.GetClock().GameTime() - from;
    }

    TopicInList& Tile(int index) { return *panel->topicInLists.at(static_cast<size_t>(index)); }
    // A node under a switched-off parent is not shown, and neither is a null one.
    static bool Shown(const Node* node) { return node && node->ActiveInHierarchy(); }
    // For components, judged by their node. A Node pointer still picks the overload above, since a
    // plain function wins over an equally good template.
    template <class C>
    static bool Shown(const C* component) {
        return component && component->GetNode().ActiveInHierarchy();
    }
    // Clicks at once without running a frame; whatever needs time to follow, such as a panel
    // closing, needs Run afterwards.
    static void Tap(Button* button) {
        ASSERT_NE(button, nullptr);
        button->Click();
    }
    static void Tap(Node& node) { Tap(node.Get<Button>()); }

    std::vector<FakeAnalytics::Event> Events(const std::string& name) const {
        std::vector<FakeAnalytics::Event> out;
        for (const auto& e : analytics.events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    static std::string Param(const FakeAnalytics::Event& e, const std::string& name) {
        return FakeAnalytics::ParamText(&e, name);
    }
    // Both the event name and its action must match; a tutorial_action with another action_name
    // adds 0.
    int StartsLogged() const {
        int n = 0;
        for (const auto& e : analytics.events) n += e.name == "tutorial_action" && Param(e, "action_name") == "click_start_match";
        return n;
    }
    // The topic-change attribution events sent, as their topic values.
    std::vector<std::string> TopicChanges() const {
        std::vector<std::string> out;
        // The topic is the first partner parameter's value; an event without parameters is
        // skipped, as front() needs an element.
        for (const AttributionEvent& e : attribution.events)
            if (e.token == kChangeTopicToken && !e.partnerParameters.empty()) out.push_back(e.partnerParameters.front().second);
        return out;
    }

    // Order matters: files is built from dir, and prefabs from runtime, assets and sprites.
    // Destruction runs backwards, so the runtime goes before the preferences, files and fakes its
    // objects point to.
    TempDir dir;
    Assets assets;
    Files files;
    Settings settings;
    FakeAnalytics analytics;
    FakeAdNetwork network;
    FakeAttribution attribution;
    Services services;
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
    SpriteLibrary sprites;
    Prefabs prefabs;
    ShellContext context;
    // Not owned here: the objects belong to nodes in the runtime, and the pointers stay null until
    // Open has loaded the scenes.
    FirebaseController* remote = nullptr;
    LoadDataController* loader = nullptr;
    IronsourceController* ads = nullptr;
    Transistion* transition = nullptr;
    GameManager* profile = nullptr;
    FindCompetitorPanel* panel = nullptr;

private:
    // Kept alive so that the object outlasts the boot scene when the main menu is loaded; the
    // tests go on using the loader and the ads there.
    Node* Kept(Node& root, const char* name) {
        Node* node = root.CreateChild(name);
        runtime.KeepAlive(node);
        return node;
    }
};

}  // namespace vestara::testing
