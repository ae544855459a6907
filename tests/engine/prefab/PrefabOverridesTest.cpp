// Per-node overrides of nested prefabs: paths below the nested root (through prefabs nested in
// it), component fields merged, children appended, renames, area folders; and every way an
// override is refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "engine/Button.h"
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

// A popup in three files: Shell nests Panel, which nests Button twice.
struct PrefabOverrides : ::testing::Test {
    // The pack comes first because Assets is given its folder, and it is destroyed last, once
    // nothing reads from it any more.
    TempPack pack;
    Assets assets{pack.Root()};
    Runtime rt;
    Prefabs prefabs{rt, &assets, nullptr};

    // Built through Shell, the tree is bg and content, with header/title, btnOk/label and
    // btnCancel/label below content. The nodes "content", "btnOk" and "btnCancel" take the place
    // of the nested roots, so override paths use these names and not "panel" or "btn".
    PrefabOverrides() {
        pack.Prefab("Button", R"({"root": {"name": "btn", "rect": {"size": [220, 84]}, "image": {"color": "#00FF00"},
            "button": {}, "children": [{"name": "label", "text": {"text": "OK", "size": 34, "color": "#FFFFFF"}}]}})");
        pack.Prefab("Panel", R"({"root": {"name": "panel", "rect": {"size": [560, 420]}, "children": [
            {"name": "header", "children": [{"name": "title", "text": {"text": "", "size": 34, "bold": true}}]},
            {"name": "btnOk", "prefab": "Button", "rect": {"pos": [0, 40]}},
            {"name": "btnCancel", "prefab": "Button", "active": false, "rect": {"pos": [-120, 40]}}]}})");
        pack.Prefab("Shell", R"({"root": {"name": "popup", "children": [{"name": "bg"}, {"name": "content", "prefab": "Panel"}]}})");
    }

    // Writes a prefab Q that nests Shell with the given overrides, then builds it. The overrides
    // are pasted in as raw JSON, so a case can also pass a value of the wrong kind, such as "[]".
    // Returns null when the prefab is refused.
    Node* Build(const std::string& overrides) {
        pack.Prefab("Q", R"({"root": {"name": "q", "prefab": "Shell", "overrides": )" + overrides + "}}");
        // Every call reuses the name Q, so without this the first case's parsed file would answer
        // for all later ones.
        prefabs.ClearCache();
        return prefabs.Instantiate("Q", nullptr);
    }
};

// Returns null for a null root, a path that leads nowhere or a node without text, so a lookup can
// be chained onto a build that may have failed.
const UIText* TextAt(const Node* root, const char* path) {
    const Node* n = root ? root->Find(path) : nullptr;
    return n ? n->Get<UIText>() : nullptr;
}

