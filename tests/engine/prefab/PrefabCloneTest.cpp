/*
 * Builds one tree from prefab text, clones it and compares the copy with the original. The
 * fixture's constructor makes the source before each test, and the tests then clone it under
 * another node, under no parent or under itself. A recursive comparison covers node state,
 * component types and children, while component settings are checked field by field in the first
 * test. The remaining tests cover components that cloning leaves out with a warning, a copy placed
 * in its own source, and nodes already marked for destruction.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Prefabs.h"
#include "engine/ProgressBar.h"
#include "engine/Runtime.h"
#include "engine/ScrollView.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/prefab/PrefabTestSupport.h"

namespace vestara {
namespace {

using prefabtest::LogCatcher;

// Adds nothing to Behaviour. It gives the tests a component type that Clone does not copy, and its
// name is what the warning is searched for.
struct CellController : Behaviour {};

// Prefabs is built from the runtime and the sprite library, so both must be declared before it.
// The null second argument means there is no content pack, and the source therefore has to come
// from text.
struct PrefabClone : ::testing::Test {
    Runtime rt;
    SpriteLibrary sprites{nullptr};
    Prefabs prefabs{rt, nullptr, &sprites};
    // Stays null if the prefab text is refused, so the tests assert on it before use.
    Node* source = nullptr;

    PrefabClone() {
        Image image;
        // Four pixels of four RGBA bytes each give the 16 bytes assigned on the next line, all 255
        // for opaque white.
        image.width = image.height = 2;
        image.rgba.assign(16, 255);
        sprites.Add("dot", Sprite::FromImage(std::move(image), "dot"));
        // The prefab below names the layer "UI" and the sprite "dot", so both are registered
        // before it is built.
        rt.Layers().Set({"Default", "UI"});
        source = prefabs.InstantiateText(R"({"root": {"name": "cell", "anchor": "top-left",
            "rect": {"pos": [5, -6], "size": [300, 90]}, "layer": "UI", "order": 4, "alpha": 0.5,
            "blocksInput": false, "interactable": false, "scale": 1.5, "rotation": 10,
            "canvas": {"overlay": false}, "image": {"sprite": "dot", "color": "#123456", "fill": "horizontal",
                "fillAmount": 0.7, "alphaHit": 0.2, "raycast": false},
            "button": {"interactable": false},
            "animator": {"default": "pulse", "speed": 2},
            "children": [
                {"name": "label", "anchor": "stretch", "text": {"text": "Row", "size": 22, "align": "right", "bold": true}},
                {"name": "hidden", "active": false, "pos": [1, 2, 3],
                 "sprite": {"sprite": "dot", "mask": "outside", "color": "#FF0000"},
                 "mask": {"cutoff": 0.3, "front": 5, "back": 1},
                 "particles": {"rate": 7, "burst": 3, "endColor": "#00FF00", "emitterSize": [2, 3]}},
                {"name": "scroller", "anchor": "stretch", "scroll": {"horizontal": true, "content": "inner/list"},
                 "children": [{"name": "inner", "children": [{"name": "list", "anchor": "top-left"}]}]},
                {"name": "bar", "anchor": "center", "rect": {"size": [200, 20]}, "progress": {"value": 0.5},
                 "children": [{"name": "fill", "anchor": "stretch"}]}]},
            "clips": [{"name": "pulse", "loop": true, "duration": 1,
                "tracks": [{"property": "scale", "keys": [[0, 1], [0.5, 1.2], [1, 1]]}]}]})",
                                             "cell", nullptr);
    }
};

// Compares two nodes and then their children pair by pair, in order. Only local values are
// compared, so the trees may hang under different parents. A failed ASSERT leaves just the current
// call: the nodes below that one are skipped, but its siblings are still compared.
void ExpectSameNode(const Node& a, const Node& b) {
    // Traces stack up through the recursion, so a failure shows the path of the node it happened
    // on.
    SCOPED_TRACE(a.Path());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf());
    EXPECT_EQ(a.localPosition, b.localPosition);
    EXPECT_EQ(a.localScale, b.localScale);
    EXPECT_EQ(a.localRotation, b.localRotation);
    // Has to stop here on a mismatch, because the rectangles of both nodes are dereferenced below.
    ASSERT_EQ(a.IsUI(), b.IsUI());
    if (a.IsUI()) {
        const UIRect& ra = *a.RectIfUI();
        const UIRect& rb = *b.RectIfUI();
        EXPECT_EQ(ra.anchorMin, rb.anchorMin);
        EXPECT_EQ(ra.anchorMax, rb.anchorMax);
        EXPECT_EQ(ra.pivot, rb.pivot);
        EXPECT_EQ(ra.anchoredPosition, rb.anchoredPosition);
        EXPECT_EQ(ra.sizeDelta, rb.sizeDelta);
    }
    EXPECT_EQ(a.groupAlpha, b.groupAlpha);
    EXPECT_EQ(a.groupBlocksInput, b.groupBlocksInput);
    EXPECT_EQ(a.groupInteractable, b.groupInteractable);
    EXPECT_EQ(a.sortingLayer, b.sortingLayer);
    EXPECT_EQ(a.sortingOrder, b.sortingOrder);
    // Equal counts are needed before b is indexed with a's positions.
    ASSERT_EQ(a.Components().size(), b.Components().size());
    for (size_t i = 0; i < a.Components().size(); ++i) {
        const Component& ca = *a.Components()[i];
        const Component& cb = *b.Components()[i];
        // On references typeid gives the dynamic type, so this checks that the same kinds of
        // component come in the same order. Their settings are not compared here.
        EXPECT_EQ(typeid(ca), typeid(cb));
    }
    ASSERT_EQ(a.ChildCount(), b.ChildCount());
    for (size_t i = 0; i < a.ChildCount(); ++i) ExpectSameNode(*a.Child(i), *b.Child(i));
}

TEST_F(PrefabClone, CopiesTheTreeAndEveryComponentsSettings) {
    ASSERT_NE(source, nullptr);
    Node* holder = rt.CreateNode("holder");
    Node* copy = prefabs.Clone(*source, holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), holder);
    ExpectSameNode(*source, *copy);

    auto* img = copy->Get<UIImage>();
    EXPECT_EQ(img->sprite, source->Get<UIImage>()->sprite);
    EXPECT_EQ(img->color, source->Get<UIImage>()->color);
    // Literal values from the prefab text are expected here, since comparing with the source alone
    // would also pass if both sides had lost the setting.
    EXPECT_EQ(img->fillMethod, ImageFill::Horizontal);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.7f);
    EXPECT_FLOAT_EQ(img->alphaHitThreshold, 0.2f);
    EXPECT_FALSE(img->raycastTarget);
    EXPECT_FALSE(copy->Get<Canvas>()->overlay);
    EXPECT_FALSE(copy->Get<Button>()->interactable);

    auto* text = copy->Find("label")->Get<UIText>();
    EXPECT_EQ(text->text, "Row");
    EXPECT_FLOAT_EQ(text->fontSize, 22);
    EXPECT_EQ(text->align, TextAlign::Right);
    EXPECT_TRUE(text->bold);

    Node* hidden = copy->Find("hidden");
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_EQ(hidden->Get<SpriteRenderer>()->maskInteraction, MaskInteraction::VisibleOutside);
    // A six-digit colour leaves alpha at 1, so "#FF0000" becomes {1, 0, 0, 1}.
    EXPECT_EQ(hidden->Get<SpriteRenderer>()->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(hidden->Get<SpriteMask>()->alphaCutoff, 0.3f);
    EXPECT_EQ(hidden->Get<SpriteMask>()->frontOrder, 5);
    EXPECT_EQ(hidden->Get<SpriteMask>()->backOrder, 1);
    EXPECT_FLOAT_EQ(hidden->Get<ParticleEffect>()->rate, 7);
    EXPECT_EQ(hidden->Get<ParticleEffect>()->burst, 3);
    EXPECT_EQ(hidden->Get<ParticleEffect>()->endColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(hidden->Get<ParticleEffect>()->emitterSize, (Vec2{2, 3}));

    // Widgets point at their own copies of the nodes they name.
    auto* scroll = copy->Find("scroller")->Get<ScrollView>();
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_EQ(scroll->Content(), copy->Find("scroller/inner/list"));
    // Cloning must not redirect the source's own pointer to the new nodes either.
    EXPECT_EQ(source->Find("scroller")->Get<ScrollView>()->Content(), source->Find("scroller/inner/list"));
    auto* bar = copy->Find("bar")->Get<ProgressBar>();
    EXPECT_FLOAT_EQ(bar->Value(), 0.5f);
    // The prefab text names no fill node for this bar; the child called "fill" is the one in use.
    EXPECT_EQ(bar->Fill(), copy->Find("bar/fill"));
    EXPECT_EQ(copy->Find("bar/fill")->ScreenRect().w, source->Find("bar/fill")->ScreenRect().w);

    // The animator has the clips and plays its default once shown.
    auto* animator = copy->Get<Animator>();
    EXPECT_EQ(animator->ClipNames(), std::vector<std::string>{"pulse"});
    EXPECT_EQ(animator->defaultClip, "pulse");
    EXPECT_FLOAT_EQ(animator->speed, 2);
    // No frame is run between Clone and this check, so playback must already have begun when Clone
    // returns.
    EXPECT_TRUE(animator->IsPlaying("pulse"));
}

// The unknown component sits on two nodes, the root and "label", yet one warning is expected for
// the type. The rest of the node is still copied, as the image shows.
TEST_F(PrefabClone, SkipsComponentsItDoesNotKnowWithOneWarningPerType) {
    ASSERT_NE(source, nullptr);
    source->Add<CellController>();
    source->Find("label")->Add<CellController>();
    LogCatcher log;
    Node* copy = prefabs.Clone(*source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Get<CellController>(), nullptr);
    EXPECT_NE(copy->Get<UIImage>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warn, "CellController"), 1u) << log.All();
}

// The source has four children, so it ends with five and the copy with four. Were the child list
// read again after the copy was attached, the copy would meet itself and cloning would not end.
TEST_F(PrefabClone, CanPlaceTheCopyInsideItsSource) {
    ASSERT_NE(source, nullptr);
    size_t before = source->ChildCount();
    Node* copy = prefabs.Clone(*source, source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(source->ChildCount(), before + 1);
    EXPECT_EQ(copy->ChildCount(), before);  // the copy does not contain itself
}

TEST_F(PrefabClone, NodesBeingDestroyedAreLeftOut) {
    ASSERT_NE(source, nullptr);
    // No frame is run between Destroy and Clone, so Clone itself has to pass over the node.
    rt.Destroy(source->Find("label"));
    Node* copy = prefabs.Clone(*source, nullptr);
    EXPECT_EQ(copy->Find("label"), nullptr);
    EXPECT_NE(copy->Find("hidden"), nullptr);
}

}  // namespace
}  // namespace vestara
