// One tile of the opponent search on the real panel: what each status shows (with and without an
// ad ready), a topic locked by level with its hint, empty tiles, the chosen tile's hand-over, and
// the cover cut to the frame's rounded shape.
#include "game/menu/TopicInList.h"

#include <gtest/gtest.h>

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/menu/SearchTestSupport.h"

namespace vestara {
namespace {

using testing::SearchWorld;

// A finished search at level 5 with the first match behind the player.
struct Tiles {
    // A keepTopics of 0 leaves the topic list at its full length; any other value resizes it
    // inside the callback given to Open. The finished first match and the level are set before the
    // search runs, because they decide which tiles come out playable.
    explicit Tiles(bool adLoaded = true, size_t keepTopics = 0) {
        w.FirstMatchDone(true);
        w.Level(5);
        w.Open(
            [&] {
                if (keepTopics) w.remote->topicData.topics.resize(keepTopics);
            },
            adLoaded);
        w.Search();
    }
    // A playable tile that is not the chosen one.
    TopicInList& Other() { return w.Tile(w.panel->topicPlay == 0 ? 1 : 0); }
    SearchWorld w;
};

// One tile goes through all the rows without being rebuilt, so each row also proves that whatever
// the row before it switched on is switched off again.
TEST(TopicInListTest, EachStatusShowsItsFrameNameAndSwapButton) {
    struct Row {
        STATUS_TOPIC status;
        bool adReady;
        bool select, name, swap, swapDisabled;
    };
    const Row rows[] = {
        {STATUS_TOPIC::random_on, true, true, true, false, false},
        {STATUS_TOPIC::unlock_play, true, true, true, false, false},
        {STATUS_TOPIC::random_off, true, false, true, false, false},
        {STATUS_TOPIC::unlock_non_play, true, false, true, false, false},
        {STATUS_TOPIC::locked, true, false, false, true, false},
        {STATUS_TOPIC::locked, false, false, false, false, true},
    };
    Tiles o;
    TopicInList& tile = o.Other();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.status)) + (row.adReady ? " with an ad" : " without an ad"));
        // Set before ChangeStatus, which chooses between the live and the disabled swap button
        // from the ad's readiness at that moment.
        o.w.network.unit.ready = row.adReady;
        tile.ChangeStatus(row.status);
        EXPECT_EQ(SearchWorld::Shown(tile.frameSelect), row.select);
        EXPECT_EQ(SearchWorld::Shown(tile.frameNormal), !row.select);
        EXPECT_EQ(SearchWorld::Shown(tile.nameTopic), row.name);
        EXPECT_EQ(SearchWorld::Shown(tile.btnChangeTopic), row.swap);
        EXPECT_EQ(SearchWorld::Shown(tile.btnChangeTopicDisable), row.swapDisabled);
        EXPECT_TRUE(SearchWorld::Shown(tile.imageTopic));
        EXPECT_FALSE(SearchWorld::Shown(tile.imgLockMask));
    }
    // Another value is only recorded.
    tile.ChangeStatus(STATUS_TOPIC::random_on);
    // No row uses 9. The step to random_on just before it matters: the last row left the normal
    // frame showing, so a select frame that is still visible afterwards proves that 9 changed no
    // picture.
    tile.ChangeStatus(9);
    EXPECT_EQ(tile.currentStatus, 9);
    EXPECT_TRUE(SearchWorld::Shown(tile.frameSelect));
}

TEST(TopicInListTest, ATopicLockedByLevelShowsItsLockAndSaysWhenItOpens) {
    Tiles o;
    FindCompetitorPanel& p = *o.w.panel;
    // Playable tiles come first and indexes start at 0, so the count of playable tiles is also the
    // index of the first tile behind them.
    const int32_t index = p.PlayableCount();  // the first locked tile
    TopicInList& tile = o.w.Tile(index);
    ASSERT_TRUE(tile.isInit);
    const int32_t level = p.LevelOf(p.listTopicsShow.at(static_cast<size_t>(index)));
    EXPECT_GT(level, 5);
    EXPECT_EQ(tile.desTooltip->text, "This topic will be unlocked when you reach " + std::to_string(level));
    EXPECT_TRUE(SearchWorld::Shown(tile.imgLockMask));
    EXPECT_TRUE(SearchWorld::Shown(tile.imgLock));
    EXPECT_FLOAT_EQ(tile.imgLockMask->color.a, TopicInList::kLockVeilAlpha);
    EXPECT_TRUE(SearchWorld::Shown(tile.nameTopic));
    EXPECT_EQ(tile.nameTopic->text, tile.topic.locale.en);
    // A level lock is separate from STATUS_TOPIC::locked: that status keeps the lock veil hidden
    // and offers the swap button, while a tile locked by level shows the veil and stays at none.
    EXPECT_EQ(tile.Status(), STATUS_TOPIC::none) << "the highlight never visits it";
    EXPECT_FLOAT_EQ(tile.GetNode().groupAlpha, 1.f);

    // The hint hangs on the veil's own node, not on the tile's, so the tap has to go there.
    SearchWorld::Tap(tile.imgLockMask->GetNode());
    EXPECT_TRUE(SearchWorld::Shown(tile.toolTips));
    // The next touch anywhere takes the hint away.
    o.w.runtime.GetInput().QueuePointerDown({10, 10});
    o.w.runtime.GetInput().QueuePointerUp({10, 10});
    o.w.Run(0.5);
    EXPECT_FALSE(SearchWorld::Shown(tile.toolTips));
    // Tapping the tile itself does nothing more.
    SearchWorld::Tap(tile.GetNode());
    EXPECT_EQ(tile.Status(), STATUS_TOPIC::none);
}

