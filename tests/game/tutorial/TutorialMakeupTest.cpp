// The make-up tools' hints on a small panel: the drag's end beside the tool's hint (on the lip's
// own), the seen-hint keys, and the hints taken away; a panel missing a part is refused.
#include "game/tutorial/TutorialMakeup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/tutorial/HandTUTAnim.h"
#include "io/Prefs.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

struct Panel {
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    Runtime runtime;
    Node* root = runtime.CreateNode("tutorialMakeup");
    Node* hints = nullptr;
    Node* destination = nullptr;
    Node* hand = nullptr;

    explicit Panel(bool whole = true) {
        runtime.prefs = prefs.get();
        UIRect& r = root->Rect();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        hints = root->CreateChild("hints");
        hints->Rect() = r;
        // The tool hints along the bottom: brush, eyebrow, eyeshadow, lip, mascara.
        for (int i = 0; i < 5; ++i) {
            Node* hint = hints->CreateChild("hint" + std::to_string(i));
            hint->Rect().anchorMin = hint->Rect().anchorMax = {0, 0};
            hint->Rect().anchoredPosition = {100.f + 130.f * i, 200};
            hint->SetActive(false);
        }
        destination = root->CreateChild("destination");
        destination->Rect();
        if (!whole) return;
        hand = root->CreateChild("hand");
        hand->Rect();
        hand->SetActive(false);
        hand->Add<HandTUTAnim>();
    }
    // The design point (top-left origin) of the hint of tool i.
    Vec2 HintAt(int i) const { return hints->Child(i)->ScreenCentre(); }
};

TEST(TutorialMakeupTest, TheDragEndsBesideTheToolAndSeenHintsStayAway) {
    Panel p;
    TutorialMakeup* tut = TutorialMakeup::Attach(*p.root);
    ASSERT_NE(tut, nullptr);
    ASSERT_EQ(tut->hints.size(), 5u);
    HandTUTAnim* hand = p.hand->Get<HandTUTAnim>();

    struct Row {
        int tool;
        float offset;  // of the drag's end from the hint, design px to the right
    };
    for (const Row row : {Row{TutorialMakeup::Brush, 100}, Row{TutorialMakeup::Lip, 0}, Row{TutorialMakeup::Mascara, 100}}) {
        SCOPED_TRACE(row.tool);
        tut->StartTutorial(row.tool);
        const Vec2 end = p.destination->ScreenCentre(), hint = p.HintAt(row.tool);
        EXPECT_NEAR(end.x, hint.x + row.offset, 0.01f);
        EXPECT_NEAR(end.y, hint.y, 0.01f);
        EXPECT_FALSE(tut->isDone);
        EXPECT_EQ(tut->current, p.hints->Child(row.tool));
        EXPECT_TRUE(p.hints->Child(row.tool)->ActiveSelf());
        EXPECT_TRUE(p.hand->ActiveSelf());
        EXPECT_EQ(hand->destination, p.destination->Rect().anchoredPosition);
        tut->StopTutorial();
        for (size_t i = 0; i < p.hints->ChildCount(); ++i) EXPECT_FALSE(p.hints->Child(i)->ActiveSelf());
        EXPECT_FALSE(p.hand->ActiveSelf());
    }

    // A hint already seen: done, nothing shown.
    PlayerPrefsX::SetBool(*p.prefs, "TUTORIAL_EYESHADOW", true);
    tut->StartTutorial(TutorialMakeup::Eyeshadow);
    EXPECT_TRUE(tut->isDone);
    EXPECT_FALSE(p.hand->ActiveSelf());
    EXPECT_FALSE(p.hints->Child(TutorialMakeup::Eyeshadow)->ActiveSelf());

    // Done with a tool: the key's value is taken and the hand goes.
    tut->StartTutorial(TutorialMakeup::Eyebrow);
    ASSERT_TRUE(p.hand->ActiveSelf());
    tut->DoneTutorial("TUTORIAL_EYEBROW");
    EXPECT_FALSE(tut->isDone) << "the key is not set";
    EXPECT_FALSE(p.hand->ActiveSelf());
    tut->DoneTutorial("TUTORIAL_EYESHADOW");
    EXPECT_TRUE(tut->isDone);

    // A tool without a hint changes nothing.
    testing::LogCatcher log;
    tut->StartTutorial(7);
    EXPECT_FALSE(p.hand->ActiveSelf());
}

TEST(TutorialMakeupTest, APanelWithoutItsHandIsRefused) {
    Panel p(false);
    testing::LogCatcher log;
    EXPECT_EQ(TutorialMakeup::Attach(*p.root), nullptr);
    EXPECT_TRUE(log.Has("hand"));
}

}  // namespace
}  // namespace vestara
