/*
 * Drives the input system through whole frames: pointer and back events are queued, and the next
 * Tick delivers them to buttons or back handlers. Most pointer tests share Screen, whose click
 * counter tells whether a tap got through, while HitTest-style questions go to TapTarget without
 * pressing anything. Later siblings lie in front of earlier ones, for taps as for the back key,
 * and the tests rely on that to cover the button or to rank two popups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"

namespace vestara {
namespace {

// A canvas with a button in the middle of the design canvas.
struct Screen {
    Runtime rt;
    Node* canvas;
    Node* button;
    Button* btn;
    int clicks = 0;
    // Declared after rt, so it is destroyed first and the callback into this Screen is gone before
    // the runtime and its button are.
    ScopedConnection conn;

    Screen() {
        canvas = rt.CreateNode("canvas");
        canvas->Add<Canvas>();
        canvas->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        button = canvas->CreateChild("btn");
        button->Rect().sizeDelta = {200, 100};
        button->Add<UIImage>();
        btn = button->Add<Button>();
        conn = btn->onClick.Connect([this] { ++clicks; });
        rt.Tick(0.016);
    }
    // Queues press and release at the same point before a single Tick, so one frame must handle
    // both, in order.
    void Tap(Vec2 p) {
        rt.GetInput().QueuePointerDown(p);
        rt.GetInput().QueuePointerUp(p);
        rt.Tick(0.016);
    }
    // Covers the whole canvas by stretching its anchors, and lies over the button because it is
    // created later under the same parent.
    Node* Overlay(float alpha = 1) {
        Node* o = canvas->CreateChild("overlay");
        o->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        o->Add<UIImage>()->color.a = alpha;
        return o;
    }
};

TEST(Input, TapsReachTheTopmostButtonAndRespectBlockers) {
    Screen s;
    // Centred on the 750 x 1334 canvas: (750 - 200) / 2 = 275 and (1334 - 100) / 2 = 617, which
    // puts the button's centre at the tapped point (375, 667).
    EXPECT_EQ(s.button->ScreenRect(), (Rect{275, 617, 200, 100}));
    s.Tap({375, 667});
    EXPECT_EQ(s.clicks, 1);
    s.Tap({10, 10});  // nothing there
    EXPECT_EQ(s.clicks, 1);

    // Shrunk to nothing (a button before it grows in), it takes no tap even at its centre.
    s.button->localScale = {0, 0, 1};
    s.Tap({375, 667});
    EXPECT_EQ(s.clicks, 1);
    s.button->localScale = {1, 1, 1};

    Node* overlay = s.Overlay();
    EXPECT_EQ(s.rt.GetInput().TapTarget({375, 667}), overlay);
    s.Tap({375, 667});
    EXPECT_EQ(s.clicks, 1);  // covered

    overlay->groupBlocksInput = false;  // a see-through group lets touches pass
    s.Tap({375, 667});
    EXPECT_EQ(s.clicks, 2);

    s.canvas->Get<Canvas>()->raycastEnabled = false;  // the screen's input switch
    s.Tap({375, 667});
    EXPECT_EQ(s.clicks, 2);
}

TEST(Input, ReleaseElsewhereOrDraggingCancelsTheTapAndDisabledButtonsSwallowIt) {
    Screen s;
    auto& in = s.rt.GetInput();
    in.QueuePointerDown({375, 667});
    in.QueuePointerMove({376, 668});
    // The press began on the button, but the release lies far outside it, so no click may follow.
    in.QueuePointerUp({10, 10});
    s.rt.Tick(0.016);
    EXPECT_EQ(s.clicks, 0);

    s.btn->interactable = false;
    s.Tap({375, 667});
    EXPECT_EQ(s.clicks, 0);
    s.btn->interactable = true;
    // The button's own switch is back on here, so this shows that the node's group flag alone is
    // enough to stop a click.
    s.button->groupInteractable = false;
    s.Tap({375, 667});
    EXPECT_EQ(s.clicks, 0);
}

TEST(Input, APressIsAnnouncedBeforeTheButtonActsWhateverTheConnectionOrder) {
    Screen s;
    std::vector<std::string> order;
    // The click handler is connected first on purpose: were the order that of connecting, "click"
    // would come first in the list.
    ScopedConnection action = s.btn->onClick.Connect([&order] { order.push_back("click"); });
    ScopedConnection pressed = s.btn->onPressed.Connect([&order] { order.push_back("pressed"); });
    s.Tap({375, 667});
    EXPECT_EQ(order, (std::vector<std::string>{"pressed", "click"}));
    s.btn->interactable = false;
    s.btn->Click();
    EXPECT_EQ(order.size(), 2u) << "a button that cannot be pressed announces nothing";
}

TEST(Input, AlphaHitThresholdLetsTransparentPixelsThrough) {
    Screen s;
    Node* top = s.canvas->CreateChild("ring");
    top->Rect().sizeDelta = {200, 100};
    // Stretched over 200 units from x = 275, each pixel covers 100. A tap at 300 lands on the left
    // pixel, alpha 0 and below the threshold, and falls through to the button; one at 450 lands on
    // the opaque right pixel and stops at the ring.
    Image img{2, 1, {0, 0, 0, 0, 0, 0, 0, 255}};  // left half transparent, right half opaque
    auto* ring = top->Add<UIImage>();
    ring->sprite = Sprite::FromImage(img);
    ring->alphaHitThreshold = 0.5f;
    s.rt.Tick(0.016);
    EXPECT_EQ(s.rt.GetInput().TapTarget({300, 667}), s.button);
    EXPECT_EQ(s.rt.GetInput().TapTarget({450, 667}), top);
}

struct BackTaker : Component {
    int taken = 0;
    bool take = true;
    ScopedConnection conn;
    void Created() override {
        // The return value decides what happens next: true consumes the back press, false leaves
        // it for whoever comes after, in the end the screen.
        conn = GetRuntime().GetInput().AddBackHandler(this, [this] {
            if (take) ++taken;
            return take;
        });
    }
};

TEST(Input, BackGoesToTheTopmostShownHandlerElseToTheScreen) {
    Screen s;
    auto* lower = s.canvas->CreateChild("popupA")->Add<BackTaker>();
    auto* upper = s.canvas->CreateChild("popupB")->Add<BackTaker>();
    s.rt.Tick(0.016);
    s.rt.GetInput().QueueBack();
    s.rt.Tick(0.016);
    EXPECT_EQ(upper->taken, 1);
    EXPECT_EQ(lower->taken, 0);
    EXPECT_FALSE(s.rt.GetInput().BackPressed());

    // Two ways of not taking it are combined: the upper handler is hidden and so not asked, the
    // lower one is shown but declines.
    upper->GetNode().SetActive(false);
    lower->take = false;
    s.rt.GetInput().QueueBack();
    s.rt.Tick(0.016);
    EXPECT_EQ(upper->taken, 1);
    EXPECT_TRUE(s.rt.GetInput().BackPressed());  // nobody took it: the screen's own handling
    s.rt.Tick(0.016);
    EXPECT_FALSE(s.rt.GetInput().BackPressed());  // an edge, not a level
}

}  // namespace
}  // namespace vestara
