// The road map on the real home screen with the shipped road map: the entry's dot lit only while
// a box can be claimed; the panel opened from the entry (menu state, "roadmap_open", the rows
// highest first) and closed by the back key; a claim pays at the tap in one transaction with its
// key, once however often it is tapped, and the road-map hint ends with the first claim.
#include "game/progression/RoadMapController.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/RecyclingList.h"
#include "game/common/ParabolaController.h"
#include "game/menu/MenuTestSupport.h"
#include "game/progression/RoadMapElement.h"
#include "game/progression/RoadMapElementPart.h"
#include "game/progression/RoadMapPanel.h"
#include "game/tutorial/FeatureTUT.h"

namespace vestara {
namespace {

using testing::MenuWorld;

struct RoadMap {
    explicit RoadMap(int32_t level) {
        w.TutorialDone();
        w.prefs->SetInt(PrefKeys::kCurLevel, level);
        w.prefs->SetInt(PrefKeys::kCurCash, 1000);
        w.prefs->SetInt(PrefKeys::kCurGem, 10);
        w.OpenMenu();
        roadMap = RoadMapController::instance;
    }
    void Open() {
        MenuWorld::Click(&roadMap->btnRoadmap->GetNode());
        w.Run(0.5);
    }
    // The box of a level on the open panel.
    RoadMapElementPart* Box(int32_t level, bool free) {
        const auto& rows = roadMap->panel->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].level == level) {
                roadMap->panel->roadMapView->ScrollToIndex(static_cast<int>(i), 0, 0.5f);
                Node* cell = roadMap->panel->roadMapView->CellFor(static_cast<int>(i));
                auto* row = cell ? cell->Get<RoadMapElement>() : nullptr;
                return row ? (free ? row->partFree : row->partPremium) : nullptr;
            }
        return nullptr;
    }
    bool Dot() const { return MenuWorld::On(roadMap->roadmapDot); }
    MenuWorld w;
    RoadMapController* roadMap = nullptr;
};

