/*
 * Builds node trees from JSON text and checks the result: hierarchy, rectangles, world transforms,
 * sorting, group settings and component fields. The tests share a fixture whose Build helper feeds
 * text to Prefabs, with one small sprite registered under the name "star". Problems fall into two
 * groups. An unknown key, sprite or layer gives a warning and the tree is still built, while
 * malformed JSON or a value of the wrong kind gives an error, a null result and no nodes left
 * behind.
 */
#include "engine/Prefabs.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/prefab/PrefabTestSupport.h"

namespace vestara {
namespace {

using prefabtest::LogCatcher;

// An opaque white image of 4 x 2 pixels, four bytes each. Width and height differ so that the
// native size check further down would notice if they were swapped.
SpritePtr SmallSprite() {
    Image image;
    image.width = 4;
    image.height = 2;
    image.rgba.assign(4 * 2 * 4, 255);
    return Sprite::FromImage(std::move(image), "star");
}

// Prefabs gets no Assets, so trees come from text alone. It keeps using the sprite library by
// pointer, which is why sprites is declared before it, and why adding "star" in the constructor
// body is early enough: it is there before a test builds anything.
struct PrefabFixture : ::testing::Test {
    Runtime rt;
    SpriteLibrary sprites{nullptr};
    Prefabs prefabs{rt, nullptr, &sprites};
    PrefabFixture() { sprites.Add("star", SmallSprite()); }
    // Returns null when the text is rejected. With no parent given, the tree becomes a root of its
    // own.
    Node* Build(const std::string& json, Node* parent = nullptr) { return prefabs.InstantiateText(json, "test", parent); }
};

using PrefabBuild = PrefabFixture;

TEST_F(PrefabBuild, BuildsNestedChildrenInOrderUnderTheParent) {
    Node* holder = rt.CreateNode("holder");
    Node* root = Build(R"({"root": {"name": "Menu", "children": [
        {"name": "home", "children": [{"name": "startBtn"}, {"name": "quitBtn", "active": false}]},
        {"name": "shop"}]}})",
                       holder);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), holder);
    EXPECT_EQ(root->Path(), "holder/Menu");
    ASSERT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(root->Child(0)->Name(), "home");
    EXPECT_EQ(root->Child(1)->Name(), "shop");
    ASSERT_NE(root->Find("home/startBtn"), nullptr);
    EXPECT_TRUE(root->Find("home/startBtn")->ActiveInHierarchy());
    // Checks the node's own flag, while the line above asks about the whole chain of parents.
    EXPECT_FALSE(root->Find("home/quitBtn")->ActiveSelf());
    EXPECT_TRUE(root->ActiveInHierarchy());
    EXPECT_FALSE(root->IsUI());

    // Without a parent it goes where CreateNode puts a parentless node: a root of its own.
    Node* alone = Build(R"({"root": {"name": "Alone", "active": false}})");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->Parent(), nullptr);
    EXPECT_EQ(rt.FindPath("Alone"), alone);
    EXPECT_FALSE(alone->ActiveSelf());
}

TEST_F(PrefabBuild, AnchorShorthandPlacesTheRectangle) {
    // Rectangles are x, y, width, height from the top-left of a 750 x 1334 screen. Centred, a 100
    // x 50 node starts at (750 - 100) / 2 = 325 and (1334 - 50) / 2 = 642; at the bottom it starts
    // at 1334 - 50 = 1284. Stretched, the size is added to the parent's: 750 + 100 = 850 and 1334
    // + 50 = 1384, shared equally between both sides, hence -50 and -25.
    struct Case {
        const char* anchor;
        Rect expected;
    } cases[] = {
        {"center", {325, 642, 100, 50}},    {"top", {325, 0, 100, 50}},         {"bottom", {325, 1284, 100, 50}},
        {"left", {0, 642, 100, 50}},        {"right", {650, 642, 100, 50}},     {"top-left", {0, 0, 100, 50}},
        {"top-right", {650, 0, 100, 50}},   {"bottom-left", {0, 1284, 100, 50}}, {"bottom-right", {650, 1284, 100, 50}},
        {"stretch", {-50, -25, 850, 1384}},  // size grows it past the edges
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        Node* n = Build(std::string(R"({"root": {"name": "n", "anchor": ")") + c.anchor +
                        R"(", "rect": {"size": [100, 50]}}})");
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->IsUI());
        EXPECT_EQ(n->ScreenRect(), c.expected);
        // Each round builds a root with the same name, so the old one is removed before the next.
        rt.DestroyImmediate(n);
    }
}

