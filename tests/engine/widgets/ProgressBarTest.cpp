/*
 * Sets a progress bar's value and reads the result from its fill child. An image with a fill
 * method is driven through its fillAmount; a plain rectangle is narrowed instead.
 */
#include "engine/ProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/widgets/WidgetScreen.h"

namespace vestara {
namespace {

using testing::WidgetScreen;

TEST(ProgressBar, ValueIsClampedAndDrivesAnImageFill) {
    struct Case {
        float in, out;
    };
    WidgetScreen s;
    Node* bar = s.Panel(s.canvas, "bar", {400, 40});
    Node* fill = s.Panel(bar, "fill", {400, 40});
    fill->Get<UIImage>()->fillMethod = ImageFill::Horizontal;
    auto* pb = bar->Add<ProgressBar>();
    // NaN and infinity both become 0, so infinity is not treated as a large number, which would
    // clamp to 1 as 1.7 does.
    for (Case c : {Case{0.25f, 0.25f}, Case{-0.5f, 0}, Case{1.7f, 1}, Case{NAN, 0}, Case{INFINITY, 0}}) {
        pb->SetValue(c.in);
        EXPECT_EQ(pb->Value(), c.out) << c.in;
        EXPECT_EQ(fill->Get<UIImage>()->fillAmount, c.out) << c.in;
    }
}

TEST(ProgressBar, ARectangleFillNarrowsFromTheRightKeepingItsInset) {
    WidgetScreen s;
    Node* bar = s.Panel(s.canvas, "bar", {400, 40});
    Node* fill = s.Panel(bar, "fill", {0, 0});
    // Stretched to the bar with 8 px taken off, the fill is 400 - 8 = 392 px wide at full value,
    // and 0.25 gives 98.
    fill->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8}};  // 4 px inside the frame
    auto* pb = bar->Add<ProgressBar>();
    Rect full = fill->ScreenRect();
    // The values go down to 0 and up again, so a width worked out from the last one instead of the
    // full one would show.
    for (float v : {0.5f, 0.f, 1.f, 0.25f}) {
        pb->SetValue(v);
        Rect r = fill->ScreenRect();
        EXPECT_FLOAT_EQ(r.x, full.x) << v;
        EXPECT_FLOAT_EQ(r.w, 392 * v) << v;
        EXPECT_FLOAT_EQ(r.h, full.h);
    }
}

}  // namespace
}  // namespace vestara
