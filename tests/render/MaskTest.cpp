// Sprite masks: renderers visible inside are cut to the silhouettes of the masks whose range holds
// their order; visible outside are cut away there; masks themselves never show.
#include "engine/SpriteMask.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

class MaskTest : public RenderTest {
protected:
    // A disc mask of the given diameter (design px) centred on a design point.
    SpriteMask* DiscMask(const std::string& name, Vec2 centre, int diameter, int back, int front, int layer = 0) {
        Node* node = runtime.CreateNode(name);
        node->localPosition = World(centre.x, centre.y);
        node->sortingLayer = layer;
        auto* mask = node->Add<SpriteMask>();
        mask->sprite = Disc(diameter);
        mask->backOrder = back;
        mask->frontOrder = front;
        return mask;
    }
    SpriteRenderer* Square(const std::string& name, Vec2 centre, int w, int h, Color c, int order,
                           MaskInteraction interaction, int layer = 0) {
        auto* r = WorldSprite(name, Solid(w, h, c), World(centre.x, centre.y), layer, order);
        r->maskInteraction = interaction;
        return r;
    }
};

TEST_F(MaskTest, VisibleInsideShowsOnlyWithinTheSilhouette) {
    DiscMask("mask", {375, 667}, 200, 0, 10);
    Square("inside", {375, 667}, 300, 300, {1, 0, 0, 1}, 5, MaskInteraction::VisibleInside);
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 375 + 90, 667), kRed));       // just inside the rim
    EXPECT_TRUE(Near(PixelAt(frame, 375 + 110, 667), kBlack));    // just outside, still on the square
    EXPECT_TRUE(Near(PixelAt(frame, 375 + 130, 667 + 130), kBlack));  // the square's corner
}

TEST_F(MaskTest, MaskIsInvisibleAndLeavesOtherRenderersAlone) {
    DiscMask("mask", {375, 667}, 200, 0, 10);
    Square("plain", {375, 667}, 300, 300, {0, 0, 1, 1}, 5, MaskInteraction::None);
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, 375 + 130, 667 + 130), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667 - 160), kBlack));
}

TEST_F(MaskTest, VisibleOutsideIsCutAwayInsideTheSilhouette) {
    DiscMask("mask", {375, 667}, 200, 0, 10);
    Square("outside", {375, 667}, 300, 300, {0, 1, 0, 1}, 5, MaskInteraction::VisibleOutside);
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 375 + 130, 667 + 130), kGreen));
}

struct RangeCase {
    const char* name;
    int order;
    bool shownInside;
};

TEST_F(MaskTest, OnlyRenderersInTheRangeBackExclusiveFrontInclusiveAreCut) {
    // Mask range (0, 10]. Renderers outside it are covered by no mask: visible inside shows nothing.
    const RangeCase cases[] = {
        {"order at the front edge is covered", 10, true},
        {"order just above the back edge is covered", 1, true},
        {"order at the back edge is not covered", 0, false},
        {"order above the front edge is not covered", 11, false},
    };
    DiscMask("mask", {375, 667}, 200, 0, 10);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* r = Square("square", {375, 667}, 300, 300, {1, 0, 0, 1}, c.order, MaskInteraction::VisibleInside);
        Image frame = Frame();
        EXPECT_TRUE(Near(PixelAt(frame, 375, 667), c.shownInside ? kRed : kBlack));
        EXPECT_TRUE(Near(PixelAt(frame, 375 + 130, 667 + 130), kBlack));
        runtime.DestroyImmediate(&r->GetNode());
    }
}

TEST_F(MaskTest, RendererOutsideOneMasksRangeIgnoresItsSilhouette) {
    // Left disc covers (0, 10], right disc (10, 20]; a bar at order 15 shows only in the right one,
    // and a bar at order 5 only in the left one.
    DiscMask("left", {225, 500}, 200, 0, 10);
    DiscMask("right", {525, 500}, 200, 10, 20);
    Square("high", {375, 500}, 600, 60, {1, 0, 0, 1}, 15, MaskInteraction::VisibleInside);
    DiscMask("left2", {225, 900}, 200, 0, 10);
    DiscMask("right2", {525, 900}, 200, 10, 20);
    Square("low", {375, 900}, 600, 60, {0, 0, 1, 1}, 5, MaskInteraction::VisibleInside);
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 525, 500), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 225, 500), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 225, 900), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, 525, 900), kBlack));
}

TEST_F(MaskTest, TwoMasksCoveringOneRendererShowItInsideEither) {
    DiscMask("left", {225, 667}, 200, 0, 10);
    DiscMask("right", {525, 667}, 200, 0, 10);
    Square("bar", {375, 667}, 600, 60, {1, 0, 0, 1}, 5, MaskInteraction::VisibleInside);
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 225, 667), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 525, 667), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667), kBlack));  // between the discs
    EXPECT_TRUE(Near(PixelAt(frame, 60, 667), kBlack));   // beyond the left disc
}

TEST_F(MaskTest, MaskOnAnotherLayerDoesNotCover) {
    runtime.Layers().Set({"Default", "Other"});
    DiscMask("mask", {375, 667}, 200, 0, 10, 1);
    Square("square", {375, 667}, 300, 300, {1, 0, 0, 1}, 5, MaskInteraction::VisibleInside, 0);
    EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), kBlack));
}

TEST_F(MaskTest, AlphaCutoffDecidesTheSilhouette) {
    // Left half faint (alpha 0.1), right half strong (alpha 0.9).
    Node* node = runtime.CreateNode("mask");
    auto* mask = node->Add<SpriteMask>();
    mask->sprite = Picture(200, 200, [](float u, float) { return Color{1, 1, 1, u < 0.5f ? 0.1f : 0.9f}; });
    mask->frontOrder = 10;
    mask->alphaCutoff = 0.5f;
    Square("square", {375, 667}, 200, 200, {1, 0, 0, 1}, 5, MaskInteraction::VisibleInside);
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 325, 667), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 425, 667), kRed));

    mask->alphaCutoff = 0.05f;
    frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 325, 667), kRed));
}

TEST_F(MaskTest, ManyMasksBeyondTheStencilBitsStillCutCorrectly) {
    // Twelve separate discs, each covering its own order; twelve squares each inside its disc.
    for (int i = 0; i < 12; ++i) {
        float x = 75 + (i % 4) * 200, y = 300 + (i / 4) * 300;
        DiscMask("mask" + std::to_string(i), {x, y}, 100, i * 10, i * 10 + 5);
        Square("sq" + std::to_string(i), {x, y}, 160, 160, {1, 0, 0, 1}, i * 10 + 3, MaskInteraction::VisibleInside);
    }
    Image frame = Frame();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        int x = 75 + (i % 4) * 200, y = 300 + (i / 4) * 300;
        EXPECT_TRUE(Near(PixelAt(frame, x, y), kRed));
        EXPECT_TRUE(Near(PixelAt(frame, x + 70, y + 70), kBlack));
    }
}

}  // namespace
}  // namespace vestara::testing
