// The opponent search: the topic lists over levels, countries, VIP topics and shipped tasks, the
// cuts and the laps; then the real panel on the shipped pack: the highlight's laps and where it
// stops, the first match's fixed topic, the event form, what the match is handed, and the faults
// it must not have (no playable topic, a catalogue that cannot be had, a start tapped twice).
#include "game/menu/FindCompetitorPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Rng.h"
#include "game/common/SampleNames.h"
#include "game/judging/ContestantCard.h"
#include "game/menu/SearchTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::SearchWorld;
using Sources = FindCompetitorPanel::TopicSources;

// ---- The lists, on a small made-up catalogue.

Topic MakeTopic(int32_t id, int32_t group, std::vector<std::string> countries, int32_t vip = 0, std::string image = "t.png.bytes") {
    // The defaults describe an ordinary topic, so a call in the catalogue spells out only what
    // makes its topic special. The order of countries matters, because "ALL" is looked for in
    // first place.
    Topic t;
    t.id = id;
    t.name = "topic" + std::to_string(id);
    t.image = std::move(image);
    t.group_level_id = group;
    t.vip = vip;
    t.countries = std::move(countries);
    return t;
}

// Category 1 is a normal-match task, and inLocal 1 marks a task shipped with the game.
TaskGame MakeTask(int32_t id, int32_t topic, int32_t category, int32_t inLocal) {
    TaskGame t;
    t.id = id;
    t.require_topic = topic;
    t.category_id = category;
    t.in_local = inLocal;
    return t;
}

// Levels: group 1 opens at 0, group 2 at 5, group 3 at 10.
Sources Catalogue() {
    Sources s;
    s.groupLevelTopic = {{1, {1, "g1", 0}}, {2, {2, "g2", 5}}, {3, {3, "g3", 10}}};
    // Most topics stand for one rule. Topic 2 lists only VN and 11 only US, 6 is VIP above the low
    // levels, 7 has no image, 8 names a group that does not exist, 9 is missing from the loader's
    // table, and 10 has nothing but an event task. Topics 7, 8 and 10 must therefore appear in no
    // row, neither playable nor locked.
    s.topics = {
        MakeTopic(1, 1, {"ALL"}),        MakeTopic(2, 1, {"VN"}),          MakeTopic(3, 1, {"ALL", "VN"}),
        MakeTopic(4, 2, {"ALL"}),        MakeTopic(5, 3, {"ALL"}),         MakeTopic(6, 3, {"ALL"}, 1),
        MakeTopic(7, 1, {"ALL"}, 0, ""), MakeTopic(8, 9, {"ALL"}),         MakeTopic(9, 1, {"ALL"}),
        MakeTopic(10, 1, {"ALL"}),       MakeTopic(11, 2, {"US"}),
    };
    s.tasks = {
        MakeTask(11, 1, 1, 1), MakeTask(12, 1, 1, 0), MakeTask(13, 1, 2, 1),  // an event task is never offered
        MakeTask(21, 2, 1, 0), MakeTask(31, 3, 1, 0), MakeTask(32, 3, 1, 1), MakeTask(41, 4, 1, 1),
        MakeTask(51, 5, 1, 1), MakeTask(61, 6, 1, 0), MakeTask(71, 7, 1, 1), MakeTask(81, 8, 1, 1),
        MakeTask(91, 9, 1, 1), MakeTask(101, 10, 2, 1), MakeTask(111, 11, 1, 1),
    };
    for (const Topic& t : s.topics)
        if (t.id != 9) s.topicTable[t.id] = t;  // topic 9 is not in the loader's table
    return s;
}

// Takes the map by value and returns it grown, so the caller can feed the result back in and
// gather the union of tasks over many seeds.
std::map<int32_t, std::set<int32_t>> DrawnTasks(const std::vector<TaskGame>& list, std::map<int32_t, std::set<int32_t>> into) {
    for (const TaskGame& t : list) into[t.require_topic].insert(t.id);
    return into;
}

