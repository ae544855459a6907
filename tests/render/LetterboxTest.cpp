// Fitting the design canvas into windows of any shape, and touches back to design pixels.
#include <gtest/gtest.h>

#include "front/Letterbox.h"

namespace vestara {
namespace {

struct FitCase {
    int w, h;
    Letterbox expected;
};

TEST(LetterboxTest, CanvasKeepsItsAspectCentredInTheWindow) {
    const FitCase cases[] = {
        {750, 1334, {0, 0, 750, 1334, 1.f}},
        {540, 960, {0, 0, 540, 960, 0.7196f}},
        {1000, 1334, {125, 0, 750, 1334, 1.f}},    // bars left and right
        {750, 1500, {0, 83, 750, 1334, 1.f}},      // bars above and below
        {1920, 1080, {656, 0, 607, 1080, 0.8096f}},  // a landscape window
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
        EXPECT_NEAR(box.scale, c.expected.scale, 1e-3);
    }
    EXPECT_TRUE(Letterbox::Fit(0, 100).Empty());
}

TEST(LetterboxTest, WindowPointsMapToDesignPixelsAcrossTheBars) {
    Letterbox box = Letterbox::Fit(1000, 1334);  // 125 px bars at the sides
    Vec2 d = box.ToDesign({125 + 375, 667});
    EXPECT_NEAR(d.x, 375, 1e-3);
    EXPECT_NEAR(d.y, 667, 1e-3);
    EXPECT_FALSE(box.Contains({100, 667}));
    EXPECT_TRUE(box.Contains({130, 667}));
    Letterbox half = Letterbox::Fit(375, 667);
    Vec2 h = half.ToDesign({100, 200});
    EXPECT_NEAR(h.x, 200, 0.5);
    EXPECT_NEAR(h.y, 400, 0.5);
    Vec2 back = half.ToFramebuffer(h);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
}

}  // namespace
}  // namespace vestara
