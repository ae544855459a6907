// The task popup on the real screen: filled and opened, closed through its "Close" clip, and the
// tutorial's record of the close while the first match is being played.
#include "game/match/PopupTask.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/match/ScreenTestSupport.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

TEST(PopupTaskTest, CloseHidesThePopupAtTheClipsEndAndTellsTheTutorial) {
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone);
        ScreenWorld w;
        w.TutorialDone(tutorialDone);
        w.Open(2381);
        w.Run(10);  // past the intro, which may open the popup itself
        PopupTask* popup = w.ui->popupTaskController;
        ASSERT_NE(popup, nullptr);
        popup->Fill("Coffee Date", "Meet your date.", nullptr);
        popup->Open();
        w.Run(1);
        ASSERT_TRUE(w.ui->popupTask->ActiveSelf());
        EXPECT_EQ(popup->taskName->text, "Coffee Date");
        const size_t before = w.Events("tutorial_action").size();

        ScreenWorld::Tap(w.ui->popupTask->FindDeep("btnClose"));
        w.Run(0.1);
        EXPECT_TRUE(w.ui->popupTask->ActiveSelf());  // the clip is still playing
        w.Run(0.3);
        EXPECT_FALSE(w.ui->popupTask->ActiveSelf());

        auto actions = w.Events("tutorial_action");
        ASSERT_EQ(actions.size(), before + (tutorialDone ? 0 : 1));
        if (!tutorialDone) {
            EXPECT_EQ(ScreenWorld::Param(actions.back(), "action_cate"), "click");
            EXPECT_EQ(ScreenWorld::Param(actions.back(), "action_name"), "click_ok");
            EXPECT_EQ(ScreenWorld::Param(actions.back(), "action_index"), "3");
        }
    }
}

}  // namespace
}  // namespace vestara