TEST(FindCompetitorPanelTest, TheListsFollowLevelCountryVipAndShippedTasks) {
    struct Row {
        const char* name;
        std::string country;
        int32_t level;
        std::map<int32_t, std::set<int32_t>> playable;  // topic -> the tasks it may draw
        std::vector<int32_t> locked;                    // topics, in order
    };
    const Row rows[] = {
        // Everywhere: "ALL" first only, shipped tasks only, topics the loader has; a VIP topic above
        // the level draws from all its tasks.
        {"everywhere, level 0", "ALL", 0, {{1, {11}}, {3, {32}}, {6, {61}}}, {4, 5}},
        {"everywhere, level 5", "ALL", 5, {{1, {11}}, {3, {32}}, {4, {41}}, {6, {61}}}, {5}},
        // Once reached, the VIP topic is held to the shipped-task test like any other.
        {"everywhere, level 10", "ALL", 10, {{1, {11}}, {3, {32}}, {4, {41}}, {5, {51}}}, {}},
        // A country: "ALL" first or the country listed; every task; no loader-table test.
        {"VN, level 0", "VN", 0, {{1, {11, 12}}, {2, {21}}, {3, {31, 32}}, {6, {61}}, {9, {91}}}, {4, 5}},
        {"US, level 5", "US", 5, {{1, {11, 12}}, {3, {31, 32}}, {4, {41}}, {6, {61}}, {9, {91}}, {11, {111}}}, {5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Sources s = Catalogue();
        s.country = row.country;
        s.curLevel = row.level;
        std::map<int32_t, std::set<int32_t>> drawn;
        // One build picks a single task per topic, so a topic with two candidates shows both only
        // over many seeds. For VN, topic 1 must yield 11 in some builds and 12 in others; a task
        // outside the expected set in just one build also fails the final comparison.
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            Rng rng(seed);
            FindCompetitorPanel::TopicLists lists = FindCompetitorPanel::BuildTopicLists(s, rng);
            // The unlock list holds one task per playable topic, so its size equals the number of
            // topics in the row, not the number of candidate tasks.
            ASSERT_EQ(lists.unlock.size(), row.playable.size());
            drawn = DrawnTasks(lists.unlock, drawn);
            std::vector<int32_t> locked;
            for (const TaskGame& t : lists.lock) locked.push_back(t.require_topic);
            // Compared as an ordered list for each seed: the locked topics are not shuffled, so
            // topic 4 (level 5) comes before topic 5 (level 10).
            EXPECT_EQ(locked, row.locked) << "locked topics, lowest level first";
        }
        EXPECT_EQ(drawn, row.playable) << "each topic draws among exactly its candidates";
    }
}

TEST(FindCompetitorPanelTest, ThePlayableListIsShuffledAndCutBesideTheLockedOnes) {
    struct Row {
        size_t playable, locked, shown;
    };
    // The rows with at most one locked topic show up to 12 playable ones, and those with two or
    // more show up to 10. So 14 playable become 12 beside one locked topic but 10 beside two,
    // while 11 stay 11 beside one and drop to 10 beside five.
    const Row rows[] = {
        {3, 0, 3}, {11, 1, 11}, {14, 0, 12}, {14, 1, 12}, {14, 2, 10}, {11, 5, 10}, {10, 5, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.playable) + " playable, " + std::to_string(row.locked) + " locked");
        Sources s;
        s.groupLevelTopic = {{1, {1, "open", 0}}, {2, {2, "far", 100}}};
        // The first topics go to the group open at level 0 and the rest to the one at level 100.
        // Level and country keep their Sources defaults, which must open group 1 and leave group 2
        // locked for these counts to hold.
        for (size_t i = 0; i < row.playable + row.locked; ++i) {
            const int32_t id = static_cast<int32_t>(i + 1);
            s.topics.push_back(MakeTopic(id, i < row.playable ? 1 : 2, {"ALL"}));
            s.topicTable[id] = s.topics.back();
            s.tasks.push_back(MakeTask(id * 10, id, 1, 1));
        }
        std::set<std::vector<int32_t>> orders;
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            Rng rng(seed);
            auto lists = FindCompetitorPanel::BuildTopicLists(s, rng);
            EXPECT_EQ(lists.unlock.size(), row.shown);
            EXPECT_EQ(lists.lock.size(), row.locked);
            // The laps follow the list after the cut: 14 playable beside two locked are shown as
            // 10, which gives 3 laps.
            EXPECT_EQ(lists.numberRandomTopic, FindCompetitorPanel::LapsFor(row.shown));
            std::vector<int32_t> order;
            for (const TaskGame& t : lists.unlock) order.push_back(t.require_topic);
            orders.insert(order);
        }
        // The set keeps distinct orders, so more than one entry means the seed changed the order.
        // Very short lists are exempt because they have too few orders for 20 seeds to prove much.
        if (row.playable > 2) EXPECT_GT(orders.size(), 1u) << "the playable topics are shuffled";
    }
}

