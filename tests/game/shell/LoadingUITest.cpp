// The loading screen on the shipped content: the title is whole and clear of the notch from the
// first frame, the version line stays above the home bar, and the bar fills up to its knob.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "game/shell/LoadingUI.h"
#include "game/shell/ShellScenes.h"
#include "io/Assets.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "services/FakeConsent.h"
#include "services/FakeRemoteConfig.h"
#include "services/FakeSocial.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

// The boot scene on a screen of width x height pixels with a notch and a home bar of those
// heights (pixels), held on the loading screen (consent never answers).
struct BootScreen {
    BootScreen(float width, float height, float notch, float homeBar)
        : assets(VESTARA_CONTENT), sprites(&assets), prefabs(runtime, &assets, &sprites), consent(&runtime),
          social(&runtime), remote(&runtime) {
        Screen(width, height, notch, homeBar);
        runtime.SetDevice(&device);
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.sprites = &sprites;
        remote.fetchAnswer = FakeRemoteConfig::Answer::Never;
        consent.neverAnswer = true;
        context.services = {&remote, &analytics, &consent, &social};
        context.settings = &settings;
        context.prefabs = &prefabs;
        context.sprites = &sprites;
        runtime.GetScenes().Register(0, ShellScenes::kBoot, [this](Node& root) { ShellScenes::BuildBoot(root, context); });
        runtime.GetScenes().Register(1, ShellScenes::kMainMenu, [](Node&) {});  // loaded behind, never shown
        runtime.GetScenes().Load(0);
        runtime.Tick(kFrame);
    }
    void Screen(float width, float height, float notch, float homeBar) {
        device.screenSize = {width, height};
        device.safeArea = {0, homeBar, width, height - notch - homeBar};
    }
    Rect At(const char* path) {
        Node* node = runtime.FindPath(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? node->ScreenRect() : Rect{};
    }

    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    Settings settings = Settings::FromJsonText(R"({"time_api_url":""})");
    Device device;
    Runtime runtime;
    Assets assets;
    SpriteLibrary sprites;
    Prefabs prefabs;
    FakeConsent consent;
    FakeSocial social;
    FakeRemoteConfig remote;
    FakeAnalytics analytics;
    ShellContext context;
};

TEST(LoadingUITest, TheTitleIsWholeAndBelowTheNotchFromTheFirstFrame) {
    struct Case {
        const char* what;
        float width, height, notch, homeBar;
    } cases[] = {
        {"9:16, no insets", 450, 800, 0, 0},
        {"9:16 with a 44 px notch and a 34 px home bar", 450, 800, 44, 34},
        {"9:19.5 with a notch and a home bar", 450, 975, 44, 34},
        {"a deep notch", 375, 812, 59, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootScreen boot(c.width, c.height, c.notch, c.homeBar);
        ASSERT_NE(boot.runtime.FindPath("Boot/LoadingUI"), nullptr);
        const float notch = boot.device.NotchHeight(), homeBar = boot.device.HomeBarHeight();
        // Every frame of the opening, the title lies on the canvas and below the notch.
        for (int frame = 0; frame < 40; ++frame) {
            Rect title = boot.At("Boot/LoadingUI/title");
            ASSERT_GE(title.y, notch) << "frame " << frame;
            ASSERT_LE(title.y + title.h, boot.device.CanvasHeight()) << "frame " << frame;
            ASSERT_GE(title.x, 0) << "frame " << frame;
            ASSERT_LE(title.x + title.w, 750) << "frame " << frame;
            boot.runtime.Tick(kFrame);
        }
        Rect ver = boot.At("Boot/LoadingUI/ver");
        EXPECT_LE(ver.y + ver.h, boot.device.CanvasHeight() - homeBar);
    }
}

TEST(LoadingUITest, TheLayoutFollowsInsetsReportedAfterTheFirstFrame) {
    BootScreen boot(750, 1334, 0, 0);
    EXPECT_FLOAT_EQ(boot.At("Boot/LoadingUI/title").y, LoadingUI::kTitleTop);
    // The front end reports a deep notch and a home bar once its window is open.
    boot.Screen(750, 1334, 150, 80);
    boot.runtime.Tick(kFrame);
    EXPECT_FLOAT_EQ(boot.At("Boot/LoadingUI/title").y, 150 + LoadingUI::kTitleGap);
    Rect ver = boot.At("Boot/LoadingUI/ver");
    EXPECT_FLOAT_EQ(ver.y + ver.h, 1334 - 80 - LoadingUI::kVerGap);
}

TEST(LoadingUITest, TheBarFillsUpToItsKnob) {
    BootScreen boot(750, 1334, 0, 0);
    Node* node = boot.runtime.FindPath("Boot/LoadingUI/loadingBar/fill");
    auto* fill = node ? node->Get<UIImage>() : nullptr;
    ASSERT_NE(fill, nullptr);
    EXPECT_LT(fill->fillAmount, 0.1f);
    while (boot.runtime.GetClock().GameTime() < 1.0) boot.runtime.Tick(kFrame);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.03f);
    while (boot.runtime.GetClock().GameTime() < 2.1) boot.runtime.Tick(kFrame);
    EXPECT_GT(fill->fillAmount, 0.9f);

    struct Case {
        float knobX, width, fill;
    } cases[] = {{0, 520, 0.5f}, {-260, 520, 0}, {-400, 520, 0}, {400, 520, 1}, {10, 0, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LoadingUI::FillTo(c.knobX, c.width), c.fill) << c.knobX << " " << c.width;
}

}  // namespace
}  // namespace vestara
