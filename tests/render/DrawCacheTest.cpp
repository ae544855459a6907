// Cached groups: the sprites and masks under a DrawCache node are drawn once into a texture and
// put on screen from it while they stay still. The frame must look as it does drawn sprite by
// sprite, before and after anything in the group changes or moves.
#include <algorithm>

#include "engine/DrawCache.h"
#include "engine/SpriteMask.h"
#include "front/Renderer.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

// The largest difference of one channel between two frames of the same size.
int MaxDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 255;
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

class DrawCacheTest : public RenderTest {
protected:
    // A backdrop outside the group, then the group: see-through layers over each other, a disc mask
    // with one square shown inside it and one cut away by it.
    void SetUp() override {
        WorldSprite("backdrop", Picture(300, 300, [](float u, float v) { return Color{u, v, 0.5f, 1}; }),
                    World(375, 667), 0, 0);
        group = runtime.CreateNode("model");
        cache = group->Add<DrawCache>();
        const Color colours[] = {{1, 0, 0, 0.6f}, {0, 1, 0, 0.5f}, {0, 0, 1, 0.4f}, {1, 1, 0, 0.7f}, {1, 0, 1, 0.3f}};
        for (int i = 0; i < 5; ++i)
            parts.push_back(WorldSprite("part" + std::to_string(i), Solid(120, 160, colours[i]),
                                        World(330 + 20 * i, 620 + 15 * i), 0, 10 + i, group));
        maskNode = runtime.CreateNode("mask", group);
        maskNode->localPosition = World(375, 700);
        auto* mask = maskNode->Add<SpriteMask>();
        mask->sprite = Disc(110);
        mask->backOrder = 19;
        mask->frontOrder = 21;
        auto* inside = WorldSprite("inside", Solid(200, 200, {0, 1, 1, 0.8f}), World(375, 700), 0, 20, group);
        inside->maskInteraction = MaskInteraction::VisibleInside;
        auto* outside = WorldSprite("outside", Solid(180, 60, {1, 0.5f, 0, 1}), World(375, 700), 0, 21, group);
        outside->maskInteraction = MaskInteraction::VisibleOutside;
        parts.push_back(inside);
        parts.push_back(outside);
    }

    // The frame as it looks drawn sprite by sprite (the group's cache off for it).
    Image Reference() {
        cache->SetEnabled(false);
        Image frame = Frame();
        cache->SetEnabled(true);
        return frame;
    }
    // Frames until the group's still sprites are drawn from their layer.
    Image Settled() {
        Image frame;
        for (int i = 0; i < 12; ++i) frame = Frame();
        return frame;
    }

    Node* group = nullptr;
    Node* maskNode = nullptr;
    DrawCache* cache = nullptr;
    std::vector<SpriteRenderer*> parts;
};

TEST_F(DrawCacheTest, AStillGroupIsDrawnFromItsLayerAndLooksTheSame) {
    Image reference = Reference();
    Image cached = Settled();
    EXPECT_GE(Front().Stats().layersReused, 1);
    EXPECT_EQ(Front().Stats().layersDrawn, 0);
    EXPECT_EQ(Front().Stats().sprites, 1);  // the backdrop; the group's seven come from the layer
    // Blending onto a clear layer first rounds differently by a level at most.
    EXPECT_LE(MaxDifference(reference, cached), 2);
    EXPECT_TRUE(Near(PixelAt(cached, 375, 700), PixelAt(reference, 375, 700), 2));
}

TEST_F(DrawCacheTest, AChangeInTheGroupShowsAtOnceAndSettlesBackIntoTheLayer) {
    Settled();
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a colour", [this] { parts[2]->color = {0.2f, 0.9f, 0.4f, 1}; }},
        {"a picture", [this] { parts[0]->SetSprite(Disc(150, {0.9f, 0.1f, 0.6f, 1})); }},
        {"the group's place", [this] { group->localPosition = {0.4f, -0.3f, 0}; }},
        {"the mask's place", [this] { maskNode->localPosition = World(350, 680); }},
        {"a sprite hidden", [this] { parts[4]->GetNode().SetActive(false); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        Image first = Frame();
        EXPECT_LE(MaxDifference(Reference(), first), 2);
        Image settled = Settled();
        EXPECT_GE(Front().Stats().layersReused, 1);
        EXPECT_LE(MaxDifference(Reference(), settled), 2);
    }
}

TEST_F(DrawCacheTest, ASpriteThatKeepsMovingIsDrawnDirectlyBetweenLayersOfTheRest) {
    Settled();
    for (int i = 0; i < 12; ++i) {
        parts[2]->GetNode().localPosition = World(370 + 3 * float(i), 650);
        Image moving = Frame();
        if (i >= 9) {
            // The parts below and above the moving one are layers of their own, kept from frame to frame.
            EXPECT_EQ(Front().Stats().layersDrawn, 0);
            EXPECT_GE(Front().Stats().sprites, 2);  // the backdrop and the moving part
        }
        EXPECT_LE(MaxDifference(Reference(), moving), 2) << "frame " << i;
    }
}

// A picture scaled over the whole canvas is drawn once at the framebuffer's size and copied from
// there, pixel for pixel, until it changes.
class BackdropCacheTest : public RenderTest {};

TEST_F(BackdropCacheTest, AStillBackdropIsCopiedFromItsLayerExactly) {
    Node* node = UiNode("backdrop", {0, 0, 750, 1334});
    auto* image = node->Add<UIImage>();
    image->sprite = Picture(300, 500, [](float u, float v) { return Color{u, v, 1 - u * v, 1}; });
    UiNode("front", {300, 600, 150, 150})->Add<UIImage>()->color = {1, 0, 0, 0.5f};
    Image direct = Frame();  // a new backdrop is drawn as it is
    EXPECT_EQ(Front().Stats().layersReused, 0);
    Image copied;
    for (int i = 0; i < 6; ++i) copied = Frame();
    EXPECT_EQ(Front().Stats().layersReused, 1);
    EXPECT_EQ(MaxDifference(direct, copied), 0);

    image->color = {0.5f, 0.5f, 0.5f, 1};
    Image changed = Frame();
    EXPECT_EQ(Front().Stats().layersReused, 0);
    for (int i = 0; i < 6; ++i) copied = Frame();
    EXPECT_EQ(Front().Stats().layersReused, 1);
    EXPECT_EQ(MaxDifference(changed, copied), 0);
    EXPECT_TRUE(Near(PixelAt(copied, 10, 10), PixelAt(changed, 10, 10), 0));
}

}  // namespace
}  // namespace vestara::testing