TEST(FindCompetitorPanelTest, FewerPlayableTopicsRunMoreLaps) {
    // The pairs sit on both sides of the steps, 4 to 5 and 8 to 9, and include the empty list,
    // which still gets the highest lap count.
    const std::pair<size_t, int32_t> rows[] = {{0, 5}, {3, 5}, {4, 5}, {5, 4}, {8, 4}, {9, 3}, {12, 3}};
    for (auto [playable, laps] : rows) EXPECT_EQ(FindCompetitorPanel::LapsFor(playable), laps) << playable;
}

// ---- The panel on the shipped pack.

// Keeps only the first n topics of the loaded list that the player can play at level 0 (and
// every topic locked by level).
void KeepPlayable(SearchWorld& w, size_t n) {
    // Edits the remote list in place, so it has to run inside Open's callback, before the panel
    // builds its lists from that data.
    auto& topics = w.remote->topicData.topics;
    size_t kept = 0;
    std::erase_if(topics, [&](const Topic& t) {
        auto group = w.remote->groupLevelTopic.find(t.group_level_id);
        const bool playable = group != w.remote->groupLevelTopic.end() && (group->second.level <= 0 || t.vip == 1);
        // The counter moves only for playable topics, because && stops before it for the others.
        // With n = 3 the first three see 0, 1 and 2 and stay, the fourth sees 3 and is erased.
        // Topics locked by level, or whose group is unknown, are left in place.
        return playable && kept++ >= n;
    });
}

TEST(FindCompetitorPanelTest, TheHighlightRunsItsLapsAndStopsOnTheMatchTopic) {
    struct Row {
        const char* name;
        int32_t level;
        size_t keep;  // playable topics kept at level 0 (0: all)
        int32_t playable, laps;
    };
    const Row rows[] = {
        {"3 playable", 0, 3, 3, 5},
        {"4 playable", 0, 0, 4, 5},
        {"12 playable", 50, 0, 12, 3},
    };
    for (const Row& row : rows) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(row.name) + ", seed " + std::to_string(seed));
            SearchWorld w(seed);
            // With the first match done the topic is drawn at random; otherwise the panel would
            // settle on the tutorial topic.
            w.FirstMatchDone(true);
            w.Level(row.level);
            w.Open([&] {
                if (row.keep) KeepPlayable(w, row.keep);
            });
            FindCompetitorPanel& p = *w.panel;
            w.loader->gameMode = GameMode::Normal;
            p.ShowPanel();
            // Waits first for the flag to drop, which marks the start of the highlight. Waiting
            // only for it to be true could end at once, before a tile was lit, and the measured
            // time below would mean nothing.
            w.RunUntil([&] { return !p.isRandomTopicDone; }, 10);
            ASSERT_FALSE(p.isRandomTopicDone) << "the highlight started";
            EXPECT_EQ(p.PlayableCount(), row.playable);
            EXPECT_EQ(p.numberRandomTopic, row.laps);
            const double took = w.RunUntil([&] { return p.isRandomTopicDone; }, 30);
            ASSERT_TRUE(p.isRandomTopicDone);
            EXPECT_EQ(p.countRandomTopic, row.laps);
            EXPECT_EQ(p.currentRandomTopic, p.topicPlay) << "it stops on the match's topic";
            // Full laps over the playable tiles, then on to the match's tile. With 4 playable, 5
            // laps and topicPlay 2 that is 22 steps, or 2.2 seconds at 0.1 a step.
            const double steps = row.laps * row.playable + p.topicPlay;
            EXPECT_NEAR(took, steps * FindCompetitorPanel::kShuffleStep, 0.05) << "one tile per 0.1 s of fixed steps";
            EXPECT_TRUE(SearchWorld::Shown(w.Tile(p.topicPlay).frameSelect));
            // The tiles take their final status and the start button arms only after these two
            // delays, so the checks below need both to pass, with a little to spare.
            w.Run(FindCompetitorPanel::kLockDelay + FindCompetitorPanel::kArmDelay + 0.1);
            EXPECT_TRUE(p.StartArmed());
            EXPECT_TRUE(p.isCanSelectTopic);
            // The playable tiles that were not picked end as locked here, though taps are allowed;
            // in the first match they end as random_off instead.
            for (int32_t i = 0; i < row.playable; ++i)
                EXPECT_EQ(w.Tile(i).Status(), i == p.topicPlay ? STATUS_TOPIC::unlock_play : STATUS_TOPIC::locked) << i;
        }
    }
}