TEST_F(PrefabBuild, StretchedSizeIsAnInsetAndCornersOffsetFromTheirEdge) {
    Node* root = Build(R"({"root": {"name": "UI", "anchor": "stretch", "children": [
        {"name": "panel", "anchor": "stretch", "rect": {"size": [-40, -100]}, "children": [
            {"name": "badge", "anchor": "top-left", "rect": {"pos": [10, -20], "size": [100, 50]}},
            {"name": "raw", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "pos": [-5, 5]}}]}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ScreenRect(), (Rect{0, 0, 750, 1334}));
    // A negative size shrinks a stretched node: 750 - 40 = 710 and 1334 - 100 = 1234, which leaves
    // 20 at the left and right and 50 at the top and bottom.
    EXPECT_EQ(root->Find("panel")->ScreenRect(), (Rect{20, 50, 710, 1234}));
    // Positions have y pointing up while screen rectangles have it pointing down, so pos [10, -20]
    // moves the badge right and down from the panel's corner: 20 + 10 = 30, 50 + 20 = 70.
    EXPECT_EQ(root->Find("panel/badge")->ScreenRect(), (Rect{30, 70, 100, 50}));
    // Explicit anchors with the default 100 x 100 size, 5 px in from the bottom-right corner.
    EXPECT_EQ(root->Find("panel/raw")->ScreenRect(), (Rect{625, 1179, 100, 100}));
}

// The parent's scale applies first, then its rotation, then its position. The arm's (1, 0) becomes
// (2, 0), a quarter turn makes it (0, 2), and adding (1, 2) gives (1, 4).
TEST_F(PrefabBuild, WorldTransformsCompose) {
    Node* root = Build(R"({"root": {"name": "World", "pos": [1, 2, 5], "rotation": 90, "scale": 2, "children": [
        {"name": "arm", "pos": [1, 0], "scale": [0.5, 3]}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->localPosition, (Vec3{1, 2, 5}));
    // A single number for "scale" sets all three axes.
    EXPECT_EQ(root->localScale, (Vec3{2, 2, 2}));
    EXPECT_FLOAT_EQ(root->localRotation, 90);
    Node* arm = root->Find("arm");
    Vec3 w = arm->WorldPosition();
    // Compared with a tolerance, since the sine and cosine of 90 degrees are not exact in floating
    // point.
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    // Scales multiply per axis: 2 x 0.5 = 1 and 2 x 3 = 6. The arm gives no z, which counts as 1,
    // so z stays 2.
    EXPECT_EQ(arm->WorldScale(), (Vec3{1, 6, 2}));
    // Neither node has an "anchor" or a "rect", so they remain plain world nodes.
    EXPECT_FALSE(arm->IsUI());
}

TEST_F(PrefabBuild, SortingLayerIsLookedUpByName) {
    // The names have to be set before Build, which turns a layer name into its index in this list:
    // "DressUp" is 2 and "UI" is 3.
    rt.Layers().Set({"Default", "Bot Competitor", "DressUp", "UI"});
    LogCatcher log;
    Node* root = Build(R"({"root": {"name": "r", "layer": "DressUp", "order": 7, "children": [
        {"name": "ui", "layer": "UI", "order": -2}, {"name": "lost", "layer": "Nowhere"}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->sortingLayer, 2);
    EXPECT_EQ(root->sortingOrder, 7);
    EXPECT_EQ(root->Find("ui")->sortingLayer, 3);
    EXPECT_EQ(root->Find("ui")->sortingOrder, -2);
    // An unknown layer falls back to index 0 with a warning, and the node is still built.
    EXPECT_EQ(root->Find("lost")->sortingLayer, 0);
    EXPECT_TRUE(log.Has(LogLevel::Warn, "Nowhere"));
}

// The short keys "alpha", "blocksInput" and "interactable" on a node set its group fields, not
// those of a component.
TEST_F(PrefabBuild, GroupSettingsApply) {
    Node* n = Build(R"({"root": {"name": "g", "alpha": 0.25, "blocksInput": false, "interactable": false}})");
    ASSERT_NE(n, nullptr);
    EXPECT_FLOAT_EQ(n->groupAlpha, 0.25f);
    EXPECT_FALSE(n->groupBlocksInput);
    EXPECT_FALSE(n->groupInteractable);
}

