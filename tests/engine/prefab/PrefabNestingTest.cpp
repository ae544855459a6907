/*
 * Builds prefabs that nest other prefabs by name, with the files written to a temporary pack by
 * each test. The tests follow a file from disk through parsing and the cache to the finished
 * nodes. They check how a node's own keys merge with the nested root, when a file is read again,
 * and that clips are shared with the cached description. Cycles, missing files, broken files and
 * nesting that goes too deep must each give a null result with an error in the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/PrefabDesc.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/prefab/PrefabTestSupport.h"
#include "io/Assets.h"

namespace vestara {
namespace {

using prefabtest::LogCatcher;
using prefabtest::TempPack;

// Members depend on those above them: Assets reads the pack's folder, and Prefabs uses both the
// runtime and Assets. Destruction runs the other way, so the folder is removed last.
struct PrefabNesting : ::testing::Test {
    TempPack pack;
    Assets assets{pack.Root()};
    Runtime rt;
    Prefabs prefabs{rt, &assets, nullptr};

    PrefabNesting() {
        pack.Prefab("PillButton", R"({"root": {"name": "pill", "anchor": "center", "rect": {"size": [200, 80]},
            "image": {"color": "#FF0000", "fillAmount": 0.3}, "button": {},
            "children": [{"name": "label", "text": {"text": "OK", "size": 30}}]}})");
    }
};

// The nesting node and the nested root become one node. Keys are merged one by one, so giving only
// "pos" keeps the nested size of 200 by 80, and giving only a colour keeps the fill amount of 0.3.
// Two components in total, image and button, show that the second "image" key added no second
// image.
TEST_F(PrefabNesting, NestedPrefabIsBuiltThenTheNodesKeysApplyOverIt) {
    pack.Prefab("Menu", R"({"root": {"name": "Menu", "children": [
        {"name": "startBtn", "prefab": "PillButton", "rect": {"pos": [0, -300]}, "image": {"color": "#00FF00"},
         "children": [{"name": "badge"}]},
        {"prefab": "PillButton", "active": false}]}})");
    Node* menu = prefabs.Instantiate("Menu", nullptr);
    ASSERT_NE(menu, nullptr);
    Node* start = menu->Find("startBtn");
    ASSERT_NE(start, nullptr);
    // Its own rect position over the nested root's anchor and size.
    EXPECT_EQ(start->Rect().anchoredPosition, (Vec2{0, -300}));
    EXPECT_EQ(start->Rect().sizeDelta, (Vec2{200, 80}));
    // The nested root's image is reused: the colour is replaced, the fill amount kept.
    ASSERT_EQ(start->Components().size(), 2u);
    EXPECT_EQ(start->Get<UIImage>()->color, (Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(start->Get<UIImage>()->fillAmount, 0.3f);
    // Nested children first, then the node's own.
    ASSERT_EQ(start->ChildCount(), 2u);
    EXPECT_EQ(start->Child(0)->Name(), "label");
    EXPECT_EQ(start->Child(1)->Name(), "badge");
    EXPECT_EQ(start->Find("label")->Get<UIText>()->text, "OK");
    // Without a name the nested root keeps its own.
    Node* unnamed = menu->Find("pill");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_FALSE(unnamed->ActiveSelf());
}

TEST_F(PrefabNesting, EachFileIsParsedOnceUntilTheCacheIsCleared) {
    ASSERT_NE(prefabs.Instantiate("PillButton", nullptr), nullptr);
    // Rewrites the file after it was parsed; the next build must still give the old name.
    pack.Prefab("PillButton", R"({"root": {"name": "changed"}})");
    Node* again = prefabs.Instantiate("PillButton", nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), "pill");
    // Two builds of the same prefab share one cache entry.
    EXPECT_EQ(prefabs.CachedCount(), 1u);
    prefabs.ClearCache();
    EXPECT_EQ(prefabs.Instantiate("PillButton", nullptr)->Name(), "changed");
}

TEST_F(PrefabNesting, PreloadParsesEveryPrefabOfThePackAndLeavesBrokenOnesToTheirBuild) {
    pack.Prefab("menu/Home", R"({"root": {"name": "home", "children": [{"name": "ok", "prefab": "PillButton"}]}})");
    pack.Prefab("menu/Broken", R"({"root": {"name": "b", "alpha": "x"}})");
    pack.Write("ui/menu/notes.txt", "not a prefab");
    // This catcher lives through both the preload and the later build. Zero errors after the first
    // and one after the second show that the build alone reports the broken file.
    LogCatcher log;
    prefabs.Preload();
    // The broken prefab gets no entry, and notes.txt is passed over.
    EXPECT_EQ(prefabs.CachedCount(), 2u) << "PillButton and menu/Home";
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken"), 0u) << log.All();
    // Built from the cache: a change on disk since is not read.
    pack.Prefab("menu/Home", R"({"root": {"name": "changed"}})");
    Node* home = prefabs.Instantiate("menu/Home", nullptr);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Name(), "home");
    EXPECT_EQ(prefabs.Instantiate("menu/Broken", nullptr), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "menu/Broken"), 1u) << log.All();
}

TEST_F(PrefabNesting, CyclesAndMissingNestedPrefabsBuildNothing) {
    pack.Prefab("A", R"({"root": {"name": "a", "children": [{"name": "b", "prefab": "B"}]}})");
    pack.Prefab("B", R"({"root": {"name": "b", "children": [{"name": "c", "prefab": "C"}]}})");
    pack.Prefab("C", R"({"root": {"name": "c", "children": [{"name": "again", "prefab": "A"}]}})");
    pack.Prefab("Self", R"({"root": {"name": "s", "prefab": "Self"}})");
    pack.Prefab("Holes", R"({"root": {"name": "h", "children": [{"name": "x", "prefab": "Missing"}]}})");
    pack.Prefab("BadInside", R"({"root": {"name": "h", "children": [{"name": "x", "prefab": "Broken"}]}})");
    pack.Prefab("Broken", R"({"root": {"name": "b", "alpha": "x"}})");
    // The error is a piece of the expected log line. A cycle is spelled from the prefab that was
    // asked for, so the same loop reads A -> B -> C -> A or B -> C -> A -> B.
    struct Case {
        const char* name;
        const char* error;
    } cases[] = {
        {"A", "cycle: A -> B -> C -> A"},
        {"B", "cycle: B -> C -> A -> B"},
        {"Self", "cycle: Self -> Self"},
        {"Holes", "ui/Missing.json is not in the content pack"},
        {"BadInside", "'alpha' must be a number"},
    };
    // Counted before any attempt, so that a half-built tree left behind by a failure would show as
    // an extra root.
    size_t roots = rt.Roots().size();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new catcher for each case keeps an earlier error from satisfying a later check.
        LogCatcher log;
        EXPECT_EQ(prefabs.Instantiate(c.name, nullptr), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << log.All();
        EXPECT_EQ(rt.Roots().size(), roots);
    }
    // Text prefabs are checked by their source name too.
    LogCatcher log;
    // No file called Loop exists, yet the error is a cycle and not a missing file: the source name
    // counts as part of the chain, and the chain is checked first.
    EXPECT_EQ(prefabs.InstantiateText(R"({"root": {"name": "t", "prefab": "Loop"}})", "Loop", nullptr), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "cycle"));
}

TEST_F(PrefabNesting, NestingIsLimitedToSixteenLevels) {
    // L0 nests L1 ... nests L<n>.
    auto chain = [&](const std::string& prefix, int levels) {
        // Writes levels + 1 files. With 16 levels these are Ok0 to Ok16, where each nests the next
        // and the last nests nothing.
        for (int i = 0; i <= levels; ++i) {
            // For i = 0 and prefix "Ok" this adds a child "n" with prefab "Ok1".
            std::string next = i < levels ? R"(, "children": [{"name": "n", "prefab": ")" + prefix + std::to_string(i + 1) + "\"}]"
                                          : "";
            pack.Prefab(prefix + std::to_string(i), R"({"root": {"name": "l)" + std::to_string(i) + "\"" + next + "}}");
        }
    };
    chain("Ok", Prefabs::kMaxNesting);
    chain("Deep", Prefabs::kMaxNesting + 1);
    Node* ok = prefabs.Instantiate("Ok0", nullptr);
    ASSERT_NE(ok, nullptr);
    std::string path;
    // Each nesting node is named "n", which replaces the nested root's own name, so the deepest
    // node is found by sixteen steps of "n".
    for (int i = 0; i < Prefabs::kMaxNesting; ++i) path += i ? "/n" : "n";
    EXPECT_NE(ok->Find(path), nullptr);

    LogCatcher log;
    EXPECT_EQ(prefabs.Instantiate("Deep0", nullptr), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "more than 16 levels")) << log.All();
    // Ok1 nests 15 levels: fine one level down, too deep when met again two levels down.
    pack.Prefab("Both", R"({"root": {"name": "both", "children": [{"name": "x", "prefab": "Ok1"},
        {"name": "y", "prefab": "Wrap"}]}})");
    pack.Prefab("Wrap", R"({"root": {"name": "w", "children": [{"name": "z", "prefab": "Ok1"}]}})");
    // Through "x" the depth is 1 + 15 = 16, which is allowed; through "y" and Wrap it is 2 + 15 =
    // 17. A prefab accepted once must therefore be measured again wherever it is met deeper.
    EXPECT_EQ(prefabs.Instantiate("Both", nullptr), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Both -> Wrap -> Ok1")) << log.All();
}

// Screen has no clips of its own, so "show" can only come from Popup's file, though the animator
// ends up inside Screen's tree.
TEST_F(PrefabNesting, NestedClipsStayWithTheirFile) {
    pack.Prefab("Popup", R"({"root": {"name": "popup", "animator": {"default": "show"}},
        "clips": [{"name": "show", "duration": 0.2, "tracks": [{"property": "scale", "keys": [[0, 0], [0.2, 1]]}]}]})");
    pack.Prefab("Screen", R"({"root": {"name": "screen", "children": [{"name": "p", "prefab": "Popup"}]}})");
    Node* screen = prefabs.Instantiate("Screen", nullptr);
    ASSERT_NE(screen, nullptr);
    auto* animator = screen->Find("p")->Get<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsPlaying("show"));
    // The animator holds the cached clip itself, not a copy.
    auto desc = prefabs.Describe("Popup");
    ASSERT_NE(desc, nullptr);
    // Compares addresses, which match only while the animator and the cached description share one
    // clip object.
    EXPECT_EQ(animator->FindClip("show"), desc->clips[0].get());
}

}  // namespace
}  // namespace vestara
