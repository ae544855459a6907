/*
 * Moves content larger than its viewport and checks that the content's rectangle and the
 * normalized position agree. The position is worked out from the rectangle, with y = 1 at the top
 * and 0 at the bottom, so a test may change the rectangle directly and read the position back.
 * Setting a position, dragging, tweening with ScrollTo and gliding by inertia all end up moving
 * the same rectangle. A drag takes over from a running tween.
 */
#include "engine/ScrollView.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Tween.h"
#include "engine/widgets/WidgetScreen.h"

namespace vestara {
namespace {

using testing::WidgetScreen;

// A 400 x 600 viewport in the middle of the canvas (top-left at 175, 367) over 400 x 1800 content
// hung from its top-left corner.
struct Scroller : WidgetScreen {
    Node* view;
    Node* content;
    ScrollView* sv;
    std::vector<Vec2> values;
    ScopedConnection conn;
    Scroller() {
        view = Panel(canvas, "scroll", {400, 600});
        content = view->CreateChild("content");
        // Anchors and pivot all sit at the top-left corner, so at rest the content's top is the
        // viewport's top, 367.
        content->Rect() = {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {400, 1800}};
        content->CreateChild("item")->Add<UIImage>();  // the content's own picture
        content->Find("item")->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        sv = view->Add<ScrollView>();
        conn = sv->onValueChanged.Connect([this](Vec2 v) { values.push_back(v); });
        Tick();
    }
    float ContentTop() const { return content->ScreenRect().y; }
};

TEST(ScrollView, NormalizedPositionFollowsTheContentRectangle) {
    struct Case {
        Vec2 set;
        float expectedTop;
        Vec2 expectedRead;
    };
    // The travel is 1800 - 600 = 1200 px, and the content's top is 367 - (1 - y) * 1200. For y =
    // 0.5 that is 367 - 600.
    const Case cases[] = {
        {{0, 1}, 367, {0, 1}},              // top edge shown
        {{0, 0.5f}, 367 - 600, {0, 0.5f}},  // half of the 1200 px of travel
        {{0, 0}, 367 - 1200, {0, 0}},       // bottom edge shown
        {{0, 1.5f}, 367, {0, 1}},           // clamped
        {{0, -2}, 367 - 1200, {0, 0}},
    };
    for (const Case& c : cases) {
        Scroller s;
        s.sv->SetNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(s.ContentTop(), c.expectedTop) << c.set.y;
        EXPECT_NEAR(s.sv->NormalizedPosition().y, c.expectedRead.y, 1e-5) << c.set.y;
        EXPECT_FLOAT_EQ(s.sv->NormalizedPosition().x, 0);
    }
}

TEST(ScrollView, AnyContentAnchorsWorkAndSmallContentStaysPinned) {
    Scroller s;
    // Centred content reads as half way.
    s.content->Rect() = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 1800}};
    // With the centres aligned, 600 px of content stick out above and 600 below, so half of the
    // travel is used.
    EXPECT_NEAR(s.sv->NormalizedPosition().y, 0.5f, 1e-5);
    s.sv->SetNormalizedPosition({0, 1});
    EXPECT_FLOAT_EQ(s.ContentTop(), 367);

    // Wider content scrolls sideways: 0.25 of 800 px of travel.
    s.content->Rect().sizeDelta = {1200, 1800};
    // The content is 1200 wide in a 400 wide view, which leaves 800 px of travel; a quarter of it
    // is 200.
    s.sv->SetNormalizedPosition({0.25f, 1});
    EXPECT_FLOAT_EQ(s.content->ScreenRect().x, 175 - 200);
    EXPECT_NEAR(s.sv->NormalizedPosition().x, 0.25f, 1e-5);

    // Content shorter than the viewport cannot move.
    s.sv->SetContentSize({400, 300});
    EXPECT_EQ(s.sv->ContentSize(), (Vec2{400, 300}));
    s.sv->SetNormalizedPosition({0, 0});
    // With no travel there is nothing to divide by; the position reads 1, the top, whatever was
    // set.
    EXPECT_EQ(s.sv->NormalizedPosition().y, 1);
    EXPECT_FLOAT_EQ(s.ContentTop(), 367);
}

TEST(ScrollView, SetContentSizeKeepsTheNormalizedPosition) {
    Scroller s;
    s.sv->SetNormalizedPosition({0, 0});
    s.sv->SetContentSize({400, 1200});
    EXPECT_EQ(s.sv->ContentSize(), (Vec2{400, 1200}));
    EXPECT_NEAR(s.sv->NormalizedPosition().y, 0, 1e-5);
    // The travel has shrunk to 1200 - 600 = 600, so staying at the bottom means a smaller shift
    // than before the change.
    EXPECT_FLOAT_EQ(s.ContentTop(), 367 - 600);
}

