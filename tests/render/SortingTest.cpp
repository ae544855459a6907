// Drawing order: sorting layer first, then order, then hierarchy; overlay UI above the world;
// particles inside a canvas among its pictures.
#include "engine/Canvas.h"
#include "engine/ParticleEffect.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

class SortingTest : public RenderTest {};

// One arrangement of the two sprites, with the colour expected where they overlap.
struct OrderCase {
    const char* name;
    int redLayer, redOrder, blueLayer, blueOrder;
    bool redCreatedFirst;
    Rgb expected;
};

// At 100 pixels a unit the red square covers x 275 to 475 and the blue one, moved by 0.5 units, x
// 325 to 525. They share x 325 to 475, so x 400 shows the winner, while x 300 and x 520 show that
// both were drawn at all.
TEST_F(SortingTest, LayerThenOrderThenHierarchyDecideWhichSpriteIsOnTop) {
    const OrderCase cases[] = {
        {"higher order on top", 0, 5, 0, 1, false, kRed},
        {"lower order below", 0, 1, 0, 5, false, kBlue},
        {"a later layer beats a higher order", 1, 0, 0, 100, false, kRed},
        {"an earlier layer loses to a lower order", 0, 100, 1, -5, false, kBlue},
        {"same layer and order: later in the hierarchy on top", 0, 3, 0, 3, false, kRed},
        {"same layer and order: earlier in the hierarchy below", 0, 3, 0, 3, true, kBlue},
    };
    // The layer numbers in the cases are positions in this list: 0 is "Default", 1 is "Front" and
    // draws later.
    runtime.Layers().Set({"Default", "Front"});
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = runtime.CreateNode("case");
        auto red = [&] { WorldSprite("red", Solid(200, 200, {1, 0, 0, 1}), {0, 0, 0}, c.redLayer, c.redOrder, root); };
        auto blue = [&] { WorldSprite("blue", Solid(200, 200, {0, 0, 1, 1}), {0.5f, 0, 0}, c.blueLayer, c.blueOrder, root); };
        // Both are children of the same root, so the order of creation is their order in the
        // hierarchy. It decides only the last two cases, where layer and order are equal.
        if (c.redCreatedFirst) {
            red();
            blue();
        } else {
            blue();
            red();
        }
        Image frame = Frame();
        EXPECT_TRUE(Near(PixelAt(frame, 400, 667), c.expected));  // where both overlap
        EXPECT_TRUE(Near(PixelAt(frame, 300, 667), kRed));        // red alone
        EXPECT_TRUE(Near(PixelAt(frame, 520, 667), kBlue));       // blue alone
        EXPECT_TRUE(Near(PixelAt(frame, 375, 300), kBlack));      // nothing
        // Without this the sprites of one case would still be in the next case's frame.
        runtime.DestroyImmediate(root);
    }
}

TEST_F(SortingTest, OverlayCanvasDrawsAboveEveryWorldLayer) {
    runtime.Layers().Set({"Default", "Front"});
    WorldSprite("world", Solid(300, 300, {1, 0, 0, 1}), {0, 0, 0}, 1, 1000);
    Node* canvas = UiNode("canvas", {0, 0, 750, 1334});
    canvas->Add<Canvas>();
    // The panel covers x 325 to 425 in the middle of the sprite's 225 to 525, so x 375 tests the
    // overlap and x 300 the sprite beside it.
    Node* panel = UiNode("panel", {325, 617, 100, 100}, canvas);
    panel->Add<UIImage>()->color = {0, 1, 0, 1};
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667), kGreen));
    EXPECT_TRUE(Near(PixelAt(frame, 300, 667), kRed));
}

TEST_F(SortingTest, CameraSpaceCanvasSortsAmongSpritesByItsLayer) {
    runtime.Layers().Set({"Back", "Middle", "Top"});
    WorldSprite("middle", Solid(300, 300, {1, 0, 0, 1}), {0, 0, 0}, 1, 0);
    Node* canvas = UiNode("canvas", {0, 0, 750, 1334});
    // With overlay off, the canvas takes its place among the sprites by its node's sorting layer.
    canvas->Add<Canvas>()->overlay = false;
    UiNode("panel", {325, 617, 100, 100}, canvas)->Add<UIImage>()->color = {0, 1, 0, 1};

    canvas->sortingLayer = 0;  // behind the sprite
    EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), kRed));
    canvas->sortingLayer = 2;  // in front
    // The sorting layer is a plain field and a frame has already been drawn with the old value, so
    // the change is announced by hand before the next frame.
    runtime.MarkHierarchyDirty();
    EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), kGreen));
}

// A particle effect on a popup draws with the popup's canvas: over the pictures before it in the
// hierarchy, under those after it (not under the whole overlay, where no one would see it).
TEST_F(SortingTest, ParticlesInACanvasDrawAmongItsPictures) {
    Node* canvas = UiNode("canvas", {0, 0, 750, 1334});
    canvas->Add<Canvas>();
    UiNode("card", {175, 467, 400, 400}, canvas)->Add<UIImage>()->color = {0, 1, 0, 1};
    // Created between the card and the label, which puts the effect between them in the hierarchy;
    // the expected colours rest on this order.
    Node* spark = UiNode("spark", {325, 617, 100, 100}, canvas);
    auto* fx = spark->Add<ParticleEffect>();
    fx->startColor = fx->endColor = {1, 0, 0, 1};
    Particle p;
    p.position = spark->WorldPosition();  // the canvas centre
    p.size = 2;                            // 200 px across
    p.lifetime = 10;
    // The particle is put in directly rather than emitted, so its place, size and colour are
    // known.
    fx->MutableParticles().push_back(p);
    UiNode("label", {365, 657, 20, 20}, canvas)->Add<UIImage>()->color = {0, 0, 1, 1};
    Image frame = Frame();
    // x 395 is on the card but just right of the label, which covers x 365 to 385; x 375 is under
    // the label, and (200, 500) is a corner of the card that the particle does not reach.
    EXPECT_TRUE(Near(PixelAt(frame, 395, 667), kRed, 10)) << "over the card before it";
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667), kBlue, 10)) << "under the label after it";
    EXPECT_TRUE(Near(PixelAt(frame, 200, 500), kGreen, 10));
}

}  // namespace
}  // namespace vestara::testing
