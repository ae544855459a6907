// The settings panel built from the shipped prefab on a SQLite store in a temporary folder: the
// switches show what is stored (knob, label, track picture at the end of the slide), each toggle
// stores, slides and taps after storing (a sound switched off is silent at once), the music switch
// stops and starts the music, the choices survive a restart, the presses tick only while vibration
// is on, the panel closes once (also on the back key) and the privacy page opens from the build
// setting, never as anything but a web address.
#include "game/settings/SettingController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/common/ButtonHaptic.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/Assets.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "support/LogCatcher.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

// Runs the settings panel in a small game of its own and reads the outcome from four places: the
// store, the panel's fields, the recorded audio and the device. PanelRun wires these together;
// Build has to succeed before Open is used, since Open works on the panel it attached. A toggle
// goes from the click method into the store and on to sound, music and haptics, while the knob
// slides over the following frames. Time moves only when a test runs frames, so a slide or a popup
// animation ends only after enough of them.
constexpr double kFrame = 1.0 / 60;
constexpr const char* kPrivacy = "https://www.example.com/vestara/privacy";

// One run of the game around the panel: the pack's prefabs and sprites, the sound object of the
// run, the store at path, the game's button ticks, and the panel nested hidden in a home screen.
struct PanelRun {
    explicit PanelRun(const std::string& storePath, const std::string& privacyUrl = kPrivacy)
        : assets(VESTARA_CONTENT), sprites(&assets), prefabs(runtime, &assets, &sprites) {
        // The address is set before the panel exists, so a run can be given a bad one through the
        // constructor.
        settings.Set(SettingController::kPrivacyUrlSetting, privacyUrl);
        prefs = Prefs::Open(storePath);
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.sprites = &sprites;
        runtime.settings = &settings;
        // Installed before the first prefab is built, so that the panel's buttons get their haptic
        // tick.
        ButtonHaptic::InstallOn(prefabs);
        Node* soundNode = runtime.CreateNode("SoundController");
        soundNode->Add<SoundController>();
        PlayerPrefsX::SetBool(*prefs, PrefKeys::kIsTutDone, true);
    }

    // Builds the panel as the home screen does: nested hidden, attached at once.
    SettingController* Build() {
        Node* home = runtime.CreateNode("home");
        Node* node = prefabs.Instantiate(SettingController::kPrefab, home);
        // A prefab that cannot be built gives null, and so does Attach when a part is missing.
        // Callers therefore check the result before they touch the panel.
        if (!node) return nullptr;
        node->SetActive(false);
        panel = SettingController::Attach(*node);
        return panel;
    }
    void Open() {
        PopupAnimation::Show(*panel->settingPanel);
        // The extra tenth of a second takes the run past the end of the opening animation, so that
        // tests act on a fully open panel.
        Run(PopupAnimation::kOpenSeconds + 0.1);
    }
    void Run(double seconds) { runtime.RunFor(seconds, kFrame); }
    // A press of the button, then the frame in which it acts.
    void Press(Button* button) {
        // A fatal assertion leaves only this helper; the test that called it goes on with its next
        // line.
        ASSERT_NE(button, nullptr);
        button->Click();
        runtime.Tick(kFrame);
    }

    // The cast is to a reference, so a runtime with another audio backend throws here instead of
    // returning null.
    RecordingAudio& Audio() { return dynamic_cast<RecordingAudio&>(runtime.GetAudio()); }
    size_t Played(const std::string& clip) {
        auto& p = Audio().played;
        // Counts effects over the whole run and leaves out music entries, so a test that follows
        // other sounds compares with an earlier count.
        return static_cast<size_t>(std::count_if(p.begin(), p.end(), [&](auto& e) { return !e.music && e.clip == clip; }));
    }
    int Haptics() { return runtime.GetDevice().haptics; }

    // The order of these members matters. Prefabs is constructed from the assets, the runtime and
    // the sprites, so it comes after them. Destruction runs backwards, so the runtime goes before
    // the store, the settings and the assets it points to.
    Assets assets;
    Settings settings;
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
    SpriteLibrary sprites;
    Prefabs prefabs;
    SettingController* panel = nullptr;
};