// One tree carries a node for each kind of component, with the settings written out in JSON and
// then read back from the fields. Several keys differ from the field they set, such as "size" for
// fontSize or orthographicSize and "alphaHit" for alphaHitThreshold, so renaming either side shows
// up here.
TEST_F(PrefabBuild, ComponentsGetTheirSettings) {
    Node* root = Build(R"({"root": {"name": "r", "anchor": "stretch",
        "canvas": {"overlay": false, "overrideSorting": true, "raycast": false},
        "children": [
          {"name": "img", "anchor": "center", "image": {"sprite": "star", "color": "#FF000080", "raycast": false,
             "fill": "radial", "fillAmount": 0.5, "alphaHit": 0.1, "preserveAspect": true, "native": true}},
          {"name": "label", "anchor": "stretch", "text": {"text": "Hello", "size": 40, "color": "#00FF00",
             "align": "left", "wrap": false, "bold": true, "raycast": true}},
          {"name": "btn", "button": {"interactable": false}},
          {"name": "body", "sprite": {"sprite": "star", "color": "#0000FF", "mask": "inside", "flipX": true}},
          {"name": "hole", "mask": {"sprite": "star", "cutoff": 0.5, "front": 10, "back": -3}},
          {"name": "cam", "camera": {"size": 5}},
          {"name": "sparks", "particles": {"duration": 2, "loop": true, "rate": 30, "burst": 5, "maxParticles": 50,
             "startSpeed": 3, "startSpeedScale": 1.5, "lifetime": 0.75, "startSize": 0.4, "endSizeFactor": 0.5,
             "startColor": "#FFFF00", "endColor": "#FF000000", "gravity": 9.8, "emitterSize": [1, 2],
             "spread": 45, "playWhenShown": true, "sprite": "star"}}]}})");
    ASSERT_NE(root, nullptr);

    auto* canvas = root->Get<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->overlay);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_FALSE(canvas->raycastEnabled);

    auto* img = root->Find("img")->Get<UIImage>();
    ASSERT_NE(img, nullptr);
    ASSERT_NE(img->sprite, nullptr);
    EXPECT_EQ(img->sprite->Name(), "star");
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.5.
    EXPECT_EQ(img->color, (Color{1, 0, 0, 128 / 255.f}));
    EXPECT_FALSE(img->raycastTarget);
    EXPECT_EQ(img->fillMethod, ImageFill::Radial);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(img->alphaHitThreshold, 0.1f);
    EXPECT_TRUE(img->preserveAspect);
    // The node gives no size of its own; "native" takes the 4 x 2 of the sprite in place of the
    // default 100 x 100.
    EXPECT_EQ(root->Find("img")->Rect().sizeDelta, (Vec2{4, 2}));  // native size of the sprite

    auto* text = root->Find("label")->Get<UIText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Hello");
    EXPECT_FLOAT_EQ(text->fontSize, 40);
    // Six digits with no alpha pair mean fully opaque.
    EXPECT_EQ(text->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(text->align, TextAlign::Left);
    EXPECT_FALSE(text->wrap);
    EXPECT_TRUE(text->bold);
    EXPECT_TRUE(text->raycastTarget);

    ASSERT_NE(root->Find("btn")->Get<Button>(), nullptr);
    EXPECT_FALSE(root->Find("btn")->Get<Button>()->interactable);

    auto* body = root->Find("body")->Get<SpriteRenderer>();
    ASSERT_NE(body, nullptr);
    // Both nodes name "star" and must end up with the same sprite object, not a copy each.
    EXPECT_EQ(body->sprite, img->sprite);
    EXPECT_EQ(body->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(body->maskInteraction, MaskInteraction::VisibleInside);
    EXPECT_TRUE(body->flipX);

    auto* mask = root->Find("hole")->Get<SpriteMask>();
    ASSERT_NE(mask, nullptr);
    EXPECT_FLOAT_EQ(mask->alphaCutoff, 0.5f);
    EXPECT_EQ(mask->frontOrder, 10);
    EXPECT_EQ(mask->backOrder, -3);
    EXPECT_NE(mask->sprite, nullptr);

    ASSERT_NE(root->Find("cam")->Get<Camera>(), nullptr);
    EXPECT_FLOAT_EQ(root->Find("cam")->Get<Camera>()->orthographicSize, 5);

    auto* p = root->Find("sparks")->Get<ParticleEffect>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->duration, 2);
    EXPECT_TRUE(p->loop);
    EXPECT_FLOAT_EQ(p->rate, 30);
    EXPECT_EQ(p->burst, 5);
    EXPECT_EQ(p->maxParticles, 50);
    EXPECT_FLOAT_EQ(p->startSpeed, 3);
    EXPECT_FLOAT_EQ(p->startSpeedScale, 1.5f);
    EXPECT_FLOAT_EQ(p->lifetime, 0.75f);
    EXPECT_FLOAT_EQ(p->startSize, 0.4f);
    EXPECT_FLOAT_EQ(p->endSizeFactor, 0.5f);
    EXPECT_EQ(p->startColor, (Color{1, 1, 0, 1}));
    // Here the alpha pair is 00, so the particles fade to a fully transparent red.
    EXPECT_EQ(p->endColor, (Color{1, 0, 0, 0}));
    EXPECT_FLOAT_EQ(p->gravity, 9.8f);
    EXPECT_EQ(p->emitterSize, (Vec2{1, 2}));
    EXPECT_FLOAT_EQ(p->spread, 45);
    EXPECT_TRUE(p->playWhenShown);
    EXPECT_NE(p->sprite, nullptr);
    // Built hidden and shown whole: the effect saw playWhenShown set before it was shown.
    EXPECT_TRUE(p->IsPlaying());
}

