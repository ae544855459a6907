// The design canvas on screens of every shape: 750 wide, as tall as a portrait phone makes it
// (1334 at 9:16 and wider, up to 1800), the notch and home bar over it, UI nodes anchored to its
// real edges, the world camera seeing more of the world at the same scale, and touches on sprites
// found through the same mapping.
#include <gtest/gtest.h>

#include <string>

#include "engine/Camera.h"
#include "engine/DesignCanvas.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"

namespace vestara {
namespace {

struct Shape {
    const char* name;
    float w, h;
    float canvasHeight;
    float scale;   // screen px per design px
    float topBar;  // screen px above the canvas
};

TEST(DesignCanvas, FollowsTheScreenFromNineBySixteenToTheTallestPhones) {
    const Shape shapes[] = {
        {"headless 9:16", 750, 1334, 1334, 1, 0},
        {"9:16 window (a hair wider than 750 x 1334)", 450, 800, 1334, 800 / 1334.f, 0},
        {"9:19.5 phone", 450, 975, 1625, 0.6f, 0},
        {"9:19.5 at 540 wide", 540, 1170, 1625, 0.72f, 0},
        {"9:21 phone", 450, 1050, 1750, 0.6f, 0},
        {"taller than any phone: bars above and below", 450, 1200, 1800, 0.6f, 60},
        {"a tablet: side bars, the 9:16 canvas", 1536, 2048, 1334, 2048 / 1334.f, 0},
        {"landscape: side bars", 1920, 1080, 1334, 1080 / 1334.f, 0},
        {"no screen yet", 0, 0, 1334, 0, 0},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        EXPECT_FLOAT_EQ(DesignCanvas::HeightFor(s.w, s.h), s.canvasHeight);
        EXPECT_NEAR(DesignCanvas::ScaleFor(s.w, s.h), s.scale, 1e-4);
        EXPECT_NEAR(DesignCanvas::TopBarFor(s.w, s.h), s.topBar, 1e-3);
    }
}

struct Insets {
    const char* name;
    Vec2 screen;
    float notchPx, homeBarPx;
    float notch, homeBar;  // design units over the canvas
};

TEST(DesignCanvas, TheNotchAndHomeBarAreMeasuredOverTheCanvas) {
    const Insets cases[] = {
        {"headless, no insets", {750, 1334}, 0, 0, 0, 0},
        {"9:16 window", {450, 800}, 44, 34, 44 * 1334 / 800.f, 34 * 1334 / 800.f},
        {"9:19.5 phone", {450, 975}, 44, 34, 44 / 0.6f, 34 / 0.6f},
        {"9:21 phone", {450, 1050}, 60, 40, 100, 40 / 0.6f},
        {"a tablet (side bars)", {1536, 2048}, 48, 0, 48 * 1334 / 2048.f, 0},
        {"too tall: the notch lies partly in the bar above", {450, 1200}, 100, 40, (100 - 60) / 0.6f, 0},
    };
    for (const Insets& c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        device.screenSize = c.screen;
        device.safeArea = {0, c.homeBarPx, c.screen.x, c.screen.y - c.notchPx - c.homeBarPx};
        EXPECT_NEAR(device.NotchHeight(), c.notch, 1e-3);
        EXPECT_NEAR(device.HomeBarHeight(), c.homeBar, 1e-3);
    }
}

TEST(DesignCanvas, ANodeMovesOnlyAsFarAsItsTopMarginLeavesItUnderTheNotch) {
    Device device;
    device.screenSize = {450, 975};
    device.safeArea = {0, 0, 450, 975 - 60};  // a notch of 100 design px
    EXPECT_FLOAT_EQ(device.NotchOverlap(0, 0), 100) << "a bar at the very top moves by the whole notch";
    EXPECT_FLOAT_EQ(device.NotchOverlap(110, 10), 0) << "a row 110 px down already clears it";
    EXPECT_FLOAT_EQ(device.NotchOverlap(80, 10), 30);
    device.safeArea = {0, 0, 450, 975};
    EXPECT_FLOAT_EQ(device.NotchOverlap(0, 10), 0) << "no notch, no move";
}

// A runtime whose device reports a screen of the given pixels.
struct TallScreen {
    Runtime rt;
    Device device;
    explicit TallScreen(Vec2 screen) {
        device.screenSize = screen;
        device.safeArea = {0, 0, screen.x, screen.y};
        rt.SetDevice(&device);
    }
    Node* Ui(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
        Node* n = rt.CreateNode(name);
        n->Rect() = {anchorMin, anchorMax, pivot, pos, size};
        return n;
    }
};

TEST(DesignCanvas, UiNodesFollowTheRealEdgesOfATallCanvas) {
    TallScreen s({450, 975});  // 750 x 1625
    EXPECT_EQ(s.device.CanvasSize(), (Vec2{750, 1625}));
    Node* top = s.Ui("top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {750, 112});
    Node* bottom = s.Ui("bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 70}, {700, 120});
    Node* stretch = s.Ui("stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Node* centre = s.Ui("centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800});
    EXPECT_EQ(top->ScreenRect(), (Rect{0, 0, 750, 112}));
    EXPECT_EQ(bottom->ScreenRect(), (Rect{25, 1625 - 70 - 120, 700, 120}));
    EXPECT_EQ(stretch->ScreenRect(), (Rect{0, 0, 750, 1625}));
    EXPECT_EQ(centre->ScreenRect(), (Rect{75, 812.5f - 400, 600, 800}));
}

TEST(DesignCanvas, TheCameraSeesMoreOfTheWorldAtTheSameScale) {
    TallScreen s({450, 1050});  // 750 x 1750: 416 more than 9:16
    Node* eye = s.rt.CreateNode("camera");
    Camera* camera = eye->Add<Camera>();
    ASSERT_EQ(Camera::main, camera);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 100);
    // As much more above as below: the world's origin at the canvas centre.
    Vec2 origin = camera->WorldToScreen({0, 0, 0});
    EXPECT_FLOAT_EQ(origin.x, 375);
    EXPECT_FLOAT_EQ(origin.y, 875);
    // All of it above: what stood at the 9:16 screen's bottom (6.67 units down) stays at the bottom.
    camera->extraAbove = 1;
    EXPECT_NEAR(camera->WorldToScreen({0, -6.67f, 0}).y, 1750, 1e-3);
    EXPECT_NEAR(camera->WorldToScreen({0, 0, 0}).y, 667 + 416, 1e-3);
    Vec3 back = camera->ScreenToWorld({475, 1083});
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // Headless, the 9:16 canvas: the camera maps it one to one, whatever extraAbove says.
    s.device.screenSize = {750, 1334};
    EXPECT_NEAR(camera->WorldToScreen({0, 0, 0}).y, 667, 1e-4);
    s.rt.DestroyImmediate(eye);
    EXPECT_EQ(Camera::main, nullptr);
}

TEST(DesignCanvas, ATouchOnATallCanvasFindsTheSpriteDrawnThere) {
    TallScreen s({450, 975});
    // Without a camera the world's origin is the canvas centre (375, 812.5).
    Node* dot = s.rt.CreateNode("dot");
    dot->localPosition = {0, -5, 0};  // 500 px below the centre
    Image square;
    square.width = square.height = 100;
    square.rgba.assign(100 * 100 * 4, 255);
    auto* picture = dot->Add<SpriteRenderer>();
    picture->SetSprite(Sprite::FromImage(std::move(square)));
    picture->raycastTarget = true;  // a world sprite that takes touches (a draggable tool)
    s.rt.Tick(0.016);
    EXPECT_EQ(s.rt.GetInput().HitTest({375, 1312}), dot);
    EXPECT_EQ(s.rt.GetInput().HitTest({375, 1000}), nullptr);
    EXPECT_NEAR(dot->ScreenCentre().y, 1312.5f, 1e-3);
}

}  // namespace
}  // namespace vestara
