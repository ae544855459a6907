// The home screen's level bar on the shipped road map: the block of ten levels, the green current
// point, and the marker of the next prize in reach (the one shown for the last prize past it).
#include "game/progression/RoadMapBarController.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/menu/MenuTestSupport.h"
#include "game/progression/RoadMapBarPrize.h"
#include "game/progression/RoadMapController.h"
#include "game/progression/RoadMapPanel.h"

namespace vestara {
namespace {

using testing::MenuWorld;

TEST(RoadMapBarControllerTest, TheBarShowsTheBlockOfTheLevelAndTheNextPrize) {
    struct Row {
        int32_t level;
        int32_t firstPoint;
        int greenPoint;        // -1: none
        int32_t markerLevel;   // 0: no marker made
        bool markerShown;      // its kind has a marker picture
    };
    const Row rows[] = {
        {0, 1, -1, 1, true},    // level 0 is in the first block; level 1 pays cash
        {1, 1, 0, 2, true},     // the bag
        {2, 1, 1, 3, false},    // the daily spin has no marker picture
        {6, 1, 5, 7, true},     // an avatar
        {10, 1, 9, 0, false},   // the next prize (12) is out of reach of the bar: no marker
        {11, 11, 0, 12, false}, // eyebrows: no marker picture
        {13, 11, 2, 14, false}, // new items: no marker picture
        {14, 11, 3, 15, false}, // glasses: no marker picture
        {15, 11, 4, 16, true},  // the city
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        MenuWorld w;
        w.TutorialDone();
        w.prefs->SetInt(PrefKeys::kCurLevel, row.level);
        w.OpenMenu();
        RoadMapBarController* bar = RoadMapController::instance->levelBar;
        ASSERT_EQ(bar->points.size(), 10u);
        EXPECT_EQ(bar->points[0].label->text, std::to_string(row.firstPoint));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(bar->points[static_cast<size_t>(i)].label->color == Color::Black(), i == row.greenPoint) << "point " << i;
        const bool onBar = row.markerLevel >= row.firstPoint && row.markerLevel < row.firstPoint + 10;
        ASSERT_EQ(bar->markers.size(), onBar ? 1u : 0u);
        if (!onBar) continue;
        RoadMapBarPrize* marker = bar->markers[0];
        EXPECT_EQ(marker->prize.level, row.markerLevel);
        EXPECT_EQ(marker->GetNode().Parent(), bar->points[static_cast<size_t>(row.markerLevel - row.firstPoint)].node);
        EXPECT_EQ(marker->GetNode().ActiveSelf(), row.markerShown);
    }
}

TEST(RoadMapBarControllerTest, TheNextPrizeOrTheLastOnceItIsPassed) {
    RoadMapPrizeData data;
    for (int32_t level : {3, 11, 21}) {
        RoadMapPrize p;
        p.level = level;
        data.roadMapPrizes.push_back(p);
    }
    auto levels = [&](int32_t level, int32_t first) {
        std::vector<int32_t> out;
        for (const RoadMapPrize& p : RoadMapBarController::ChosenPrizes(data, level, first, 10)) out.push_back(p.level);
        return out;
    };
    EXPECT_EQ(levels(2, 1), std::vector<int32_t>{3});
    EXPECT_EQ(levels(5, 1), std::vector<int32_t>{11}) << "one past the last point: chosen, but no point carries it";
    EXPECT_EQ(levels(12, 11), std::vector<int32_t>{21}) << "the last point of the block";
    EXPECT_EQ(levels(25, 21), std::vector<int32_t>{21}) << "past the last prize";
}

}  // namespace
}  // namespace vestara

namespace vestara {
namespace {

TEST(RoadMapBarControllerTest, ATapOnTheMarkerOpensTheRoadMap) {
    testing::MenuWorld w;
    w.TutorialDone();
    w.prefs->SetInt(PrefKeys::kCurLevel, 6);
    w.OpenMenu();
    RoadMapController* roadMap = RoadMapController::instance;
    ASSERT_EQ(roadMap->levelBar->markers.size(), 1u);
    testing::MenuWorld::Click(&roadMap->levelBar->markers[0]->GetNode());
    w.Run(0.5);
    EXPECT_TRUE(roadMap->panel->IsOpen());
    EXPECT_EQ(w.ui->stateMenu, STATE_MENU::Roadmap);
}

}  // namespace
}  // namespace vestara