TEST(RoadMapControllerTest, TheDotShowsOnlyWhileABoxCanBeClaimed) {
    struct Row {
        const char* name;
        int32_t level;
        std::vector<std::string> claimed;
        bool dot;
    };
    const Row rows[] = {
        {"a new player has reached nothing", 0, {}, false},
        {"level 1 pays cash and gems", 1, {}, true},
        {"level 1 claimed", 1, {"CLAIM_ROADMAP_FREE_LEVEL_1", "CLAIM_ROADMAP_PREMIUM_LEVEL_1"}, false},
        // Level 2's free box is a bag (nothing to pay): only its premium cash counts.
        {"level 2 with its premium cash claimed", 2,
         {"CLAIM_ROADMAP_FREE_LEVEL_1", "CLAIM_ROADMAP_PREMIUM_LEVEL_1", "CLAIM_ROADMAP_PREMIUM_LEVEL_2"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuWorld w;
        w.TutorialDone();
        w.prefs->SetInt(PrefKeys::kCurLevel, row.level);
        for (const std::string& key : row.claimed) PlayerPrefsX::SetBool(*w.prefs, key, true);
        w.OpenMenu();
        ASSERT_NE(RoadMapController::instance, nullptr);
        EXPECT_TRUE(MenuWorld::Shown(&RoadMapController::instance->btnRoadmap->GetNode()));
        EXPECT_EQ(MenuWorld::On(RoadMapController::instance->roadmapDot), row.dot);
    }
}

TEST(RoadMapControllerTest, TheEntryOpensThePanelAndTheBackKeyClosesIt) {
    RoadMap m(2);
    m.Open();
    ASSERT_TRUE(m.roadMap->panel->IsOpen());
    EXPECT_EQ(m.w.ui->stateMenu, STATE_MENU::Roadmap);
    EXPECT_EQ(m.w.Events("roadmap_open").size(), 1u);
    const auto& rows = m.roadMap->panel->Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(rows.front().level, rows.back().level) << "highest level first";
    EXPECT_EQ(RoadMapPanel::ScrollRow(rows, 2), static_cast<int>(rows.size()) - 3) << "the row above level 2";
    EXPECT_EQ(RoadMapPanel::ScrollRow(rows, 0), static_cast<int>(rows.size()) - 1) << "nothing reached: the bottom row";
    EXPECT_EQ(RoadMapPanel::ScrollRow(rows, 500), 0) << "past the top: the top row";

    m.w.Back();
    m.w.Run(0.5);
    EXPECT_FALSE(m.roadMap->panel->GetNode().ActiveSelf());
    EXPECT_EQ(m.w.ui->stateMenu, STATE_MENU::Menu);
    EXPECT_FALSE(MenuWorld::Shown(m.w.ui->popupExitGame)) << "the back key closed the road map only";
}

TEST(RoadMapControllerTest, AClaimPaysAtTheTapOnceWithItsKey) {
    RoadMap m(2);
    ASSERT_TRUE(m.Dot());
    ASSERT_TRUE(FeatureTUT::instance && FeatureTUT::instance->isTutRoadmap) << "the hint shows from level 2";
    m.Open();
    RoadMapElementPart* free1 = m.Box(1, true);
    ASSERT_NE(free1, nullptr);
    ASSERT_EQ(free1->state, RoadMapElementPart::State::Claimable);
    Button* claim = free1->btnClaim;
    claim->Click();
    claim->Click();  // a second tap before anything moves
    free1->OnClaim();  // and one the button would not pass
    EXPECT_EQ(m.w.prefs->GetInt(PrefKeys::kCurCash), 1200) << "paid at the tap, once";
    EXPECT_TRUE(PlayerPrefsX::GetBool(*m.w.prefs, "CLAIM_ROADMAP_FREE_LEVEL_1"));
    EXPECT_EQ(ParabolaController::InFlight().size(), 1u);
    EXPECT_TRUE(PlayerPrefsX::GetBool(*m.w.prefs, FeatureTUT::kRoadMapTutDone)) << "the hint is done";
    EXPECT_TRUE(m.roadMap->panel->isClaiming);
    // A recycled row (scrolled away and back) shows the box passed and pays nothing more.
    m.w.Run(0.1);
    RoadMapElementPart* again = m.Box(1, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->state, RoadMapElementPart::State::Passed);
    EXPECT_FALSE(m.roadMap->Claim(m.roadMap->panel->Rows().back(), true, nullptr));
    EXPECT_EQ(m.w.prefs->GetInt(PrefKeys::kCurCash), 1200);

    // The other two boxes that pay: gems of level 1, cash of level 2; then the dot goes out.
    EXPECT_TRUE(m.Dot());
    m.Box(1, false)->btnClaim->Click();
    m.Box(2, false)->btnClaim->Click();
    EXPECT_EQ(m.w.prefs->GetInt(PrefKeys::kCurGem), 13);
    EXPECT_EQ(m.w.prefs->GetInt(PrefKeys::kCurCash), 1350);
    EXPECT_FALSE(m.Dot());
    m.w.Run(2.5);
    EXPECT_FALSE(m.roadMap->panel->isClaiming) << "the claiming phase ends 2 s after the last claim";
    const auto claims = m.w.Events("roadmap_claim");
    ASSERT_EQ(claims.size(), 3u);
    EXPECT_EQ(MenuWorld::Param(claims[0], "reward_type"), "cash");
    EXPECT_EQ(MenuWorld::Param(claims[1], "reward_type"), "gem");
    const auto sources = m.w.Events("source");
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(MenuWorld::Param(sources[0], "placement"), "roadmap_reward");
}

TEST(RoadMapControllerTest, LockedBoxesAndBoxesThatOnlyAnnounceCannotBeClaimed) {
    RoadMap m(2);
    m.Open();
    EXPECT_EQ(m.Box(2, true)->state, RoadMapElementPart::State::Passed) << "the bag: nothing to pay";
    EXPECT_EQ(m.Box(3, false)->state, RoadMapElementPart::State::Locked);
    m.Box(3, false)->OnClaim();
    EXPECT_EQ(m.w.prefs->GetInt(PrefKeys::kCurGem), 10);
    EXPECT_FALSE(PlayerPrefsX::GetBool(*m.w.prefs, "CLAIM_ROADMAP_PREMIUM_LEVEL_3"));
}

}  // namespace
}  // namespace vestara

namespace vestara {
namespace {

TEST(RoadMapControllerTest, APlayerPastTheLastLevelHasTheMarkerOnTheTopRowAndNothingLocked) {
    RoadMap m(500);
    m.Open();
    auto* list = m.roadMap->panel->roadMapView;
    EXPECT_EQ(list->VisibleRange().first, 0) << "scrolled to the top";
    auto* top = list->CellFor(0)->Get<RoadMapElement>();
    EXPECT_TRUE(top->objPoint->ActiveSelf());
    EXPECT_TRUE(top->maxLine->ActiveSelf());
    for (int i = list->VisibleRange().first; i <= list->VisibleRange().second; ++i) {
        auto* row = list->CellFor(i)->Get<RoadMapElement>();
        for (RoadMapElementPart* box : {row->partFree, row->partPremium})
            if (box->GetNode().ActiveSelf()) EXPECT_NE(box->state, RoadMapElementPart::State::Locked) << "row " << i;
    }
}

}  // namespace
}  // namespace vestara