// What a switch shows: the knob's place, its label and the track's picture.
void ExpectShows(const SettingController::Switcher& s, bool on) {
    // The knob has two places, mirrored about the middle of the track: +kKnobX for on and -kKnobX
    // for off.
    EXPECT_FLOAT_EQ(s.knob->Rect().anchoredPosition.x, on ? SettingController::kKnobX : -SettingController::kKnobX);
    EXPECT_EQ(s.label->text, on ? "On" : "Off");
    ASSERT_NE(s.image->sprite, nullptr);
    EXPECT_EQ(s.image->sprite->Name(), on ? "ui/switch_on" : "ui/switch_off");
}

// Pointers to members let one test body run over all three switches. The keys are written out as
// text, so a renamed key, which would lose the players' stored choices, fails the test.
struct Switch {
    const char* key;
    SettingController::Switcher SettingController::*switcher;
    bool SettingController::*mirror;
    void (SettingController::*click)();
};
const Switch kSwitches[] = {
    {"MUSIC", &SettingController::musicSwitcher, &SettingController::isMusicOn, &SettingController::MusicOnClick},
    {"SOUND", &SettingController::soundSwitcher, &SettingController::isSoundOn, &SettingController::SoundOnClick},
    {"VIBRATION", &SettingController::vibrationSwitcher, &SettingController::isVibrationOn,
     &SettingController::VibrationOnClick},
};

TEST(SettingControllerTest, TheSwitchesShowWhatIsStoredOnceTheKnobHasSlid) {
    // Absent keys are on; a stored 0 is off, and so is any other number than 1.
    struct Row {
        const char* name;
        std::function<void(Prefs&)> store;
        bool music, sound, vibration;
    } rows[] = {
        {"fresh store", [](Prefs&) {}, true, true, true},
        {"all off",
         [](Prefs& p) {
             p.SetInt("MUSIC", 0);
             p.SetInt("SOUND", 0);
             p.SetInt("VIBRATION", 0);
         },
         false, false, false},
        {"sound off", [](Prefs& p) { p.SetInt("SOUND", 0); }, true, false, true},
        {"odd numbers",
         [](Prefs& p) {
             // SOUND is left absent in this row and counts as on, next to 7 and -1, which count as
             // off.
             p.SetInt("MUSIC", 7);
             p.SetInt("VIBRATION", -1);
         },
         false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PanelRun run(":memory:");
        // The values are written before Build, because the panel already reflects the store when
        // it is attached.
        row.store(*run.prefs);
        SettingController* panel = run.Build();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->isMusicOn, row.music);
        EXPECT_EQ(panel->isSoundOn, row.sound);
        EXPECT_EQ(panel->isVibrationOn, row.vibration);
        // Halfway through the slide the mirror field is already false, but the label still reads
        // On. The state changes at once, the look only at the end.
        run.Run(SettingController::kSwitchSeconds / 2);
        if (!row.sound) EXPECT_EQ(panel->soundSwitcher.label->text, "On") << "relabelled only at the end of the slide";
        run.Run(SettingController::kSwitchSeconds / 2 + 0.05);
        ExpectShows(panel->musicSwitcher, row.music);
        ExpectShows(panel->soundSwitcher, row.sound);
        ExpectShows(panel->vibrationSwitcher, row.vibration);
        EXPECT_EQ(run.Audio().MusicPlaying(), row.music) << "the panel starts the music only when it is on";
        EXPECT_EQ(run.Audio().MusicClip(), row.music ? "bgm_home" : "");
    }
}

