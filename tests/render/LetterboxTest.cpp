// Fitting the design canvas into windows of any shape (a taller phone gets a taller canvas, not
// bars), and touches back to design pixels.
#include <gtest/gtest.h>

#include "front/Letterbox.h"

namespace vestara {
namespace {

struct FitCase {
    int w, h;
    Letterbox expected;
};

TEST(LetterboxTest, TallWindowsAreFilledAndWideOnesKeepTheCanvasBetweenSideBars) {
    const FitCase cases[] = {
        {750, 1334, {0, 0, 750, 1334, 1.f, 1334}},
        {540, 960, {0, 0, 540, 960, 0.7196f, 1334}},
        {1000, 1334, {125, 0, 750, 1334, 1.f, 1334}},      // bars left and right
        {750, 1500, {0, 0, 750, 1500, 1.f, 1500}},         // a taller canvas, no bars
        {450, 975, {0, 0, 450, 975, 0.6f, 1625}},          // 9:19.5
        {540, 1170, {0, 0, 540, 1170, 0.72f, 1625}},       // 9:19.5
        {450, 1050, {0, 0, 450, 1050, 0.6f, 1750}},        // 9:21
        {450, 1200, {0, 60, 450, 1080, 0.6f, 1800}},       // taller than any phone: bars above and below
        {1920, 1080, {656, 0, 607, 1080, 0.8096f, 1334}},  // a landscape window
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
        EXPECT_NEAR(box.scale, c.expected.scale, 1e-3);
        EXPECT_FLOAT_EQ(box.canvasHeight, c.expected.canvasHeight);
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

    // A 9:19.5 window: its bottom-right corner is the tall canvas's, and drags stay on it.
    Letterbox tall = Letterbox::Fit(450, 975);
    Vec2 corner = tall.ToDesign({450, 975});
    EXPECT_NEAR(corner.x, 750, 1e-3);
    EXPECT_NEAR(corner.y, 1625, 1e-3);
    EXPECT_EQ(tall.ClampToCanvas({800, 1700}), (Vec2{750, 1625}));
    EXPECT_EQ(tall.ClampToCanvas({-5, -5}), (Vec2{0, 0}));
}

}  // namespace
}  // namespace vestara