TEST(FindCompetitorPanelTest, TheFirstMatchPlaysTheTutorialTopicAndNoTileTakesATap) {
    SearchWorld w;
    w.FirstMatchDone(false);
    w.Open();
    w.Search();
    FindCompetitorPanel& p = *w.panel;
    // topicPlay indexes the tiles and listTopicsShow alike, and playable topics come first in
    // both.
    TopicInList& chosen = w.Tile(p.topicPlay);
    EXPECT_EQ(chosen.topic.id, w.remote->topic_tutorial);
    EXPECT_EQ(chosen.Status(), STATUS_TOPIC::unlock_play);
    for (int32_t i = 0; i < p.PlayableCount(); ++i)
        if (i != p.topicPlay) EXPECT_EQ(w.Tile(i).Status(), STATUS_TOPIC::random_off) << "no swap offered";
    // A locked tile's hint, a playable tile, and a tile made swappable by hand: nothing reacts.
    const int32_t lockedTile = p.PlayableCount();
    // The locked topics follow the playable ones, so the first locked tile sits at index
    // PlayableCount. The assertion makes sure such a tile exists before it is tapped.
    ASSERT_LT(lockedTile, FindCompetitorPanel::kTileCount);
    SearchWorld::Tap(w.Tile(lockedTile).imgLockMask->GetNode());
    EXPECT_FALSE(SearchWorld::Shown(w.Tile(lockedTile).toolTips));
    const int32_t other = p.topicPlay == 0 ? 1 : 0;
    // In later matches a tile in this status takes the choice when tapped. Setting it by hand
    // shows that the first match itself refuses the tap, rather than the tile's status.
    w.Tile(other).ChangeStatus(STATUS_TOPIC::unlock_non_play);
    SearchWorld::Tap(w.Tile(other).GetNode());
    EXPECT_EQ(w.Tile(other).Status(), STATUS_TOPIC::unlock_non_play);
    EXPECT_EQ(chosen.Status(), STATUS_TOPIC::unlock_play);

    SearchWorld::Tap(p.startBtn);
    EXPECT_EQ(w.loader->task.require_topic, w.remote->topic_tutorial);
    EXPECT_EQ(w.StartsLogged(), 1) << "the tutorial step is logged";
}

