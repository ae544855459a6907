// Swapping the match's topic for a rewarded ad, on the real panel with a scriptable ad network:
// without an ad the swap buttons are disabled and the offer never opens; the offer names the
// topic and logs its prompt; watching acts once and the reward swaps the topic (attribution
// "change_topic"); an ad without a reward gives the button back; a topic swapped away stays paid
// for.
#include "game/menu/PopupChangeTopic.h"

#include <gtest/gtest.h>

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/menu/SearchTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::SearchWorld;

struct Swap {
    explicit Swap(bool adLoaded = true) {
        w.FirstMatchDone(true);
        w.Level(5);
        w.Open({}, adLoaded);
        w.Search();
        popup = w.panel->popupChangeTopic;
        old = w.panel->topicPlay;
        offered = old == 0 ? 1 : 0;
    }
    TopicInList& Offered() { return w.Tile(offered); }
    size_t Prompts() const { return w.Events("ad_reward_prompt").size(); }
    void OpenOffer() {
        SearchWorld::Tap(Offered().btnChangeTopic);
        w.Run(0.5);
    }

    SearchWorld w;
    PopupChangeTopic* popup = nullptr;
    int32_t old = 0, offered = 1;
};

TEST(PopupChangeTopicTest, WithoutAnAdTheSwapButtonsAreDisabledAndTheOfferNeverOpens) {
    Swap o(false);
    FindCompetitorPanel& p = *o.w.panel;
    for (int32_t i = 0; i < p.PlayableCount(); ++i) {
        if (i == o.old) continue;
        EXPECT_FALSE(SearchWorld::Shown(o.w.Tile(i).btnChangeTopic)) << i;
        EXPECT_TRUE(SearchWorld::Shown(o.w.Tile(i).btnChangeTopicDisable)) << i;
    }
    // The disabled button, the tile itself and the panel's own entry: a hint, never the offer.
    SearchWorld::Tap(o.Offered().btnChangeTopicDisable);
    EXPECT_TRUE(SearchWorld::Shown(o.Offered().toolTips));
    EXPECT_EQ(o.Offered().desTooltip->text, TopicInList::kNoAdText);
    SearchWorld::Tap(o.Offered().GetNode());
    p.ShowConfirmChangeTopic(o.offered);
    o.w.Run(0.5);
    EXPECT_FALSE(o.popup->GetNode().ActiveSelf());
    EXPECT_EQ(o.Prompts(), 0u);
    EXPECT_TRUE(o.w.network.unit.shows.empty());
    // An ad loads: the swap buttons follow.
    o.w.network.unit.Loaded();
    EXPECT_TRUE(SearchWorld::Shown(o.Offered().btnChangeTopic));
    EXPECT_FALSE(SearchWorld::Shown(o.Offered().btnChangeTopicDisable));
}

