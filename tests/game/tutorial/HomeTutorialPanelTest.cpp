// The home screen's first-play panel: its start record each time it is shown, and its hand on the
// Start button a second later, wherever the button is, while a finger could reach it.
#include "game/tutorial/HomeTutorialPanel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Animator.h"
#include "engine/Prefabs.h"
#include "game/tutorial/HomeTestSupport.h"

namespace vestara {
namespace {

using testing::HomeWorld;

struct Home : HomeWorld {
    Node* start = Entry(HomeTutorialPanel::kStartButton, {375, 1000});
    Prefabs prefabs{runtime, nullptr, nullptr};
    Node* panelNode = prefabs.Instantiate("tutorial/home_tutorial_panel", home);
    HomeTutorialPanel* panel = panelNode ? HomeTutorialPanel::Attach(*panelNode) : nullptr;

    bool HandShown() const { return panel->handTUT->GetNode().ActiveInHierarchy(); }
    bool HandOnStart() const {
        const Vec2 a = panel->handTUT->GetNode().ScreenCentre(), b = start->ScreenCentre();
        return HandShown() && std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
    }
    int Starts() const {
        int n = 0;
        for (const auto& e : analytics.events)
            n += e.name == "tutorial_action" && FakeAnalytics::ParamText(&e, "action_name") == "tutorial_start" &&
                 FakeAnalytics::ParamText(&e, "action_cate") == "start" && FakeAnalytics::ParamText(&e, "action_index") == "0";
        return n;
    }
};

TEST(HomeTutorialPanelTest, ShownItLogsTheStartAndASecondLaterPointsAtStart) {
    Home h;
    ASSERT_NE(h.panel, nullptr);
    EXPECT_FALSE(h.panelNode->ActiveSelf()) << "the home screen shows it";
    h.Run(0.5);
    EXPECT_EQ(h.Starts(), 0);

    h.panelNode->SetActive(true);
    EXPECT_EQ(h.Starts(), 1);
    h.Run(HomeTutorialPanel::kHintDelay - 0.1);
    EXPECT_FALSE(h.HandShown());
    EXPECT_FALSE(h.panel->hintStart->ActiveInHierarchy());
    h.Run(0.2);
    EXPECT_TRUE(h.HandOnStart());
    EXPECT_TRUE(h.panel->hintStart->ActiveInHierarchy());

    // The home layout may move the button; a popup over it hides the hand.
    h.start->Rect().anchoredPosition = {200, -700};
    h.Run(0.05);
    EXPECT_TRUE(h.HandOnStart());
    Node* popup = h.Cover();
    h.Run(0.05);
    EXPECT_FALSE(h.HandShown());
    popup->SetActive(false);
    h.Run(0.05);
    EXPECT_TRUE(h.HandOnStart());

    // Hidden (Start was pressed) and shown again: a new start record and a new wait.
    h.panelNode->SetActive(false);
    h.panelNode->SetActive(true);
    EXPECT_EQ(h.Starts(), 2);
    h.Run(0.5);
    EXPECT_FALSE(h.HandShown());
    h.Run(0.6);
    EXPECT_TRUE(h.HandOnStart());
}

TEST(HomeTutorialPanelTest, WithoutAStartButtonThereIsNoHand) {
    Home h;
    h.start->SetName("somethingElse");
    h.panelNode->SetActive(true);
    h.Run(HomeTutorialPanel::kHintDelay + 0.2);
    EXPECT_FALSE(h.HandShown());
    EXPECT_EQ(h.Starts(), 1);
}

}  // namespace
}  // namespace vestara
