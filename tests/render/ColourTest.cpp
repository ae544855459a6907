// Tint, alpha and the group alpha of UI trees; scale and rotation of world sprites.
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

// Draws one small scene per test, reads pixels back from the frame and compares them with colours
// worked out by hand. The expected values count on the black canvas underneath, so whatever a test
// draws must be gone before the next scene. Probes sit around the canvas centre (375, 667), where
// a world sprite at the origin lands.
class ColourTest : public RenderTest {};

struct TintCase {
    const char* name;
    Color picture, tint;
    Rgb expected;  // over black
};

// Channels of picture and tint multiply, then the product of both alphas weighs the result against
// black: 0.8 * 0.5 * 255 is 102, and alphas of 0.5 and 0.5 leave 0.25 * 255, about 64.
TEST_F(ColourTest, TintMultipliesThePictureAndAlphaBlendsOverWhatIsBelow) {
    const TintCase cases[] = {
        {"opaque white tinted red", {1, 1, 1, 1}, {1, 0, 0, 1}, {255, 0, 0}},
        {"tint halves a channel", {0.8f, 0.4f, 0.2f, 1}, {0.5f, 1, 1, 1}, {102, 102, 51}},
        {"half alpha over black", {1, 1, 1, 1}, {0, 1, 0, 0.5f}, {0, 128, 0}},
        {"half-transparent picture", {0, 0, 1, 0.5f}, {1, 1, 1, 1}, {0, 0, 128}},
        {"alphas multiply", {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, {64, 64, 64}},
        {"fully transparent tint draws nothing", {1, 1, 1, 1}, {1, 1, 1, 0}, {0, 0, 0}},
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* r = WorldSprite("s", Solid(100, 100, c.picture), {0, 0, 0});
        r->color = c.tint;
        EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), c.expected, 4));
        // Without this the next case would blend over this sprite instead of over black.
        runtime.DestroyImmediate(&r->GetNode());
    }
}

TEST_F(ColourTest, AlphaBlendsOverALowerSprite) {
    WorldSprite("below", Solid(100, 100, {0, 0, 1, 1}), {0, 0, 0}, 0, 0);
    // Order 1 puts red over blue at order 0: 0.25 * 255 gives 64 red, and the remaining 0.75
    // leaves 191 blue.
    WorldSprite("above", Solid(100, 100, {1, 0, 0, 1}), {0, 0, 0}, 0, 1)->color = {1, 1, 1, 0.25f};
    EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), {64, 0, 191}, 4));
}

TEST_F(ColourTest, GroupAlphaOfAncestorsFadesUiImages) {
    Node* panel = UiNode("panel", {0, 0, 750, 1334});
    panel->groupAlpha = 0.5f;
    Node* inner = UiNode("inner", {300, 600, 150, 150}, panel);
    // The image's own node counts as well as its parent: 0.5 * 0.5 leaves a quarter of white, 64.
    inner->groupAlpha = 0.5f;
    inner->Add<UIImage>()->color = {1, 1, 1, 1};
    EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), {64, 64, 64}, 4));
}

TEST_F(ColourTest, WorldSpritesFollowScaleRotationAndParents) {
    // A 200 x 20 bar turned 90 degrees stands upright; its parent doubles it and moves it right.
    Node* parent = runtime.CreateNode("parent");
    parent->localPosition = {1, 0, 0};
    parent->localScale = {2, 2, 1};
    auto* bar = WorldSprite("bar", Solid(100, 10, {1, 1, 1, 1}), {0, 0, 0}, 0, 0, parent);
    bar->GetNode().localRotation = 90;
    Image frame = Frame();
    // Doubled and upright, the bar covers x 465 to 485 and y 567 to 767, so 90 px from the centre
    // is inside and 110 px is past its end.
    EXPECT_TRUE(Near(PixelAt(frame, 475, 667 - 90), kWhite));  // up along the turned bar
    EXPECT_TRUE(Near(PixelAt(frame, 475, 667 + 90), kWhite));
    EXPECT_TRUE(Near(PixelAt(frame, 475 + 40, 667), kBlack));  // the bar is 20 px wide now
    EXPECT_TRUE(Near(PixelAt(frame, 475, 667 - 110), kBlack));
}

TEST_F(ColourTest, FlipXMirrorsThePicture) {
    auto* r = WorldSprite("s", Picture(100, 100, [](float u, float) { return u < 0.5f ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}; }),
                          {0, 0, 0});
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 350, 667), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 400, 667), kBlue));
    // The flip is set on a sprite that was already drawn, so the change has to show in the next
    // frame.
    r->flipX = true;
    frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 350, 667), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, 400, 667), kRed));
}

}  // namespace
}  // namespace vestara::testing
