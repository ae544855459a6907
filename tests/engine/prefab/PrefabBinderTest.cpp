/*
 * Looks up nodes and components below a prefab root by slash-separated path and checks how
 * failures add up. A failed lookup returns null, logs an error that starts with the label given to
 * the constructor, and is kept in Problems(), so a caller can make all its lookups first and ask
 * Ok() once at the end.
 */
#include "engine/PrefabBinder.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/prefab/PrefabTestSupport.h"

namespace vestara {
namespace {

using prefabtest::LogCatcher;

TEST(PrefabBinder, FindsNodesAndComponentsByPath) {
    Runtime rt;
    Prefabs prefabs(rt, nullptr, nullptr);
    Node* root = prefabs.InstantiateText(R"({"root": {"name": "MainMenu", "children": [
        {"name": "home", "children": [{"name": "startBtn", "button": {}, "text": {"text": "Go"}}]}]}})",
                                         "MainMenu", nullptr);
    ASSERT_NE(root, nullptr);
    LogCatcher log;
    PrefabBinder bind(*root, "MainMenuController");
    EXPECT_EQ(bind.Node(""), root);
    EXPECT_EQ(bind.Node("home"), root->Find("home"));
    EXPECT_EQ(bind.Get<Button>("home/startBtn"), root->Find("home/startBtn")->Get<Button>());
    EXPECT_EQ(bind.Get<UIText>("home/startBtn")->text, "Go");
    EXPECT_TRUE(bind.Ok());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(PrefabBinder, ReportsEveryMissingNodeAndComponent) {
    Runtime rt;
    Node* root = rt.CreateNode("Shop");
    root->CreateChild("panel");
    LogCatcher log;
    PrefabBinder bind(*root, "ShopController");
    EXPECT_EQ(bind.Node("panel/btnBuy"), nullptr);
    EXPECT_EQ(bind.Get<Button>("panel"), nullptr);
    // Here the node itself is missing, so the error must say that and not complain about the
    // Button.
    EXPECT_EQ(bind.Get<Button>("gone/deeper"), nullptr);
    EXPECT_NE(bind.Node("panel"), nullptr);
    // The successful lookup just before doesn't clear the earlier failures.
    EXPECT_FALSE(bind.Ok());
    ASSERT_EQ(bind.Problems().size(), 3u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "ShopController: prefab node 'panel/btnBuy' is missing")) << log.All();
    EXPECT_TRUE(log.Has(LogLevel::Error, "ShopController: prefab node 'panel' has no Button")) << log.All();
    EXPECT_TRUE(log.Has(LogLevel::Error, "ShopController: prefab node 'gone/deeper' is missing")) << log.All();
    // One error per failed lookup, matching the three recorded problems.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

}  // namespace
}  // namespace vestara