// Each case builds Q anew with its own overrides and checks the nodes they touch, along with
// neighbouring values that must stay as the nested files set them.
TEST_F(PrefabOverrides, EachOverrideAppliesOverItsNodeOfTheNestedTree) {
    struct Case {
        const char* name;
        const char* overrides;
        std::function<void(Node&)> check;
    } cases[] = {
        {"a component field is set and the others kept", R"({"content/header/title": {"text": {"text": "Leave?"}}})",
         [](Node& q) {
             const UIText* title = TextAt(&q, "content/header/title");
             ASSERT_NE(title, nullptr);
             EXPECT_EQ(title->text, "Leave?");
             EXPECT_FLOAT_EQ(title->fontSize, 34);
             EXPECT_TRUE(title->bold);
             // One component means the override was merged into the existing text and did not add
             // a second one.
             EXPECT_EQ(q.Find("content/header/title")->Components().size(), 1u);
         }},
        {"a bare string is the text's text", R"({"content/header/title": {"text": "Leave?"}})",
         [](Node& q) {
             EXPECT_EQ(TextAt(&q, "content/header/title")->text, "Leave?");
             // The short form changes the text alone; the size of 34 from Panel stays.
             EXPECT_FLOAT_EQ(TextAt(&q, "content/header/title")->fontSize, 34);
         }},
        {"active and the rectangle", R"({"content/btnOk": {"active": false, "rect": {"pos": [120, 10]}}, "content/btnCancel": {"active": true}})",
         [](Node& q) {
             Node* ok = q.Find("content/btnOk");
             EXPECT_FALSE(ok->ActiveSelf());
             // The position passes through two files: Panel puts the button at (0, 40) and the
             // override moves it to (120, 10). The size of 220 by 84 still comes from Button.
             EXPECT_EQ(ok->Rect().anchoredPosition, (Vec2{120, 10}));
             EXPECT_EQ(ok->Rect().sizeDelta, (Vec2{220, 84}));
             // Panel switches this button off; the override turns it on, and all its ancestors are
             // active too.
             EXPECT_TRUE(q.Find("content/btnCancel")->ActiveInHierarchy());
         }},
        {"inside a prefab nested in the nested one", R"({"content/btnOk/label": {"text": "Go"}, "content/btnCancel": {"image": {"color": "#808080"}}})",
         [](Node& q) {
             EXPECT_EQ(TextAt(&q, "content/btnOk/label")->text, "Go");
             // Both buttons come from the same file, so the untouched label shows that an override
             // reaches only the one instance its path names.
             EXPECT_EQ(TextAt(&q, "content/btnCancel/label")->text, "OK");
             // 0x80 is 128, and 128 / 255 is about 0.502, hence the tolerance.
             EXPECT_NEAR(q.Find("content/btnCancel")->Get<UIImage>()->color.r, 0.5f, 0.01f);
             EXPECT_NE(q.Find("content/btnCancel")->Get<Button>(), nullptr);
         }},
        {"children go after the node's own", R"({"content/header": {"children": [{"name": "icon", "image": {}}]}})",
         [](Node& q) {
             Node* header = q.Find("content/header");
             // The title from Panel plus the added icon.
             ASSERT_EQ(header->ChildCount(), 2u);
             EXPECT_EQ(header->Child(0)->Name(), "title");
             EXPECT_EQ(header->Child(1)->Name(), "icon");
             EXPECT_NE(header->Child(1)->Get<UIImage>(), nullptr);
         }},
        // Every path names the nested tree as built, before any rename: the two buttons swap names.
        {"renames", R"({"content/btnOk": {"name": "btnCancel"}, "content/btnCancel": {"name": "btnOk"}})",
         [](Node& q) {
             // Panel's order is header, btnOk, btnCancel, so index 1 is the former btnOk and index
             // 2 the former btnCancel. Names swap, while the active flags stay with their nodes.
             // If the first rename took effect before the second path was looked up, two nodes
             // would be called btnCancel.
             Node* content = q.Find("content");
             EXPECT_EQ(content->Child(1)->Name(), "btnCancel");
             EXPECT_TRUE(content->Child(1)->ActiveSelf());
             EXPECT_EQ(content->Child(2)->Name(), "btnOk");
             EXPECT_FALSE(content->Child(2)->ActiveSelf());
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCatcher log;
        Node* q = Build(c.overrides);
        ASSERT_NE(q, nullptr) << log.All();
        c.check(*q);
        // Overrides that apply must log nothing at all, not even a warning.
        EXPECT_TRUE(log.Lines().empty()) << log.All();
    }
}

// Overrides are applied from the inside out. Confirm first changes Shell's tree, and Screen's
// paths are then looked up in the result, which is why they say btnNo, the name Confirm gave.
TEST_F(PrefabOverrides, OuterOverridesApplyOverInnerOnesAndSeeTheirRenames) {
    // Confirm is the shell with both buttons; Quit nests Confirm and overrides it again.
    pack.Prefab("Confirm", R"({"root": {"name": "confirm", "prefab": "Shell", "overrides": {
        "content/btnCancel": {"active": true, "name": "btnNo"},
        "content/btnOk": {"rect": {"pos": [120, 40]}},
        "content/btnOk/label": {"text": "Yes"}}}})");
    pack.Prefab("Screen", R"({"root": {"name": "screen", "children": [
        {"name": "quit", "prefab": "Confirm", "overrides": {"content/btnNo/label": {"text": "Stay"}, "content/btnOk": {"rect": {"pos": [130, 40]}}}},
        {"name": "plain", "prefab": "Confirm"}]}})");
    Node* screen = prefabs.Instantiate("Screen", nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextAt(screen, "quit/content/btnNo/label")->text, "Stay");
    EXPECT_TRUE(screen->Find("quit/content/btnNo")->ActiveSelf());
    // Three files set this position in turn: Panel (0, 40), Confirm (120, 40) and Screen (130,
    // 40). The outermost one wins.
    EXPECT_EQ(screen->Find("quit/content/btnOk")->Rect().anchoredPosition, (Vec2{130, 40}));
    // Screen does not touch this label, so Confirm's text stays.
    EXPECT_EQ(TextAt(screen, "quit/content/btnOk/label")->text, "Yes");
    // Each nesting builds its own copy: the other one and the files themselves are untouched.
    EXPECT_EQ(TextAt(screen, "plain/content/btnNo/label")->text, "OK");
    EXPECT_EQ(screen->Find("plain/content/btnOk")->Rect().anchoredPosition, (Vec2{120, 40}));
    Node* shell = prefabs.Instantiate("Shell", nullptr);
    // Confirm turned the button on in its own tree only; in Shell it is still off as Panel wrote
    // it.
    EXPECT_FALSE(shell->Find("content/btnCancel")->ActiveSelf());
    EXPECT_EQ(TextAt(shell, "content/btnOk/label")->text, "OK");
    // A clone copies the overridden tree as it is.
    Node* copy = prefabs.Clone(*screen->Find("quit"), nullptr);
    EXPECT_EQ(TextAt(copy, "content/btnNo/label")->text, "Stay");
    EXPECT_EQ(copy->Find("content/btnOk")->Rect().anchoredPosition, (Vec2{130, 40}));
}

