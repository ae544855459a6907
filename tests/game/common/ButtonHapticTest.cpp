// The press tick of the game's buttons: one pulse per press while "VIBRATION" is on, none while it
// is off or the button cannot be pressed, one (not two) when the press's own action ticks too; and
// every button of every tree the game's prefabs build or clone gets it, the outside services'
// own screens excepted.
#include "game/common/ButtonHaptic.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "game/common/HapticManager.h"
#include "io/Prefs.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

// Checks, on a throwaway runtime with an in-memory preference store, when a button press reaches
// the device as a haptic pulse. Each test builds a HapticRun, attaches ButtonHaptic directly or
// through a Prefabs hook, presses, and reads the device's running count. The counts are totals
// since the runtime was made, so every case needs a fresh run.
constexpr double kFrame = 1.0 / 60;

struct HapticRun {
    HapticRun() {
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
    }
    // A bare button without the tick, so a test decides when ButtonHaptic is attached.
    Button* MakeButton(const char* name = "btn") { return runtime.CreateNode(name)->Add<Button>(); }
    // Runs one frame after the click, so two presses in a row fall in different frames and count
    // as separate presses.
    void Press(Button* button) {
        button->Click();
        runtime.Tick(kFrame);
    }
    int Haptics() { return runtime.GetDevice().haptics; }

    // Declared before runtime and so destroyed after it: runtime.prefs stays valid while the
    // runtime is torn down.
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
};

// Hidden buttons have to be counted too, because the tree used below keeps one under an inactive
// row.
size_t Ticks(const Node& root) {
    std::vector<ButtonHaptic*> found;
    root.GetInChildren(found);
    return found.size();
}

TEST(ButtonHapticTest, EachPressTicksWhileVibrationIsOn) {
    struct Row {
        const char* name;
        std::optional<int32_t> stored;  // "VIBRATION"
        bool interactable;
        int ticks;  // after two presses
    } rows[] = {
        {"never switched", std::nullopt, true, 2},
        {"on", 1, true, 2},
        {"off", 0, true, 0},
        {"a button that cannot be pressed", 1, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HapticRun run;
        // The first row leaves the key unwritten, which tests that a missing setting counts as on.
        if (row.stored) run.prefs->SetInt("VIBRATION", *row.stored);
        Button* button = run.MakeButton();
        button->interactable = row.interactable;
        ButtonHaptic::Attach(*button);
        // Attaching again must return the component already there, and the "on" row still expects
        // 2 pulses for 2 presses.
        EXPECT_EQ(ButtonHaptic::Attach(*button), button->GetNode().Get<ButtonHaptic>()) << "one per button";
        run.Press(button);
        run.Press(button);
        EXPECT_EQ(run.Haptics(), row.ticks);
    }
}

TEST(ButtonHapticTest, APressWhoseActionTicksGivesOnePulse) {
    // Both orders are tried because the single pulse must not depend on which handler was
    // connected first.
    for (bool actionFirst : {true, false}) {
        SCOPED_TRACE(actionFirst ? "the action connected first" : "the tick connected first");
        HapticRun run;
        Button* button = run.MakeButton();
        // Held outside the lambda so that the connection is still there when the button is
        // pressed.
        ScopedConnection action;
        auto connectAction = [&] { action = button->onClick.Connect([&] { HapticManager::SelectionHaptic(run.runtime); }); };
        if (actionFirst) connectAction();
        ButtonHaptic::Attach(*button);
        if (!actionFirst) connectAction();
        run.Press(button);
        EXPECT_EQ(run.Haptics(), 1);
    }
}

TEST(ButtonHapticTest, EveryTreeTheGamesPrefabsBuildOrCloneTicksButTheServicesScreensDoNot) {
    testing::LogCatcher log;
    HapticRun run;
    Prefabs prefabs(run.runtime, nullptr, nullptr);
    // Installed before the first tree is built, as nothing below attaches the tick by hand.
    ButtonHaptic::InstallOn(prefabs);
    const char* tree = R"({"root": {"name": "screen", "anchor": "stretch", "children": [
        {"name": "btnA", "anchor": "center", "button": {}},
        {"name": "row", "anchor": "stretch", "active": false, "children": [
          {"name": "btnB", "anchor": "center", "button": {}},
          {"name": "label", "anchor": "center", "text": "B"}]}]}})";

    Node* screen = prefabs.InstantiateText(tree, "menu/test_screen", nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Ticks(*screen), 2u) << "hidden buttons too";
    EXPECT_NE(screen->Find("btnA")->Get<ButtonHaptic>(), nullptr);

    Node* copy = prefabs.Clone(*screen->Find("row"), screen);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Ticks(*copy), 1u);
    EXPECT_FALSE(log.Has("not copied")) << log.All();
    // The row is inactive in the tree, so its copy is switched on and given a frame before the
    // press.
    copy->SetActive(true);
    run.runtime.Tick(kFrame);
    run.Press(copy->Find("btnB")->Get<Button>());
    EXPECT_EQ(run.Haptics(), 1) << "the copy's own tick, once";

    // The same tree text under a "services/" name gets 0 ticks instead of 2, so the name alone
    // decides.
    Node* form = prefabs.InstantiateText(tree, "services/test_form", nullptr);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Ticks(*form), 0u);
}

}  // namespace
}  // namespace vestara
