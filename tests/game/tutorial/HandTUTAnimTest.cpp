// The drag hand's loop: at its start for 0.3 s, to its destination over 1 s, there for 0.3 s,
// then from the start again; each showing starts the loop afresh.
#include "game/tutorial/HandTUTAnim.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

struct Hand {
    Runtime runtime;
    Node* panel = runtime.CreateNode("panel");
    Node* node = panel->CreateChild("hand");
    HandTUTAnim* anim = nullptr;
    double shownAt = 0;

    Hand() {
        panel->Rect();
        node->Rect();
        node->SetActive(false);
        anim = node->Add<HandTUTAnim>();
        anim->startPosition = {0, 0};
        anim->destination = {300, -600};
    }
    void Show() {
        node->SetActive(true);
        shownAt = runtime.GetClock().GameTime();
    }
    // Runs to `at` seconds after the hand was shown.
    void RunTo(double at) {
        while (runtime.GetClock().GameTime() < shownAt + at) runtime.Tick(kFrame);
    }
    Vec2 At() const { return node->Rect().anchoredPosition; }
};

TEST(HandTUTAnimTest, RestsGlidesRestsAndStartsAgain) {
    Hand h;
    const HandTUTAnim* fresh = h.panel->CreateChild("other")->Add<HandTUTAnim>();
    EXPECT_EQ(fresh->startPosition, (Vec2{30, -288}));
    EXPECT_EQ(fresh->destination, (Vec2{450, 368}));
    h.Show();
    struct Check {
        double at;
        Vec2 expected;
        float tolerance;  // in x; twice that in y (a frame of the glide is about 11 px)
    };
    // Each wait resumes on the frame after its time, so the loop drifts by a frame or two a pass.
    const Check checks[] = {
        {0.0, {0, 0}, 0.01f},         {0.25, {0, 0}, 0.01f},        {0.8, {150, -300}, 25},
        {1.35, {300, -600}, 0.01f},   {1.55, {300, -600}, 0.01f},   {1.75, {0, 0}, 0.01f},
        {1.85, {0, 0}, 0.01f},        {2.45, {150, -300}, 30},      {3.05, {300, -600}, 0.01f},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.at);
        h.RunTo(c.at);
        EXPECT_NEAR(h.At().x, c.expected.x, c.tolerance);
        EXPECT_NEAR(h.At().y, c.expected.y, c.tolerance * 2);
    }
    // Hidden mid-glide and shown again: from the start.
    h.RunTo(3.6);
    h.node->SetActive(false);
    h.Show();
    EXPECT_EQ(h.At(), (Vec2{0, 0}));
    h.RunTo(0.28);
    EXPECT_EQ(h.At(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace vestara