TEST_F(PrefabOverrides, PrefabsInAreaFoldersAreNamedByTheirPath) {
    pack.Prefab("common/popup_shell", R"({"root": {"name": "popup", "children": [{"name": "content", "prefab": "Panel"}]}})");
    pack.Prefab("match/quit", R"({"root": {"name": "quit", "prefab": "common/popup_shell",
        "overrides": {"content/header/title": {"text": "Leave the match?"}}}})");
    Node* quit = prefabs.Instantiate("match/quit", nullptr);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(TextAt(quit, "content/header/title")->text, "Leave the match?");
    // The name "match/quit" becomes a path by adding "ui/" in front and ".json" behind.
    EXPECT_EQ(prefabs.Describe("match/quit")->source, "ui/match/quit.json");
}

// One bad override is enough to stop the build: nothing is returned, no root is left behind, and
// the error says which node, path or key was wrong.
TEST_F(PrefabOverrides, AnOverrideThatCannotApplyRefusesTheWholePrefab) {
    // The JSON here is well formed; only the misspelt last step, btnOkk, makes it fail.
    pack.Prefab("Broken", R"({"root": {"name": "broken", "prefab": "Shell", "overrides": {"content/btnOkk": {}}}})");
    pack.Prefab("Outer", R"({"root": {"name": "outer", "children": [{"name": "b", "prefab": "Broken"}]}})");
    // The error is a piece of the expected log line, so a case can quote the whole message or just
    // the part that matters to it.
    struct Case {
        const char* name;
        const char* overrides;
        const char* error;
    } cases[] = {
        {"no such node", R"({"content/btnOkk": {"active": false}})",
         "ui/Q.json: node 'q': override 'content/btnOkk' names no node of prefab 'Shell': 'content' has no child 'btnOkk'"},
        {"no such first step", R"({"panel/btnOk": {}})", "'panel/btnOk' names no node of prefab 'Shell': its root has no child 'panel'"},
        {"the nested root itself is not a path", R"({"": {}})", "override '' is not a path of node names"},
        {"a leading slash", R"({"/content": {}})", "override '/content' is not a path of node names"},
        {"an empty step", R"({"content//btnOk": {}})", "override 'content//btnOk' is not a path of node names"},
        // Paths name the nested tree, not children other overrides add to it.
        {"a child added by an override", R"({"content": {"children": [{"name": "extra"}]}, "content/extra": {}})",
         "'content' has no child 'extra'"},
        {"a wrong value", R"({"content/btnOk": {"active": 3}})",
         "node 'q', override 'content/btnOk': 'active' must be true or false, not a number"},
        {"a wrong component field", R"({"content/header/title": {"text": {"size": "big"}}})",
         "override 'content/header/title': 'text.size' must be a number"},
        {"a text that is neither object nor string", R"({"content/header/title": {"text": 5}})",
         "'text' must be an object or a string (its text), not a number"},
        {"not an object", R"({"content/btnOk": false})", "override 'content/btnOk' must be an object, not a boolean"},
        {"a bare text for a whole node", R"({"content/header/title": "Leave?"})",
         "override 'content/header/title' must be an object, not a string"},
        {"overrides not an object", "[]", "node 'q': 'overrides' must be an object, not an array"},
        {"a nested prefab", R"({"content": {"prefab": "Button"}})", "'prefab' cannot be overridden"},
        {"overrides of overrides", R"({"content": {"overrides": {}}})", "'overrides' cannot be nested"},
        {"a rename with a slash", R"({"content/btnOk": {"name": "a/b"}})", "'name' 'a/b' holds a '/'"},
        // JSON keeps the last of two equal keys; the first would be lost without a word.
        {"a path written twice", R"({"content": {"active": true}, "content": {"alpha": 0.5}})",
         "the key 'content' is written twice in one object"},
    };
    // Taken before the loop, and still the expected count after the nested failures at the end of
    // the test.
    size_t roots = rt.Roots().size();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so an error logged by an earlier one cannot make this one
        // pass.
        LogCatcher log;
        EXPECT_EQ(Build(c.overrides), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << log.All();
        EXPECT_EQ(rt.Roots().size(), roots);
    }
    // Overrides belong with "prefab"; a broken file is refused wherever it is nested.
    LogCatcher log;
    EXPECT_EQ(prefabs.InstantiateText(R"({"root": {"name": "x", "overrides": {}}})", "NoPrefab", nullptr), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "'overrides' needs \"prefab\"")) << log.All();
    // Outer is sound by itself but nests Broken. The message begins with the prefab that was asked
    // for and then names the file and node at fault.
    EXPECT_EQ(prefabs.Instantiate("Outer", nullptr), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "cannot build prefab 'Outer': ui/Broken.json: node 'broken': override 'content/btnOkk' names no node"))
        << log.All();
    EXPECT_EQ(rt.Roots().size(), roots);
}