TEST(SettingControllerTest, EachToggleStoresSlidesAndThenTaps) {
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.key);
        PanelRun run(":memory:");
        SettingController* panel = run.Build();
        ASSERT_NE(panel, nullptr);
        run.Open();
        // The sound switch differs from the others because the tap is played after the choice is
        // stored: the new setting decides whether the tap itself is heard.
        const bool soundSwitch = std::string(s.key) == "SOUND";

        const size_t taps = run.Played("sfx_tap");
        (panel->*s.click)();
        EXPECT_FALSE(panel->*s.mirror);
        // The fallback of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(run.prefs->GetInt(s.key, -1), 0);
        EXPECT_EQ(run.Played("sfx_tap"), taps + (soundSwitch ? 0 : 1)) << "switching sound off is silent";
        run.Run(SettingController::kSwitchSeconds + 0.05);
        ExpectShows(panel->*s.switcher, false);

        (panel->*s.click)();
        EXPECT_TRUE(panel->*s.mirror);
        EXPECT_EQ(run.prefs->GetInt(s.key, -1), 1);
        // For music and vibration both toggles are heard, so the count grows by 2. For sound only
        // the second one is, so it grows by 1.
        EXPECT_EQ(run.Played("sfx_tap"), taps + (soundSwitch ? 1 : 2)) << "switching sound on is heard";
        run.Run(SettingController::kSwitchSeconds + 0.05);
        ExpectShows(panel->*s.switcher, true);
    }
}

TEST(SettingControllerTest, AQuickSecondToggleEndsOnTheLastChoice) {
    PanelRun run(":memory:");
    SettingController* panel = run.Build();
    ASSERT_NE(panel, nullptr);
    run.Run(0.5);
    panel->VibrationOnClick();
    run.Run(0.1);
    panel->VibrationOnClick();
    // The wait outlasts both slides. If the end of the first one still took effect, the switch
    // would show Off while the field says on.
    run.Run(SettingController::kSwitchSeconds + 0.05);
    EXPECT_TRUE(panel->isVibrationOn);
    ExpectShows(panel->vibrationSwitcher, true);
}

TEST(SettingControllerTest, TheMusicSwitchStopsAndStartsTheMusic) {
    PanelRun run(":memory:");
    SettingController* panel = run.Build();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(run.Audio().MusicPlaying());
    panel->MusicOnClick();
    EXPECT_FALSE(run.Audio().MusicPlaying());
    // Nothing else starts it while it is off: the match load's re-apply, an ad's volume back up.
    SoundController::instance->ApplySettings();
    SoundController::instance->ContinueMusic();
    EXPECT_FALSE(run.Audio().MusicPlaying());
    panel->MusicOnClick();
    EXPECT_TRUE(run.Audio().MusicPlaying());
    EXPECT_EQ(run.Audio().MusicClip(), "bgm_home");
}

TEST(SettingControllerTest, TheChoicesSurviveARestart) {
    testing::TempDir dir;
    // A file is needed here: an in-memory store would be gone with the first run.
    const std::string store = (dir.Path() / "prefs.db").string();
    {
        // The inner block ends the first run, and with it its store and sound object, before the
        // second run opens the same path.
        PanelRun run(store);
        SettingController* panel = run.Build();
        ASSERT_NE(panel, nullptr);
        panel->MusicOnClick();
        panel->SoundOnClick();
        panel->VibrationOnClick();
        panel->VibrationOnClick();  // back on
    }
    PanelRun run(store);
    // The instance is now the sound object of the second run, which knows the choices only from
    // the file.
    SoundController::instance->ApplySettings();  // the boot's start
    EXPECT_FALSE(run.Audio().MusicPlaying()) << "music switched off stays off from the start";
    SettingController* panel = run.Build();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isMusicOn);
    EXPECT_FALSE(panel->isSoundOn);
    EXPECT_TRUE(panel->isVibrationOn);
    run.Run(SettingController::kSwitchSeconds + 0.05);
    ExpectShows(panel->musicSwitcher, false);
    ExpectShows(panel->soundSwitcher, false);
    ExpectShows(panel->vibrationSwitcher, true);
    EXPECT_FALSE(run.Audio().MusicPlaying());
    // Showing stored choices is not a toggle, so building the panel plays no tap.
    EXPECT_EQ(run.Played("sfx_tap"), 0u);
}

