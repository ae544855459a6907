/*
 * Builds widgets from prefab text and checks that each key reaches the matching field or node
 * link. One large prefab holds a scroll view, a list, a carousel, an input field and a progress
 * bar, and each is looked up by path once the tree is built. A second test separates two kinds of
 * mistake: a node name that leads nowhere gives a warning and a built tree, while an unknown ease
 * name refuses the prefab.
 */
#include <gtest/gtest.h>

#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/PagedCarousel.h"
#include "engine/Prefabs.h"
#include "engine/ProgressBar.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/ScrollView.h"
#include "engine/UIText.h"
#include "engine/prefab/PrefabTestSupport.h"

namespace vestara {
namespace {

using prefabtest::LogCatcher;

// No pack and no sprite library are needed, since the prefab nests nothing and names no sprite.
TEST(PrefabWidgets, WidgetKeysSetTheirFieldsAndNodes) {
    Runtime rt;
    Prefabs prefabs(rt, nullptr, nullptr);
    // Paths such as "view/items" start at the widget's own node and name its descendants, so the
    // links can be made only once the children exist.
    Node* root = prefabs.InstantiateText(R"({"root": {"name": "UI", "anchor": "stretch", "children": [
        {"name": "scroll", "anchor": "center", "rect": {"size": [400, 600]},
         "scroll": {"horizontal": true, "vertical": false, "inertia": true, "deceleration": 0.5, "scrolling": false,
                    "content": "view/items"},
         "children": [{"name": "view", "anchor": "stretch", "children": [{"name": "items", "anchor": "top-left"}]}]},
        {"name": "list", "anchor": "stretch",
         "list": {"layout": "grid", "columns": 3, "cellSize": [120, 140], "spacing": [4, 6],
                  "padding": {"left": 1, "top": 2}, "reverse": true, "scrolling": false, "template": "row"},
         "children": [{"name": "row", "anchor": "top-left"}]},
        {"name": "pages", "anchor": "stretch",
         "carousel": {"spacing": 12, "snapDuration": 0.4, "snapEase": "InOutExpo", "scrolling": false, "content": "strip"},
         "children": [{"name": "strip", "anchor": "stretch"}]},
        {"name": "nameField", "anchor": "center",
         "input": {"characterLimit": 12, "interactable": false, "multiLine": true, "text": "Ann",
                   "textView": "shown", "placeholder": "hint"},
         "children": [{"name": "shown", "text": {}}, {"name": "hint", "text": {"text": "Your name"}}]},
        {"name": "bar", "anchor": "center", "rect": {"size": [200, 20]}, "progress": {"fill": "inner", "value": 0.25},
         "children": [{"name": "inner", "anchor": "stretch"}]}]}})",
                                         "widgets", nullptr);
    ASSERT_NE(root, nullptr);

    auto* scroll = root->Find("scroll")->Get<ScrollView>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_FALSE(scroll->vertical);
    EXPECT_TRUE(scroll->inertia);
    EXPECT_FLOAT_EQ(scroll->decelerationRate, 0.5f);
    EXPECT_FALSE(scroll->scrollingEnabled);
    EXPECT_EQ(scroll->Content(), root->Find("scroll/view/items"));

    auto* list = root->Find("list")->Get<RecyclingList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->layout, ListLayout::Grid);
    EXPECT_EQ(list->columns, 3);
    EXPECT_EQ(list->cellSize, (Vec2{120, 140}));
    EXPECT_EQ(list->spacing, (Vec2{4, 6}));
    EXPECT_FLOAT_EQ(list->padding.left, 1);
    EXPECT_FLOAT_EQ(list->padding.top, 2);
    // The prefab gives only left and top; a side left out stays 0.
    EXPECT_FLOAT_EQ(list->padding.right, 0);
    EXPECT_TRUE(list->reverse);
    EXPECT_FALSE(list->scrollingEnabled);
    EXPECT_EQ(list->CellTemplate(), root->Find("list/row"));

    auto* pages = root->Find("pages")->Get<PagedCarousel>();
    ASSERT_NE(pages, nullptr);
    EXPECT_FLOAT_EQ(pages->spacing, 12);
    EXPECT_FLOAT_EQ(pages->snapDuration, 0.4f);
    // The ease is written by name in the prefab and turned into the enum value.
    EXPECT_EQ(pages->snapEase, Ease::InOutExpo);
    EXPECT_FALSE(pages->scrollingEnabled);
    EXPECT_EQ(pages->Content(), root->Find("pages/strip"));

    auto* field = root->Find("nameField")->Get<InputField>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->characterLimit, 12);
    EXPECT_FALSE(field->interactable);
    EXPECT_TRUE(field->multiLine);
    EXPECT_EQ(field->Text(), "Ann");
    EXPECT_EQ(field->TextView(), root->Find("nameField/shown"));
    // The node starts with an empty text component, so "Ann" can only have come from the field,
    // which passes its text on to its view.
    EXPECT_EQ(root->Find("nameField/shown")->Get<UIText>()->text, "Ann");
    EXPECT_EQ(field->Placeholder(), root->Find("nameField/hint"));
    // The hint is hidden because the field already holds text.
    EXPECT_FALSE(root->Find("nameField/hint")->ActiveSelf());

    auto* bar = root->Find("bar")->Get<ProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->Value(), 0.25f);
    EXPECT_EQ(bar->Fill(), root->Find("bar/inner"));
    // A quarter of the bar's width: 200 * 0.25 = 50. The fill is sized without a frame having been
    // run.
    EXPECT_FLOAT_EQ(root->Find("bar/inner")->ScreenRect().w, 50);
}

// The scroll view is still usable without its content node, so the tree is built and the link
// stays null.
TEST(PrefabWidgets, ANamedNodeThatIsNotThereIsWarnedAbout) {
    Runtime rt;
    Prefabs prefabs(rt, nullptr, nullptr);
    LogCatcher log;
    Node* root = prefabs.InstantiateText(R"({"root": {"name": "s", "scroll": {"content": "nothing"}}})", "w", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Get<ScrollView>()->Content(), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warn, "'nothing'")) << log.All();
    // A value that cannot be read is treated more strictly than a missing node: the whole prefab
    // is refused and the log line is an error.
    EXPECT_EQ(prefabs.InstantiateText(R"({"root": {"name": "s", "carousel": {"snapEase": "Wobbly"}}})", "w", nullptr),
              nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "'Wobbly'"));
}

}  // namespace
}  // namespace vestara
