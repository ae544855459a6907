/*
 * Feeds text into a single-line input field by its separate routes: whole strings through
 * SubmitText and SetText, and keystrokes through Type and Backspace. Keystrokes count only while a
 * tap has given the field focus; a tap elsewhere or a line break ends the edit. The fixture
 * records what onEndEdit reports, so a test can compare the stored text, the label on screen and
 * the signal.
 */
#include "engine/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UIText.h"
#include "engine/widgets/WidgetScreen.h"

namespace vestara {
namespace {

using testing::WidgetScreen;

// A 400 x 80 field in the middle of the canvas with its text and placeholder children.
struct FieldScreen : WidgetScreen {
    Node* node;
    InputField* field;
    std::vector<std::string> ended;
    ScopedConnection conn;
    // The two children are created before the InputField is added, and the signal is connected
    // before the first tick, so no finished edit can be missed.
    FieldScreen() {
        node = Panel(canvas, "nameInput", {400, 80});
        node->CreateChild("Placeholder")->Add<UIText>()->SetText("Your name");
        node->CreateChild("Text")->Add<UIText>();
        field = node->Add<InputField>();
        conn = field->onEndEdit.Connect([this](const std::string& t) { ended.push_back(t); });
        Tick();
    }
    const std::string& Shown() const { return node->Find("Text")->Get<UIText>()->text; }
    bool PlaceholderShown() const { return node->Find("Placeholder")->ActiveSelf(); }
};

TEST(InputField, CharacterLimitCountsCodePoints) {
    struct Case {
        int limit;
        std::string in, out;
    };
    // The limit counts characters, not bytes: "日本語" is 9 bytes but 3 code points. Dropped input
    // does not use up the limit either, so "one\ntwo" at 5 gives "onetw". The split literal keeps
    // "bc" from being read as more hex digits of \xfe.
    const Case cases[] = {
        {3, "héllo", "hél"},
        {3, "日本語テキスト", "日本語"},
        {2, "😀😀😀", "😀😀"},
        {0, "no limit at all", "no limit at all"},
        {4, "a\xff\xfe" "bc\xe6\x97", "abc"},  // bad bytes and a cut-off sequence dropped
        {5, "one\ntwo", "onetw"},             // a single line has no breaks
    };
    // A new screen for each case, so that ended holds exactly one entry.
    for (const Case& c : cases) {
        FieldScreen s;
        s.field->characterLimit = c.limit;
        ASSERT_TRUE(s.field->SubmitText(c.in));
        EXPECT_EQ(s.field->Text(), c.out) << c.in;
        EXPECT_EQ(s.Shown(), c.out);
        EXPECT_EQ(s.ended, (std::vector<std::string>{c.out}));
    }
}

TEST(InputField, TapFocusesTypingIsLimitedAndTouchingElsewhereEndsTheEdit) {
    FieldScreen s;
    s.field->characterLimit = 4;
    EXPECT_TRUE(s.PlaceholderShown());
    s.field->Type("ignored");  // not focused yet
    EXPECT_EQ(s.field->Text(), "");

    s.Tap({375, 667});
    ASSERT_TRUE(s.field->IsFocused());
    s.field->Type("ab");
    // Two of the four places are taken, so only the first two of these three characters fit.
    s.field->Type("日本語");
    EXPECT_EQ(s.field->Text(), "ab日本");
    EXPECT_FALSE(s.PlaceholderShown());
    // Removes one whole code point, here three bytes, not the last byte.
    s.field->Backspace();
    EXPECT_EQ(s.field->Text(), "ab日");
    EXPECT_TRUE(s.ended.empty());

    s.Tap({375, 100});  // outside the field
    EXPECT_FALSE(s.field->IsFocused());
    EXPECT_EQ(s.ended, (std::vector<std::string>{"ab日"}));

    s.Tap({375, 667});
    // The x takes the fourth and last place, then the line break ends the edit before y is looked
    // at.
    s.field->Type("x\ny");  // Enter ends a single-line edit
    EXPECT_FALSE(s.field->IsFocused());
    EXPECT_EQ(s.ended.back(), "ab日x");
}

TEST(InputField, NotInteractableTakesNoTextAndSetTextDoesNotEndAnEdit) {
    FieldScreen s;
    s.field->interactable = false;
    s.Tap({375, 667});
    EXPECT_FALSE(s.field->IsFocused());
    EXPECT_FALSE(s.field->SubmitText("hi"));
    EXPECT_EQ(s.field->Text(), "");
    EXPECT_TRUE(s.ended.empty());

    std::vector<std::string> changed;
    auto c = s.field->onValueChanged.Connect([&](const std::string& t) { changed.push_back(t); });
    s.field->characterLimit = 2;
    // Cut to "he" and signalled once. The next call gives the same text, so it must not signal
    // again.
    s.field->SetText("hello");
    s.field->SetText("he");  // same text after the limit: no change
    EXPECT_EQ(s.field->Text(), "he");
    EXPECT_EQ(s.Shown(), "he");
    EXPECT_EQ(changed, (std::vector<std::string>{"he"}));
    EXPECT_TRUE(s.ended.empty());
}

}  // namespace
}  // namespace vestara
