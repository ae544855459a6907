/*
 * Checks the easing curves as plain functions, then runs tweens on nodes inside a Runtime whose
 * clock moves only when a test calls RunFor. A tween is started by a free function, is owned by
 * the runtime's tween list and writes to its node as time passes. The tests watch three things:
 * the node's value, the completion callback and the number of tweens left in the list.
 */
#include <gtest/gtest.h>

#include "engine/Ease.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"

namespace vestara {
namespace {

TEST(Ease, CurvesStartAndEndInPlaceWithTheirShapes) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InQuad, Ease::OutBack, Ease::InBack, Ease::InOutExpo}) {
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoot
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);   // anticipation
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, the mirror of InQuad's 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_NEAR(Evaluate(Ease::InOutExpo, 0.5f), 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(SmootherStep(0.5f), 0.5f);
    EXPECT_NEAR(SmootherStep(0.25f), 0.103515625f, 1e-6);
}

TEST(Tween, CapturesStartWhenItBeginsAfterItsDelayAndCompletes) {
    Runtime rt;
    Node* n = rt.CreateNode("n");
    int completed = 0;
    MoveX(n, 10, 1.0f, Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completed; });
    n->localPosition.x = 2;  // changed before the tween begins: this is its start
    rt.RunFor(0.5);
    EXPECT_NEAR(n->localPosition.x, 2, 1e-3);
    rt.RunFor(0.5);
    // One second in, less the 0.5 s delay, is half of the tween: 2 + (10 - 2) / 2 = 6. The wide
    // tolerance leaves room for the delay ending part way through a frame.
    EXPECT_NEAR(n->localPosition.x, 6, 0.15);
    rt.RunFor(0.55);
    EXPECT_FLOAT_EQ(n->localPosition.x, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(rt.GetTweens().Count(), 0u);
}

TEST(Tween, KillPerTargetWithOrWithoutCompleting) {
    Runtime rt;
    Node* a = rt.CreateNode("a");
    Node* b = rt.CreateNode("b");
    int aDone = 0, bDone = 0;
    ScaleTo(a, 0, 1).OnComplete([&] { ++aDone; });
    FadeGroup(a, 0, 1);
    ScaleTo(b, 2, 1).OnComplete([&] { ++bDone; });
    rt.RunFor(0.25);
    // The scale and the fade both target a, so one call removes two tweens; b's tween has to
    // survive it.
    EXPECT_EQ(rt.GetTweens().Kill(a, false), 2);
    EXPECT_EQ(aDone, 0);
    EXPECT_GT(a->localScale.x, 0);
    EXPECT_EQ(rt.GetTweens().Kill(b, true), 1);
    EXPECT_EQ(bDone, 1);
    EXPECT_FLOAT_EQ(b->localScale.x, 2);
}

TEST(Tween, DiesWithItsTarget) {
    Runtime rt;
    Node* n = rt.CreateNode("n");
    int done = 0;
    AnchorMoveY(n, 100, 1).OnComplete([&] { ++done; });
    // Destroyed before any time has run, so neither the end value nor the callback may be reached.
    rt.Destroy(n);
    rt.RunFor(2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(rt.GetTweens().Count(), 0u);
}

TEST(Tween, FadeGraphicKeepsColourAndPathVisitsPoints) {
    Runtime rt;
    Node* n = rt.CreateNode("n");
    auto* img = n->Add<UIImage>();
    img->color = {0.2f, 0.4f, 0.6f, 1};
    FadeGraphic(n, 0, 0.5f);
    PathTo(n, {{1, 0, 0}, {1, 1, 0}}, 1.0f);
    rt.RunFor(0.5);
    EXPECT_FLOAT_EQ(img->color.a, 0);
    EXPECT_FLOAT_EQ(img->color.r, 0.2f);
    EXPECT_NEAR(n->localPosition.x, 1, 0.05);  // half way along two equal segments: the corner
    EXPECT_NEAR(n->localPosition.y, 0, 0.05);
    rt.RunFor(0.55);
    EXPECT_FLOAT_EQ(n->localPosition.y, 1);
}

}  // namespace
}  // namespace vestara