TEST(PopupChangeTopicTest, TheRewardSwapsTheTopicOnce) {
    Swap o;
    FindCompetitorPanel& p = *o.w.panel;
    const Topic topic = o.Offered().topic;
    o.OpenOffer();
    ASSERT_TRUE(o.popup->IsOpen());
    EXPECT_EQ(o.popup->txtContent->text, "Watch a video ad and change to topic " + topic.locale.en);
    EXPECT_EQ(o.popup->imgCover->sprite, o.Offered().imageTopic->sprite);
    EXPECT_EQ(o.w.profile->currentTopic, topic.name);
    auto prompts = o.w.Events("ad_reward_prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(SearchWorld::Param(prompts[0], "placement"), "change_topic");
    EXPECT_EQ(SearchWorld::Param(prompts[0], "topic_value"), topic.name);

    SearchWorld::Tap(o.popup->btnWatch);
    SearchWorld::Tap(o.popup->btnWatch);
    EXPECT_EQ(o.w.network.unit.shows, std::vector<std::string>{"Change_Topic"}) << "watching acts once";
    o.w.Run(0.5);
    EXPECT_FALSE(o.popup->GetNode().ActiveSelf()) << "the offer closes as the ad starts";
    EXPECT_EQ(p.topicPlay, o.old) << "nothing changes before the reward";

    o.w.network.unit.Displayed();
    o.w.network.unit.Rewarded();
    EXPECT_EQ(p.topicPlay, o.offered);
    EXPECT_EQ(o.Offered().Status(), STATUS_TOPIC::unlock_play);
    EXPECT_EQ(o.w.Tile(o.old).Status(), STATUS_TOPIC::unlock_non_play);
    EXPECT_EQ(o.w.TopicChanges(), std::vector<std::string>{topic.name});
    // The ad was used: the other offers show the disabled button until the next one loads.
    const int32_t third = o.old != 2 && o.offered != 2 ? 2 : 3;
    EXPECT_TRUE(SearchWorld::Shown(o.w.Tile(third).btnChangeTopicDisable));
    o.w.network.unit.Closed();
    o.w.Run(1.5);
    EXPECT_EQ(o.w.TopicChanges().size(), 1u);

    SearchWorld::Tap(p.startBtn);
    EXPECT_EQ(o.w.loader->task, p.listTopicsShow.at(static_cast<size_t>(o.offered)));
    EXPECT_EQ(o.w.transition->styleName, topic.locale.en);
}

TEST(PopupChangeTopicTest, ASwappedAwayTopicStaysPaidFor) {
    Swap o;
    FindCompetitorPanel& p = *o.w.panel;
    o.OpenOffer();
    SearchWorld::Tap(o.popup->btnWatch);
    o.w.network.unit.Displayed();
    o.w.network.unit.Rewarded();
    o.w.network.unit.Closed();
    o.w.Run(1.5);
    ASSERT_EQ(p.topicPlay, o.offered);
    TopicInList& back = o.w.Tile(o.old);
    EXPECT_FALSE(SearchWorld::Shown(back.btnChangeTopic));
    EXPECT_TRUE(SearchWorld::Shown(back.nameTopic));
    SearchWorld::Tap(back.GetNode());
    EXPECT_EQ(p.topicPlay, o.old) << "chosen again with a tap";
    EXPECT_EQ(back.Status(), STATUS_TOPIC::unlock_play);
    EXPECT_EQ(o.Offered().Status(), STATUS_TOPIC::unlock_non_play);
    EXPECT_EQ(o.w.network.unit.shows.size(), 1u) << "without another ad";
    EXPECT_FALSE(o.popup->GetNode().ActiveSelf());
}

TEST(PopupChangeTopicTest, AnAdWithoutARewardSwapsNothingAndGivesTheButtonBack) {
    testing::LogCatcher quiet;
    Swap o;
    FindCompetitorPanel& p = *o.w.panel;
    o.OpenOffer();
    SearchWorld::Tap(o.popup->btnWatch);
    EXPECT_FALSE(o.popup->btnWatch->interactable);
    o.w.network.unit.Displayed();
    o.w.network.unit.Closed();
    o.w.Run(IronsourceController::kLateRewardGrace + 0.5);
    EXPECT_EQ(p.topicPlay, o.old);
    EXPECT_EQ(o.Offered().Status(), STATUS_TOPIC::locked);
    EXPECT_TRUE(o.w.TopicChanges().empty());
    EXPECT_TRUE(o.popup->btnWatch->interactable) << "the watch button is given back";
    EXPECT_FALSE(o.popup->AdPending());
    // The next ad can be watched from the offer again.
    o.w.network.unit.Loaded();
    o.OpenOffer();
    ASSERT_TRUE(o.popup->IsOpen());
    SearchWorld::Tap(o.popup->btnWatch);
    EXPECT_EQ(o.w.network.unit.shows.size(), 2u);
}

TEST(PopupChangeTopicTest, TheCloseButtonAndTheBackKeyDismissTheOffer) {
    Swap o;
    o.OpenOffer();
    SearchWorld::Tap(o.popup->btnClose);
    o.w.Run(0.5);
    EXPECT_FALSE(o.popup->GetNode().ActiveSelf());
    o.OpenOffer();
    o.w.runtime.GetInput().QueueBack();
    o.w.Run(0.5);
    EXPECT_FALSE(o.popup->GetNode().ActiveSelf());
    EXPECT_TRUE(o.w.network.unit.shows.empty());
    EXPECT_EQ(o.w.panel->topicPlay, o.old);
}

}  // namespace
}  // namespace vestara