TEST(ScrollView, DragScrollsTheEnabledAxesWithTheFinger) {
    Scroller s;
    int began = 0, ended = 0;
    auto b = s.sv->dragBegan.Connect([&] { ++began; });
    auto e = s.sv->dragEnded.Connect([&] { ++ended; });
    // Makes the content wide enough to move sideways, so that x staying at 175 below is due to the
    // axis being off and not to a lack of travel.
    s.content->Rect().sizeDelta = {1000, 1800};
    s.Drag({375, 900}, {300, 700});  // up 200, left 75: only vertical is on
    EXPECT_FLOAT_EQ(s.ContentTop(), 367 - 200);
    EXPECT_FLOAT_EQ(s.content->ScreenRect().x, 175);
    EXPECT_NEAR(s.sv->NormalizedPosition().y, 1 - 200.f / 1200.f, 1e-5);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
    ASSERT_FALSE(s.values.empty());
    EXPECT_NEAR(s.values.back().y, 1 - 200.f / 1200.f, 1e-5);

    s.sv->horizontal = true;
    s.Drag({375, 700}, {275, 700});
    EXPECT_FLOAT_EQ(s.content->ScreenRect().x, 175 - 100);

    s.sv->scrollingEnabled = false;
    s.Drag({375, 900}, {375, 500});
    EXPECT_FLOAT_EQ(s.ContentTop(), 367 - 200);
    // The second drag was the sideways one; the drag made while scrolling was disabled must not
    // signal a start.
    EXPECT_EQ(began, 2);

    // Past the end the content stops at its edge.
    s.sv->scrollingEnabled = true;
    // 200 of the 1200 px are used and each drag asks for 600 more, so the second one already runs
    // into the end.
    s.Drag({375, 1000}, {375, 400}, 2);
    s.Drag({375, 1000}, {375, 400}, 2);
    s.Drag({375, 1000}, {375, 400}, 2);
    EXPECT_FLOAT_EQ(s.ContentTop(), 367 - 1200);
    EXPECT_EQ(s.sv->NormalizedPosition().y, 0);
}

TEST(ScrollView, ScrollToTweensTheNormalizedPositionAndADragStopsIt) {
    Scroller s;
    TweenHandle h = ScrollTo(s.sv, {0, 0}, 0.5f, Ease::Linear);
    s.rt.RunFor(0.25);
    // Linear from 1 to 0, so half of the time gives 0.5, give or take about one frame.
    EXPECT_NEAR(s.sv->NormalizedPosition().y, 0.5f, 0.02f);
    s.rt.RunFor(0.3);
    EXPECT_FALSE(h.Active());
    EXPECT_NEAR(s.sv->NormalizedPosition().y, 0, 1e-5);

    h = ScrollTo(s.sv, {0, 1}, 1.f, Ease::Linear);
    s.rt.RunFor(0.2);
    s.Drag({375, 700}, {375, 800});
    EXPECT_FALSE(h.Active());
    float after = s.ContentTop();
    s.rt.RunFor(1);
    // A whole second later nothing has moved: the drag ended the tween for good instead of pausing
    // it.
    EXPECT_FLOAT_EQ(s.ContentTop(), after);

    // The tween dies quietly with the view.
    h = ScrollTo(s.sv, {0, 0}, 1.f);
    s.rt.Destroy(s.view);
    s.rt.RunFor(0.5);
    EXPECT_FALSE(h.Active());
    // A null view gives a handle that is not active, so callers need no check of their own.
    EXPECT_FALSE(ScrollTo(nullptr, {0, 0}, 1.f).Active());
}

TEST(ScrollView, InertiaGlidesAfterReleaseThenStopsTheSameWayEveryRun) {
    // Each call builds its own screen and runtime, so the two runs compared at the end share no
    // state.
    auto run = [] {
        Scroller s;
        s.sv->inertia = true;
        s.Drag({375, 1000}, {375, 960}, 4);  // 10 px a frame
        float atRelease = s.ContentTop();
        s.rt.RunFor(3);
        return std::make_pair(atRelease, s.ContentTop());
    };
    auto [release, settled] = run();
    // Four frames of 10 px make 40, and the frame of the release glides 10 more.
    EXPECT_NEAR(release, 367 - 50, 0.01);  // the drag and the release frame's glide
    EXPECT_LT(settled, release - 100);  // kept moving up
    // The glide has to die down by itself before the bottom edge; stopping at the edge would prove
    // nothing about the slowing.
    EXPECT_GT(settled, 367 - 1200);
    // Compared exactly, with no tolerance, since the same input over the same frames has to give
    // the same floats.
    EXPECT_EQ(run(), std::make_pair(release, settled));
}

}  // namespace
}  // namespace vestara