TEST_F(PrefabBuild, MissingSpriteLeavesTheImageEmptyWithOneWarning) {
    LogCatcher log;
    Node* n = Build(R"({"root": {"name": "r", "children": [
        {"name": "a", "image": {"sprite": "nope"}}, {"name": "b", "image": {"sprite": "nope"}}]}})");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Find("a")->Get<UIImage>()->sprite, nullptr);
    // Two images ask for the same missing sprite, but the name is reported once.
    EXPECT_EQ(log.Count(LogLevel::Warn, "nope"), 1u);
}

TEST_F(PrefabBuild, UnknownKeysAreWarnedOnceAndIgnored) {
    LogCatcher log;
    const char* json = R"({"root": {"name": "r", "colour": "#FFF", "children": [
        {"name": "a", "colour": "#000", "image": {"spirte": "star"}},
        {"name": "b", "colour": "#000", "image": {"spirte": "star"}}]}, "extra": 1})";
    Node* n = Build(json);
    ASSERT_NE(n, nullptr);
    // A misspelled key inside "image" costs only that setting; the component is still added.
    EXPECT_NE(n->Find("b")->Get<UIImage>(), nullptr);
    // "colour" stands on three nodes and "spirte" on two, yet each gives one warning.
    EXPECT_EQ(log.Count(LogLevel::Warn, "'colour'"), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warn, "'spirte'"), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warn, "'extra'"), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Once per key for the whole run, not per file.
    ASSERT_NE(Build(json), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warn, "'colour'"), 1u);
}

TEST_F(PrefabBuild, BadContentBuildsNothing) {
    // The fragments tie each case to its own error. The two "order" cases show why that helps: the
    // first lacks a closing brace and fails as JSON, while the second is complete and gets as far
    // as the check for a whole number.
    struct Case {
        const char* json;
        const char* error;  // a fragment of the logged error
    } cases[] = {
        {R"({"root": {"name": "r", "children": [{"name": "a", "alpha": "half"}]}})", "'alpha' must be a number"},
        {R"({"root": {"name": "r", "order": 1.5})", "valid JSON"},
        {R"({"root": {"name": "r", "order": 1.5}})", "'order' must be a whole number"},
        {R"({"root": {"name": "r", "children": {"name": "a"}}})", "'children' must be an array"},
        {R"({"root": {"name": "r", "children": [{"name": "a", "image": {"color": "#GG0000"}}]}})", "image.color"},
        {R"({"root": {"name": "r", "children": [{"name": "a", "image": "star"}]}})", "'image' must be an object"},
        {R"({"root": {"name": "r", "anchor": "middle"}})", "'middle' is not one of"},
        {R"({"root": {"name": "r", "rect": {"size": [1]}}})", "rect.size"},
        {R"({"root": {"name": "r", "active": 1}})", "'active' must be true or false"},
        {R"({"root": {"name": 3}})", "'name' must be a string"},
        {R"({"root": {"name": "a/b"}})", "'/'"},
        {R"({"root": {"children": []}})", "has no name"},
        {R"({"clips": []})", "no \"root\""},
        {R"([1, 2])", "JSON object"},
        {R"({"root": {"name": "r", "pos": [1, 2, 3, 4]}})", "'pos'"},
        {R"({"root": {"name": "r", "text": {"align": "middle"}}})", "text.align"},
        {R"({"root": {"name": "r", "sprite": {"mask": true}}})", "sprite.mask"},
        {R"({"root": {"name": "r", "particles": {"burst": "many"}}})", "particles.burst"},
        {R"({"root": {"name": "r", "animator": {"clips": ["none"]}}})", "'none'"},
        {"", "valid JSON"},
    };
    // The holder starts with one child, and the roots are counted once it exists. Both numbers
    // must stay the same through all the cases, even where the bad value sits in a child whose
    // parent is fine.
    Node* holder = rt.CreateNode("holder");
    holder->CreateChild("existing");
    size_t roots = rt.Roots().size();
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        LogCatcher log;
        // Tried under a parent and without one, because a half-built tree could be left behind in
        // either place.
        EXPECT_EQ(Build(c.json, holder), nullptr);
        EXPECT_EQ(Build(c.json), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << log.All();
        EXPECT_EQ(holder->ChildCount(), 1u);
        EXPECT_EQ(rt.Roots().size(), roots);
    }
}

// The fixture has no Assets at all, so loading by name must return null and log an error that
// names the prefab.
TEST_F(PrefabBuild, MissingFileOrPackIsAnError) {
    LogCatcher log;
    EXPECT_EQ(prefabs.Instantiate("Nowhere", nullptr), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Nowhere")) << log.All();
}

}  // namespace
}  // namespace vestara