TEST(SettingControllerTest, PressesTickOnlyWhileVibrationIsOnAndTheSwitchTicksWhenTurnedOn) {
    PanelRun run(":memory:");
    SettingController* panel = run.Build();
    ASSERT_NE(panel, nullptr);
    run.Open();
    // Goes through the real button, because the tick belongs to the button press and not to the
    // panel's click methods.
    run.Press(panel->musicSwitcher.button);
    EXPECT_EQ(run.Haptics(), 1);
    run.Press(panel->vibrationSwitcher.button);  // off: its own press stays still
    EXPECT_EQ(run.Haptics(), 1);
    run.Press(panel->musicSwitcher.button);
    run.Press(panel->soundSwitcher.button);
    run.Press(panel->btnPrivacy);
    EXPECT_EQ(run.Haptics(), 1) << "no press ticks with vibration off";
    // Both vibration presses follow the new choice: switching off gave no tick, switching on gives
    // one, which takes the count from 1 to 2.
    run.Press(panel->vibrationSwitcher.button);  // on again: felt at once
    EXPECT_EQ(run.Haptics(), 2);
}

TEST(SettingControllerTest, ThePanelClosesOnceWithThePopupAnimationAndOnTheBackKey) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        PanelRun run(":memory:");
        SettingController* panel = run.Build();
        ASSERT_NE(panel, nullptr);
        run.Open();
        ASSERT_TRUE(panel->settingPanel->ActiveSelf());
        if (backKey) {
            // The key is only queued here; the tick after it delivers it to the panel.
            run.runtime.GetInput().QueueBack();
            run.runtime.Tick(kFrame);
        } else {
            panel->btnClose->Click();
        }
        // A second close while the first is still under way. It must not start another animation
        // or play the sound again.
        panel->ClosePanel();
        run.Run(PopupAnimation::kCloseSeconds + 0.05);
        EXPECT_FALSE(panel->settingPanel->ActiveSelf());
        EXPECT_EQ(run.Played("close_popup"), 1u);
        panel->ClosePanel();  // already closed: nothing more
        EXPECT_EQ(run.Played("close_popup"), 1u);
        // Opening has to clear whatever made the repeated closes do nothing, or the panel could
        // never be closed a second time.
        run.Open();
        panel->ClosePanel();
        run.Run(PopupAnimation::kCloseSeconds + 0.05);
        EXPECT_EQ(run.Played("close_popup"), 2u) << "opened again, it closes again";
    }
}

TEST(SettingControllerTest, ThePrivacyButtonOpensTheBuildSettingsWebAddressOnly) {
    struct Row {
        const char* url;
        bool opens;
        const char* logged;
    } rows[] = {
        {kPrivacy, true, nullptr},
        {"", false, "no privacy page address"},
        {"javascript:alert(1)", false, "not http or https"},
        {"file:///etc/passwd", false, "not http or https"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        // The catcher is created before the run, so messages from building the panel are caught as
        // well.
        testing::LogCatcher log;
        PanelRun run(":memory:", row.url);
        SettingController* panel = run.Build();
        ASSERT_NE(panel, nullptr);
        run.Open();
        panel->btnPrivacy->Click();
        const auto& opened = run.runtime.GetDevice().openedUrls;
        // Comparing the whole list shows that a good address is opened exactly once and that a
        // refused one opens nothing.
        EXPECT_EQ(opened, row.opens ? std::vector<std::string>{row.url} : std::vector<std::string>{});
        if (row.logged) EXPECT_TRUE(log.Has(row.logged)) << log.All();
    }
}

TEST(SettingControllerTest, APanelMissingAPartIsRefused) {
    PanelRun run(":memory:");
    testing::LogCatcher log;
    // Both buttons are there but the rows of the switches are not, so the attach gets as far as
    // the music switch and names its path in the log.
    Node* node = run.prefabs.InstantiateText(R"({"root": {"name": "settingPanel", "anchor": "stretch", "children": [
        {"name": "content", "anchor": "stretch", "children": [
          {"name": "btnClose", "anchor": "stretch", "button": {}},
          {"name": "btnPrivacy", "anchor": "stretch", "button": {}}]}]}})",
                                             "test/broken_settings", nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(SettingController::Attach(*node), nullptr);
    EXPECT_TRUE(log.Has("content/musicRow/musicSwitcher")) << log.All();
    // A refused panel leaves no half-filled component behind on the node.
    EXPECT_EQ(node->Get<SettingController>(), nullptr);
}

}  // namespace
}  // namespace vestara