TEST(FindCompetitorPanelTest, AnEventMatchShowsNoTilesAndLeavesTheTaskAlone) {
    SearchWorld w;
    w.FirstMatchDone(true);
    w.Open();
    // Any category other than 1 marks an event task, the kind the topic lists leave out.
    auto eventTask = std::find_if(w.loader->taskData.tasks.begin(), w.loader->taskData.tasks.end(),
                                  [](const TaskGame& t) { return t.category_id != 1; });
    ASSERT_NE(eventTask, w.loader->taskData.tasks.end());
    w.loader->task = *eventTask;
    // A copy, because the panel works on the loader's own task and the comparison after the start
    // needs the value from before the search.
    const TaskGame before = w.loader->task;
    w.Search(GameMode::Event);
    FindCompetitorPanel& p = *w.panel;
    EXPECT_TRUE(p.EventVisit());
    EXPECT_FALSE(SearchWorld::Shown(p.objListTopic));
    EXPECT_TRUE(p.listTopicsShow.empty());
    for (TopicInList* tile : p.topicInLists) EXPECT_FALSE(tile->isInit);
    EXPECT_FALSE(p.isCanSelectTopic);
    // The event form skips the topics but still draws a competitor for the match.
    EXPECT_FALSE(w.profile->competitorName.empty());
    SearchWorld::Tap(p.startBtn);
    EXPECT_EQ(w.loader->task, before);
    EXPECT_EQ(w.loader->gameMode, GameMode::Event);
    EXPECT_EQ(w.StartsLogged(), 0);
    EXPECT_FALSE(p.StartArmed()) << "the start acts once";
}

TEST(FindCompetitorPanelTest, TheDrawnCompetitorAndTheChosenTaskAreWhatTheMatchGets) {
    SearchWorld w(4);
    w.FirstMatchDone(true);
    w.Level(20);
    w.Open();
    w.Search();
    FindCompetitorPanel& p = *w.panel;
    GameManager& profile = *w.profile;
    // Loaded again from the same runtime, so the drawn name can be checked for membership in the
    // full list without knowing which one the seed picks.
    const std::vector<std::string> names = SampleNames::Load(w.runtime);
    EXPECT_EQ(names.size(), SampleNames::kCount);
    EXPECT_NE(std::find(names.begin(), names.end(), profile.competitorName), names.end());
    EXPECT_EQ(p.competitorName->text, profile.competitorName);
    ASSERT_TRUE(profile.competitorAvatar);
    EXPECT_EQ(p.competitorAvatar->sprite, profile.competitorAvatar);
    EXPECT_NE(std::find(profile.sampleAvatars.begin(), profile.sampleAvatars.end(), profile.competitorAvatar),
              profile.sampleAvatars.end());
    // The match screen's cards show these, not a draw of their own.
    const std::string name = profile.competitorName;
    const SpritePtr avatar = profile.competitorAvatar;
    // Must keep a competitor that is already set. A fresh draw here would put another opponent on
    // the match screen than the one the search has just shown.
    ContestantCard::EnsureCompetitor(w.runtime);
    EXPECT_EQ(profile.competitorName, name);
    EXPECT_EQ(profile.competitorAvatar, avatar);

    EXPECT_FLOAT_EQ(p.objAvatarBlock->Rect().anchoredPosition.y, FindCompetitorPanel::kAvatarBlockY);
    std::vector<std::string> sounds;
    // The cast to a reference throws if the runtime's audio is not the recording one. The filter
    // drops other clips, so only the order of the search's own four sounds is compared.
    for (const auto& played : dynamic_cast<RecordingAudio&>(w.runtime.GetAudio()).played)
        if (played.clip.find("opponent") != std::string::npos || played.clip.find("random_topic") != std::string::npos)
            sounds.push_back(played.clip);
    EXPECT_EQ(sounds, (std::vector<std::string>{"find_opponent_start", "find_opponent_done", "random_topic_start",
                                                "random_topic_done"}));

    // The task and topic are copied before the tap, so the values handed to the loader are
    // compared with what the panel showed beforehand.
    const TaskGame chosen = p.listTopicsShow.at(static_cast<size_t>(p.topicPlay));
    const Topic topic = w.Tile(p.topicPlay).topic;
    SearchWorld::Tap(p.startBtn);
    EXPECT_EQ(w.loader->task, chosen);
    EXPECT_EQ(w.loader->topic.id, chosen.require_topic);
    EXPECT_FALSE(w.loader->itemData.types.empty()) << "the catalogue is in place";
    // The transition gets the topic's English text, while the profile keeps its plain name; the
    // two fields come from different parts of the same topic.
    EXPECT_EQ(w.transition->styleName, topic.locale.en);
    EXPECT_EQ(profile.currentTopic, topic.name);
    EXPECT_EQ(w.StartsLogged(), 0) << "the tutorial step only in the first match";
}

