// Build hooks: they see every tree built (from a pack file, from text) or cloned, whole and
// before it is shown, with the prefab's name; what they add is theirs, so a clone leaves it out
// quietly and the hook gives the copy its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/prefab/PrefabTestSupport.h"
#include "io/Assets.h"

namespace vestara {
namespace {

using prefabtest::LogCatcher;
using prefabtest::TempPack;

// What a hook adds: remembers whether its node was shown when it was made.
struct Mark : Component {
    bool shownAtCreation = true;
    void Created() override { shownAtCreation = GetNode().ActiveInHierarchy(); }
};

TEST(PrefabBuildHookTest, HooksSeeEveryBuiltOrClonedTreeBeforeItIsShown) {
    TempPack pack;
    pack.Prefab("common/part", R"({"root": {"name": "part", "children": [{"name": "leaf"}]}})");
    pack.Prefab("menu/screen", R"({"root": {"name": "screen", "children": [{"name": "slot", "prefab": "common/part"}]}})");
    Assets assets(pack.Root());
    Runtime rt;
    Prefabs prefabs(rt, &assets, nullptr);
    std::vector<std::string> seen;
    prefabs.AddBuildHook(typeid(Mark), [&seen](Node& root, std::string_view name) {
        seen.push_back(std::string(name) + ":" + root.Name());
        if (Node* leaf = root.FindDeep("leaf")) leaf->Add<Mark>();
    });
    LogCatcher log;

    Node* screen = prefabs.Instantiate("menu/screen", nullptr);
    ASSERT_NE(screen, nullptr);
    Node* text = prefabs.InstantiateText(R"({"root": {"name": "made", "children": [{"name": "leaf"}]}})", "test/made", nullptr);
    ASSERT_NE(text, nullptr);
    Node* copy = prefabs.Clone(*screen->Find("slot"), nullptr);
    ASSERT_NE(copy, nullptr);

    EXPECT_EQ(seen, (std::vector<std::string>{"menu/screen:screen", "test/made:made", ":slot"}))
        << "once per tree, not per nested prefab";
    for (Node* root : {screen, text, copy}) {
        std::vector<Mark*> marks;
        root->GetInChildren(marks);
        ASSERT_EQ(marks.size(), 1u) << root->Path() << ": the copy has the hook's own, not a second";
        EXPECT_FALSE(marks[0]->shownAtCreation) << root->Path();
    }
    EXPECT_FALSE(log.Has("not copied")) << log.All();
}

}  // namespace
}  // namespace vestara
