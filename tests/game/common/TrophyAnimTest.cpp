// The level strip: the block of ten levels around the player's level, the points reached, the
// current point, the road-map prize's marker, and what the trophy's arrival does.
#include "game/common/TrophyAnim.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

// A strip built by hand. Attach is given only the strip node and has to find the points, the
// effect, the trophy and their labels below it, so the whole tree must exist before that call.
struct Strip {
    Strip() {
        Node* strip = runtime.CreateNode("levelStrip");
        strip->Rect().sizeDelta = {600, 100};
        for (int i = 0; i < TrophyAnim::kPoints; ++i) {
            Node* point = strip->CreateChild("point" + std::to_string(i));
            // The points stand 60 apart and are centred on the strip: the first at -270, the tenth
            // at 270.
            point->Rect().anchoredPosition = {-270.f + 60 * i, 0};
            point->Rect().sizeDelta = {40, 40};
            point->Add<UIImage>();
            point->CreateChild("txtLevel")->Add<UIText>();
        }
        strip->CreateChild("particle")->Add<ParticleEffect>()->GetNode().Rect();
        trophy = strip->CreateChild("trophy");
        trophy->Rect().sizeDelta = {60, 60};
        from = strip->CreateChild("from");
        from->Rect().anchoredPosition = {0, -200};
        anim = TrophyAnim::Attach(*strip);
        runtime.Tick(kFrame);
    }
    static RoadMapPrizeData Prizes(std::initializer_list<int32_t> levels) {
        RoadMapPrizeData data;
        for (int32_t level : levels) {
            RoadMapPrize p;
            p.level = level;
            p.banner_free = "REWARD_GEM";
            data.roadMapPrizes.push_back(p);
        }
        return data;
    }
    std::string Labels() const {
        std::string out;
        for (const auto& p : anim->points) out += (out.empty() ? "" : " ") + p.label->text;
        return out;
    }
    // Tells a reached point by its label, which is black once the point is green; the image itself
    // is not looked at.
    bool Green(int i) const { return anim->points[static_cast<size_t>(i)].label->color == Color::Black(); }

    Runtime runtime{RuntimeConfig{}};
    Node* trophy = nullptr;
    Node* from = nullptr;
    TrophyAnim* anim = nullptr;
};

TEST(TrophyAnimTest, TheStripShowsTheBlockOfTenThatHoldsTheLevel) {
    const struct {
        // The tens close a block: level 10 is the last point of 1 to 10, and level 11 opens 11 to
        // 20 at index 0. Level 0 shows the first block but has no current point, hence -1.
        int32_t level, first;
        int current;
    } rows[] = {{1, 1, 0}, {7, 1, 6}, {10, 1, 9}, {11, 11, 0}, {20, 11, 9}, {0, 1, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        EXPECT_EQ(TrophyAnim::BlockStart(row.level), row.first);
        Strip s;
        ASSERT_NE(s.anim, nullptr);
        s.anim->Init(row.level, std::nullopt);
        EXPECT_EQ(s.anim->points.front().label->text, std::to_string(row.first));
        EXPECT_EQ(s.anim->points.back().label->text, std::to_string(row.first + 9));
        EXPECT_EQ(s.anim->currentPoint, row.current);
        // Strictly below the level: at level 7 the points for 1 to 6 are green, while the seventh
        // waits for the trophy.
        for (int i = 0; i < TrophyAnim::kPoints; ++i) EXPECT_EQ(s.Green(i), row.first + i < row.level) << "point " << i;
        EXPECT_EQ(s.anim->particle->GetNode().ActiveSelf(), row.current >= 0) << "the effect marks the current point";
    }
}

TEST(TrophyAnimTest, TheTrophyArrivesAtTheCurrentPointAndTurnsItGreen) {
    Strip s;
    // Level 4 lies in the block that starts at 1, so its point has index 3.
    s.anim->Init(4, std::nullopt);
    EXPECT_FALSE(s.Green(3));
    // Read after Init and compared as a difference, so plays from before the flight don't count.
    const int played = s.anim->particle->playCount;
    s.anim->FlyFrom(*s.from);
    EXPECT_TRUE(s.trophy->ActiveSelf());
    s.runtime.RunFor(TrophyAnim::kFlySeconds / 2, kFrame);
    EXPECT_FALSE(s.anim->rewardStepPlayed);
    // Together with the half above this makes one and a half flight times, well past the arrival.
    s.runtime.RunFor(TrophyAnim::kFlySeconds, kFrame);
    EXPECT_FALSE(s.trophy->ActiveSelf());
    EXPECT_TRUE(s.Green(3));
    EXPECT_TRUE(s.anim->rewardStepPlayed) << "no prize: the step is played";
    EXPECT_EQ(s.anim->particle->playCount, played + 1) << "the effect plays at the arrival";
}

TEST(TrophyAnimTest, APrizeAtTheLevelGetsAMarkerThatGrowsWhenTheTrophyArrives) {
    Strip s;
    std::optional<RoadMapPrize> reached;
    s.anim->onPrizeReached = [&](const RoadMapPrize& p) { reached = p; };
    // Level 12 is index 1 in the block 11 to 20. The prize at 15 lies in the same block, yet only
    // the one at the player's own level is picked.
    s.anim->Init(12, Strip::Prizes({5, 12, 15}));
    ASSERT_TRUE(s.anim->prize);
    EXPECT_EQ(s.anim->prize->level, 12);
    ASSERT_NE(s.anim->prizeMarker, nullptr);
    EXPECT_EQ(s.anim->prizeMarker->Parent(), s.anim->points[1].node) << "on the point of level 12";
    EXPECT_EQ(s.anim->prizeMarker->localScale.x, 0);

    // Calls the arrival step directly, without a flight, so the times below count from here.
    s.anim->MoveDestinationDone();
    // The margin of 0.05 s is shorter than the prize delay, so the marker is full-sized while the
    // callback is still to come. Waiting the whole delay afterwards then passes it.
    s.runtime.RunFor(TrophyAnim::kMarkerGrowSeconds + 0.05, kFrame);
    EXPECT_FLOAT_EQ(s.anim->prizeMarker->localScale.x, TrophyAnim::kMarkerScale);
    EXPECT_FALSE(reached) << "0.3 s after the marker has grown";
    s.runtime.RunFor(TrophyAnim::kPrizeDelay, kFrame);
    ASSERT_TRUE(reached);
    EXPECT_EQ(reached->level, 12);

    // No prize at the level: no marker.
    s.anim->Init(13, Strip::Prizes({5, 12, 15}));
    // The same strip is initialised again, so the prize and marker of level 12 have to be cleared,
    // not just left unset.
    EXPECT_FALSE(s.anim->prize);
    EXPECT_EQ(s.anim->prizeMarker, nullptr);
}

}  // namespace
}  // namespace vestara