// Fault: with no playable topic the highlight had nothing to stop on and the start never armed.
TEST(FindCompetitorPanelTest, WithNoPlayableTopicTheLoaderChoosesAndTheStartStillArms) {
    testing::LogCatcher log;
    SearchWorld w;
    w.FirstMatchDone(true);
    w.Open([&] {
        // Both edits are needed to leave nothing playable: the level bar locks the ordinary
        // topics, but a VIP topic is playable below its level until its flag is cleared.
        for (auto& [id, group] : w.remote->groupLevelTopic) group.level = 1000;
        for (Topic& t : w.remote->topicData.topics) t.vip = 0;
    });
    FindCompetitorPanel& p = *w.panel;
    w.Search();
    EXPECT_EQ(p.PlayableCount(), 0);
    EXPECT_FALSE(p.listTopicsShow.empty()) << "the locked topics still show";
    SearchWorld::Tap(p.startBtn);
    // With an empty playable list there is no tile to take a task from, so a non-zero id shows
    // that the loader's own choice was used.
    EXPECT_NE(w.loader->task.id, 0) << "the loader chose a task";
    EXPECT_FALSE(w.loader->itemData.types.empty());
    EXPECT_FALSE(w.transition->styleName.empty());
    // The title must match the topic the loader settled on, since none of the locked tiles on show
    // was chosen.
    EXPECT_EQ(w.transition->styleName, w.loader->topic.locale.en);
    EXPECT_TRUE(log.Count(LogLevel::Warn, "no playable topic") > 0);
}

TEST(FindCompetitorPanelTest, WithNoTaskAtAllTheStartReportsTheMissingDataOnce) {
    testing::LogCatcher log;
    SearchWorld w;
    w.FirstMatchDone(true);
    w.Open([&] {
        // Clearing the topics empties the panel's lists, and clearing the level tasks also takes
        // away the loader's own choice, which would otherwise supply a task as in the test above.
        w.remote->topicData.topics.clear();
        w.remote->groupLevelTask.clear();  // no task is in any level range either
    });
    FindCompetitorPanel& p = *w.panel;
    w.Search();
    SearchWorld::Tap(p.startBtn);
    // The second tap must add nothing: the count below covers both taps and has to stay at one.
    SearchWorld::Tap(p.startBtn);
    EXPECT_EQ(log.Count(LogLevel::Error, "item-data-null"), 1u);
    EXPECT_TRUE(w.transition->styleName.empty());
}

// Fault: a normal match whose catalogue cannot be had kept the previous catalogue, and starting
// anyway played another topic's lists.
TEST(FindCompetitorPanelTest, ACatalogueThatCannotBeHadKeepsThePlayerOnThePanel) {
    testing::LogCatcher log;
    SearchWorld w;
    w.FirstMatchDone(true);
    w.Open([&] {
        // The only playable topic is one whose catalogue is not shipped.
        constexpr int32_t kServerOnly = 901;
        // The task is marked as shipped and normal so that it passes the list's tests and the
        // topic counts as playable. Only the catalogue fetch after the tap can then fail.
        w.loader->taskData.tasks.push_back([] {
            TaskGame t;
            t.id = 9019;
            t.require_topic = kServerOnly;
            t.category_id = 1;
            t.in_local = 1;
            return t;
        }());
        // Removing the other topics leaves the search nothing else to stop on. The remote list has
        // to contain the kept id, which the check for one playable topic confirms.
        std::erase_if(w.remote->topicData.topics, [](const Topic& t) { return t.id != kServerOnly; });
    });
    FindCompetitorPanel& p = *w.panel;
    w.Search();
    ASSERT_EQ(p.PlayableCount(), 1);
    // The second round shows that the button really works again after a failure: each tap logs one
    // more error, so the count equals the attempt number.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        SearchWorld::Tap(p.startBtn);
        EXPECT_EQ(log.Count(LogLevel::Error, "offline popup"), static_cast<size_t>(attempt));
        EXPECT_TRUE(p.StartArmed()) << "the start button is given back";
        EXPECT_TRUE(p.isCanSelectTopic);
        // The title is filled in when a match is handed over, so an empty one shows that the
        // failed start went no further.
        EXPECT_TRUE(w.transition->styleName.empty()) << "nothing was handed over";
    }
}