// A prefab name comes from content: it is a path below ui/ and nothing else.
TEST_F(PrefabOverrides, PrefabNamesStayInsideTheUiFolder) {
    // Lies beside ui/, where "../secret" would lead, and holds a valid prefab. It could be built
    // if the name were simply joined to the folder.
    pack.Write("secret.json", R"({"root": {"name": "secret"}})");
    // In turn: a step upwards, an absolute path, an empty step, a "." step and a backslash.
    // "./Shell" is refused even though Shell itself exists.
    for (const char* name : {"../secret", "/etc/passwd", "common//x", "./Shell", "a\\b"}) {
        SCOPED_TRACE(name);
        LogCatcher log;
        // Gives {"root": {"name": "x", "children": [{"prefab": name}]}}. Building it as a JSON
        // value lets dump escape the backslash, which pasted into text would start an escape
        // sequence.
        nlohmann::json text = {{"root", {{"name", "x"}, {"children", {{{"prefab", name}}}}}}};
        EXPECT_EQ(prefabs.InstantiateText(text.dump(), "Names", nullptr), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, "is not a prefab name")) << log.All();
        // The same name is refused when asked for directly, not only when a prefab nests it.
        EXPECT_EQ(prefabs.Instantiate(name, nullptr), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, "cannot build prefab")) << log.All();
    }
    LogCatcher log;
    // The file Shell.json does exist in the pack, but names are given without the extension, and
    // the error says so.
    EXPECT_EQ(prefabs.InstantiateText(R"({"root": {"name": "x", "children": [{"prefab": "Shell.json"}]}})", "Ext", nullptr),
              nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "'Shell.json' names a file: leave out \".json\"")) << log.All();
}

}  // namespace
}  // namespace vestara