TEST(TopicInListTest, TilesWithoutATopicStayEmptyAndTakeNoTap) {
    Tiles o(true, 3);
    FindCompetitorPanel& p = *o.w.panel;
    const int32_t filled = static_cast<int32_t>(p.listTopicsShow.size());
    // Guards the next line: with every tile filled, the index would point past the last tile
    // instead of at the first empty one.
    ASSERT_LT(filled, FindCompetitorPanel::kTileCount);
    TopicInList& empty = o.w.Tile(filled);
    EXPECT_FALSE(empty.isInit);
    EXPECT_FLOAT_EQ(empty.GetNode().groupAlpha, 1.f) << "its frame fades in with the others";
    EXPECT_TRUE(SearchWorld::Shown(empty.frameNormal));
    EXPECT_FALSE(SearchWorld::Shown(empty.imageTopic));
    EXPECT_FALSE(SearchWorld::Shown(empty.imgLockMask));
    EXPECT_FALSE(SearchWorld::Shown(empty.nameTopic));
    // An empty tile still records a status. It is given one here so that the tap has something to
    // change: both the status and the panel's topicPlay must come through untouched.
    empty.ChangeStatus(STATUS_TOPIC::unlock_non_play);
    SearchWorld::Tap(empty.GetNode());
    EXPECT_EQ(empty.Status(), STATUS_TOPIC::unlock_non_play);
    EXPECT_NE(p.topicPlay, filled);
}

TEST(TopicInListTest, SelectingMovesTheChoiceAndLeavesOtherTilesAlone) {
    Tiles o;
    TopicInList& chosen = o.w.Tile(o.w.panel->topicPlay);
    TopicInList& other = o.Other();
    ASSERT_EQ(chosen.Status(), STATUS_TOPIC::unlock_play);
    ASSERT_EQ(other.Status(), STATUS_TOPIC::locked);
    // Both tiles are told the same newly chosen topic index. The one that was playing steps down
    // to unlock_non_play, and the one whose own topicIndex matches becomes unlock_play.
    chosen.SelectTopicPlay(other.topicIndex);
    other.SelectTopicPlay(other.topicIndex);
    EXPECT_EQ(chosen.Status(), STATUS_TOPIC::unlock_non_play);
    EXPECT_EQ(other.Status(), STATUS_TOPIC::unlock_play);
    // Other() gives tile 0 or 1, so tile 2 is a third one unless it is the panel's choice, in
    // which case tile 3 is used.
    TopicInList& third = o.w.Tile(2 == o.w.panel->topicPlay ? 3 : 2);
    third.SelectTopicPlay(other.topicIndex);
    EXPECT_EQ(third.Status(), STATUS_TOPIC::locked) << "a tile that was not chosen keeps its status";
}

TEST(TopicInListTest, TheCoverTakesTheMasksRoundedShape) {
    // Builds a square picture of one grey with the same alpha everywhere. Pixels take four bytes
    // with alpha last, so the loop writes bytes 3, 7, 11 and so on.
    auto solid = [](int size, uint8_t alpha) {
        Image image;
        image.width = image.height = size;
        image.rgba.assign(static_cast<size_t>(size) * size * 4, 200);
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = alpha;
        return Sprite::FromImage(std::move(image));
    };
    SearchWorld w;
    w.Open();
    const SpritePtr mask = w.Tile(0).imageMask->sprite;
    ASSERT_TRUE(mask) << "the tile's mask picture";
    const SpritePtr cover = solid(220, 255);
    const SpritePtr shaped = TopicInList::MaskedCover(*cover, *mask);
    ASSERT_TRUE(shaped);
    // The result keeps the cover's size, whatever the size of the mask.
    EXPECT_EQ(shaped->PixelRect().w, 220);
    EXPECT_FLOAT_EQ(shaped->AlphaAt({0, 0}), 0.f) << "the corner is cut away";
    EXPECT_FLOAT_EQ(shaped->AlphaAt({0.5f, 0.5f}), 1.f);
    // Positions are fractions of the picture: 0.02 of 220 is about 4 pixels below the top edge, so
    // only the corners may be cut, not the sides.
    EXPECT_FLOAT_EQ(shaped->AlphaAt({0.5f, 0.02f}), 1.f) << "the middle of an edge stays";
    // A see-through cover stays as see-through as it was.
    EXPECT_NEAR(TopicInList::MaskedCover(*solid(50, 128), *mask)->AlphaAt({0.5f, 0.5f}), 128 / 255.f, 0.01f);
}

}  // namespace
}  // namespace vestara