TEST(FindCompetitorPanelTest, TheStartActsOnce) {
    for (bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "two taps in one frame" : "two taps in two frames");
        SearchWorld w;
        // The start is counted through the tutorial log, which is written only in the first match;
        // with that match done the count would be 0 however often the start ran.
        w.FirstMatchDone(false);
        w.Open();
        w.Search();
        Button* start = w.panel->startBtn;
        SearchWorld::Tap(start);
        // One frame between the taps checks that the button stays spent later on, not merely
        // within the frame of the first tap.
        if (!sameFrame) w.Run(SearchWorld::kFrame);
        SearchWorld::Tap(start);
        EXPECT_EQ(w.StartsLogged(), 1);
        EXPECT_FALSE(start->interactable);
    }
}

// Fault: choosing a tile promoted it and then demoted every chosen tile, itself included.
TEST(FindCompetitorPanelTest, ChoosingATileDemotesTheOldChoiceFirst) {
    SearchWorld w;
    w.FirstMatchDone(true);
    w.Level(20);
    w.Open();
    w.Search();
    FindCompetitorPanel& p = *w.panel;
    const int32_t old = p.topicPlay;
    // Any playable tile but the current choice will do, and index 0 or 1 always gives one that
    // differs from the old index.
    const int32_t tapped = old == 0 ? 1 : 0;
    // After the search the tiles that were not picked are locked, so the status is set by hand to
    // let the tap choose this one.
    w.Tile(tapped).ChangeStatus(STATUS_TOPIC::unlock_non_play);  // as after a swap away from it
    SearchWorld::Tap(w.Tile(tapped).GetNode());
    EXPECT_EQ(p.topicPlay, tapped);
    EXPECT_EQ(w.Tile(tapped).Status(), STATUS_TOPIC::unlock_play);
    EXPECT_EQ(w.Tile(old).Status(), STATUS_TOPIC::unlock_non_play);
    // Counts over the whole row of tiles, so a choice left behind on some third tile would fail as
    // well as a missing one.
    int chosen = 0;
    for (TopicInList* tile : p.topicInLists) chosen += tile->Status() == STATUS_TOPIC::unlock_play;
    EXPECT_EQ(chosen, 1);
    SearchWorld::Tap(p.startBtn);
    // The start reads the task at the new topicPlay, so the swap has to move that index and not
    // only the tiles' looks.
    EXPECT_EQ(w.loader->task, p.listTopicsShow.at(static_cast<size_t>(tapped))) << "the tapped topic is played";
}

TEST(FindCompetitorPanelTest, EachVisitRunsTheSearchAgain) {
    SearchWorld w;
    w.FirstMatchDone(true);
    w.Open();
    w.Search();
    FindCompetitorPanel& p = *w.panel;
    const auto shown = p.listTopicsShow;
    // Called on the panel that is already open, with the start still armed from the first search.
    // The checks below run before another frame, so ShowPanel itself must disarm the start, put
    // back the searching text and make the tiles transparent.
    p.ShowPanel();
    EXPECT_FALSE(p.StartArmed());
    EXPECT_EQ(p.competitorName->text, FindCompetitorPanel::kSearchingText);
    for (TopicInList* tile : p.topicInLists) EXPECT_EQ(tile->GetNode().groupAlpha, 0.f);
    w.RunUntil([&] { return p.StartArmed(); }, 30);
    EXPECT_TRUE(p.StartArmed());
    // Building the lists again would shuffle the topics and draw their tasks anew, so an equal
    // list in the same order means the first one was kept.
    EXPECT_EQ(p.listTopicsShow, shown) << "the lists are built once; the tiles are filled again";
}

}  // namespace
}  // namespace vestara
