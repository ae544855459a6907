// The event controller on the real store, against the development backend on loopback: scores,
// joining, leaderboards from hostile answers, end results paid once, the clean-up three days on,
// the announcements of upcoming events and a start before the server time is known.
#include "game/events/EventModeController.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "../content/ContentTestSupport.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/online/Notification.h"
#include "game/online/WorldTime.h"
#include "game/shell/GameManager.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/JsonRecord.h"
#include "services/FakeAnalytics.h"
#include "services/LocalDeviceServices.h"

namespace vestara::testing {
namespace {

using nlohmann::json;
using EMC = EventModeController;

// The event dates built in these tests are offsets from this instant, and EventWorld answers the
// server time with the same value, so an event ending at kNow - 100 has been over for exactly 100
// seconds.
constexpr int64_t kNow = ContentWorld::kNow;

// Dates are narrowed to 32-bit seconds, so they must stay below 2147483647. A reward is first
// rank, last rank, cash, gems: rank 7 falls in 4 to 10 and brings 300 cash. Ranks past 10 have no
// tier.
EventModel Event(int32_t id, int64_t start, int64_t end) {
    EventModel e;
    e.event_id = id;
    e.name = "Event " + std::to_string(id);
    e.topic_id = 3;
    e.start_date = static_cast<int32_t>(start);
    e.end_date = static_cast<int32_t>(end);
    e.countries = {"ALL"};
    e.rewards = {{1, 1, 1000, 20}, {2, 2, 700, 10}, {3, 3, 0, 50}, {4, 10, 300, 0}};
    return e;
}

// A cached board of 10 rivals with totals 100, 200, ... 1000 on both of its days.
std::string Board() {
    // Each rival has the same total on both days, so a rank does not depend on which day is read.
    // A score of 850 has 900 and 1000 above it and ranks 3rd; 450 has the six totals from 500 to
    // 1000 above it and ranks 7th.
    json lines = json::array();
    for (int i = 1; i <= 10; ++i)
        lines.push_back({{"name", "r" + std::to_string(i)}, {"avatar", "Layer-1"}, {"scores", {i * 100, i * 100}}, {"isPlayer", false}});
    // The cached form has leader_boards at the top level. A server answer wraps it in a data
    // object, so this text can stand in for the cache but not for a response.
    return json{{"leader_boards", lines}}.dump();
}

class EventWorld {
public:
    // Only tests that fetch a board need the server. The others seed the cached board in the prefs
    // or never ask for one.
    explicit EventWorld(bool withServer = false) {
        if (withServer) {
            // The backend knows event 101.
            fs::create_directories(w.dir.Path() / "scenarios");
            // The scenario is in place before StartServer, so the backend has event 101 from its
            // first request.
            std::ofstream(w.dir.Path() / "scenarios/full.json")
                << R"({"parameters":{"event_mode_ver3":{"current":[{"event_id":101,"start_date":1,"end_date":2}],"next":[]}}})";
            w.StartServer();
        }
        w.Remote();
        w.Loader();
        // Each component that the tests reach through a pointer sits on its own kept-alive node,
        // created before the controller, so the controller finds its surroundings complete.
        Node* timeNode = w.runtime.CreateNode("WorldTime");
        w.runtime.KeepAlive(timeNode);
        time = timeNode->Add<WorldTime>();
        Node* analytics = w.runtime.CreateNode("LogTrackingEvent");
        w.runtime.KeepAlive(analytics);
        analytics->Add<LogTrackingEvent>(&fake);
        Node* profileNode = w.runtime.CreateNode("GameManager");
        w.runtime.KeepAlive(profileNode);
        profile = profileNode->Add<GameManager>();
        Node* notificationNode = w.runtime.CreateNode("Notification");
        w.runtime.KeepAlive(notificationNode);
        notification = notificationNode->Add<Notification>(&notifications);
        events = EMC::Create(w.runtime);
        // One frame passes between creating the controller and answering the time, so the
        // components have run once before any test calls them.
        w.runtime.Tick(ContentWorld::kFrame);
        // Supplies the server time without a request. A test that needs the time unknown answers
        // again with nullopt.
        time->AnswerAsFetched(kNow, "test");
    }
    // Takes back the catalogue that Catalogue() placed in Remote, so it does not outlast the world
    // that set it.
    ~EventWorld() { w.Remote().eventModeData.reset(); }

    // Replaces both lists at once. With an empty current list, a joined event can be judged only
    // from the copy that joining saved, which is the situation of an event the server no longer
    // lists.
    void Catalogue(std::vector<EventModel> current, std::vector<EventModel> next = {}) {
        w.Remote().eventModeData = EventMode{std::move(current), std::move(next)};
    }
    // The player joined e (as the panel's join does) with a total score.
    void Joined(const EventModel& e, int32_t score) {
        // ASSERT in a helper leaves only the helper. If the join fails, the score and day are not
        // written and the calling test carries on with a recorded failure.
        ASSERT_TRUE(events->JoinFree(e));
        prefs().SetInt(EMC::Key(EMC::kScoreEvent, e.event_id), score);
        // JoinFree stores the present time as the join day. This overwrites it with the event's
        // start, as if the player had joined on the first day, so it has to come after the join.
        prefs().SetInt(EMC::Key(EMC::kDayJoinTopic, e.event_id), static_cast<int32_t>(e.start_date));
    }
    // Advances in whole frames until the sum reaches the requested time, so a remainder costs one
    // more full frame.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += ContentWorld::kFrame) w.runtime.Tick(ContentWorld::kFrame);
    }
    Prefs& prefs() { return *w.prefs; }
    // Builds the key from prefix and event id: kLeaderboard with 101 gives EVENT_LEADERBOARD_101.
    bool Has(const char* prefix, int32_t id) { return prefs().Has(EMC::Key(prefix, id)); }

    // Declared before notifications, which is constructed from w.runtime; members are initialised
    // in declaration order.
    ContentWorld w;
    FakeAnalytics fake;
    LocalNotifications notifications{w.runtime};
    // These pointers do not own anything. The components live on nodes of w.runtime, so they are
    // valid only while w exists.
    WorldTime* time = nullptr;
    GameManager* profile = nullptr;
    Notification* notification = nullptr;
    EMC* events = nullptr;
};

TEST(EventModeControllerTest, MatchScoresAddUpToTheEventTotal) {
    EventWorld world;
    world.events->SubmitScoreEvent(1200, 101);
    world.events->SubmitScoreEvent(950, 101);
    // The key is spelled out instead of built with Key(), so a changed prefix fails here. Stored
    // progress depends on these names staying as they are. 1200 + 950 = 2150.
    EXPECT_EQ(world.prefs().GetInt("SCORE_EVENT_101"), 2150);
}

TEST(EventModeControllerTest, JoiningWritesEveryKeyOfTheJoinInOneGo) {
    EventWorld world;
    // The event has been running for a day, so its start date and the moment of joining differ and
    // the join day below can tell which one is stored.
    const EventModel e = Event(101, kNow - 86400, kNow + 86400);
    ASSERT_TRUE(world.events->JoinFree(e));
    EXPECT_TRUE(world.events->IsJoined(101));
    EXPECT_TRUE(PlayerPrefsX::GetBool(world.prefs(), "EXISTS_TOPIC_3"));
    EXPECT_EQ(PlayerPrefsX::GetIntArray(world.prefs(), "LIST_EVENT_JOIN"), (std::vector<int32_t>{101}));
    // The join day is the server time of the join, not the event's start a day earlier.
    EXPECT_EQ(world.prefs().GetInt("dayJoinTopic_101"), kNow);
    auto saved = world.events->SavedEvent(101);
    ASSERT_TRUE(saved.has_value());
    // Compares the whole model, so a field that is lost on the way through the saved text fails
    // here.
    EXPECT_EQ(*saved, e);
    // A missing or unreadable saved copy is skipped, never read.
    world.prefs().SetString("EVENT_DATA_102", "{not json");
    EXPECT_FALSE(world.events->SavedEvent(102).has_value());
    EXPECT_FALSE(world.events->SavedEvent(103).has_value());
}

TEST(EventModeControllerTest, TheDayCountsFromJoiningAndStartsAtTheServerTime) {
    EventWorld world;
    // No join day is stored yet, so this call first writes kNow and then counts from it: 30 hours
    // are 108000 seconds, and 108000 / 86400 rounds down to 1.
    EXPECT_EQ(world.events->GetNumberDayOfEvent(kNow + 30 * 3600, 101), 1) << "joined 30 hours before";
    EXPECT_EQ(world.prefs().GetInt("dayJoinTopic_101"), kNow) << "no join day yet: now";
    // The stored day stays in force for later calls: 100 seconds after it is still day 0.
    EXPECT_EQ(world.events->GetNumberDayOfEvent(kNow + 100, 101), 0);
}

TEST(EventModeControllerTest, AHostileOrFailedLeaderboardIsNeitherCachedNorHandedOn) {
    // Two of the answers arrive with status 200, so the status alone cannot decide whether a board
    // is usable; the body has to be checked as well.
    struct Case {
        const char* what;
        server::FaultMode mode;
    } cases[] = {
        {"empty 200", server::FaultMode::Empty},
        {"html 200", server::FaultMode::Html},
        {"500", server::FaultMode::ServerError},
    };
    for (const auto& c : cases) {
        // A fresh world for each case, so a board cached by the previous one cannot answer the
        // request.
        EventWorld world(true);
        world.w.Fault("event", c.mode);
        bool got = false, failed = false;
        world.events->GetLeaderboard(101, [&](std::vector<EventUserModel>) { got = true; }, [&] { failed = true; });
        // Waits for the failure callback itself: a bad answer must be reported, not dropped in
        // silence, or the caller would wait for ever.
        ASSERT_TRUE(world.w.Wait(failed)) << c.what;
        EXPECT_FALSE(got) << c.what;
        // A bad body must leave no cache entry, otherwise the next request could be answered from
        // it without asking the server.
        EXPECT_FALSE(world.Has(EMC::kLeaderboard, 101)) << c.what;

        // Back to normal: fetched, checked and cached once.
        world.w.Fault("event", server::FaultMode::Ok);
        std::vector<EventUserModel> lines;
        // No failure callback is given here, so a failed fetch shows up as the wait running out.
        // The flag is set after the lines are moved, so they are ready once the wait ends.
        world.events->GetLeaderboard(101, [&](std::vector<EventUserModel> l) { lines = std::move(l), got = true; });
        ASSERT_TRUE(world.w.Wait(got)) << c.what;
        EXPECT_EQ(lines.size(), 100u);
        ASSERT_TRUE(world.Has(EMC::kLeaderboard, 101));
        auto cached = world.prefs().GetString("EVENT_LEADERBOARD_101");
        DataReponse kept;
        ASSERT_TRUE(ParseRecord(cached, kept, "cache"));
        // The cached text must read back as the very lines that were handed to the callback, since
        // later requests and the final rank rely on the cache.
        EXPECT_EQ(kept.leader_boards, lines);
    }
}

TEST(EventModeControllerTest, AnUnreadableCachedBoardIsFetchedAgain) {
    EventWorld world(true);
    // This is valid JSON, but one line has two days and the other has one, so it is not a usable
    // board. Parsing successfully is not enough.
    world.prefs().SetString("EVENT_LEADERBOARD_101", R"({"leader_boards":[{"scores":[1,2]},{"scores":[1]}]})");
    bool got = false;
    // A hundred lines prove that the board came from the backend; the cached text has only two.
    world.events->GetLeaderboard(101, [&](std::vector<EventUserModel> l) { got = l.size() == 100; });
    ASSERT_TRUE(world.w.Wait(got));
}

TEST(EventModeControllerTest, AnEndedEventIsPaidOnceByRankAndItsDataGoesThreeDaysLater) {
    // Ranks follow from Board() and amounts from the tiers in Event(): 5000 beats everyone and
    // earns 1000 cash and 20 gems, while 850 ranks 3rd and earns 50 gems and no cash. A score of 0
    // has no rank.
    struct Case {
        const char* what;
        int32_t score;
        int32_t rank;  // 0: no rank or no tier
        int32_t cash, gems;
    } cases[] = {
        {"best", 5000, 1, 1000, 20},
        {"gems only", 850, 3, 0, 50},
        {"fourth tier", 450, 7, 300, 0},
        {"no points", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EventWorld world;
        const EventModel e = Event(101, kNow - 5 * 86400, kNow - 100);
        world.Catalogue({});
        world.Joined(e, c.score);
        // This world has no server, so the rank must come from the cached board.
        world.prefs().SetString("EVENT_LEADERBOARD_101", Board());
        // Read before Init, so the checks below measure only what the claim adds and do not depend
        // on the starting balance.
        const int32_t cash = world.profile->Balance(Currency::Soft), gems = world.profile->Balance(Currency::Hard);
        world.events->Init("test");
        world.Run(0.6);
        // Without a reward there is nothing for the player to claim, so the check settles the
        // event itself: it writes the collect time and removes the join.
        if (c.rank == 0) {
            EXPECT_TRUE(world.events->pendingResults.empty()) << c.what;
            EXPECT_TRUE(world.Has(EMC::kTimeCollectReward, 101)) << c.what << ": settled without a popup";
            EXPECT_FALSE(world.Has(EMC::kJoinTopic, 101)) << c.what;
            continue;
        }
        ASSERT_EQ(world.events->pendingResults.size(), 1u) << c.what;
        // Taken by value on purpose. The claim removes the entry from pendingResults, so a
        // reference to front() would dangle in the checks that follow.
        const EventResult result = world.events->pendingResults.front();
        EXPECT_EQ(result.rank, c.rank) << c.what;
        EXPECT_FALSE(world.Has(EMC::kTimeCollectReward, 101)) << c.what << ": nothing settled before the claim";

        EXPECT_TRUE(world.events->ClaimResult(result, nullptr, nullptr)) << c.what;
        // Uses the same copied result again. The balances are read after both calls, so a second
        // payment would show there too.
        EXPECT_FALSE(world.events->ClaimResult(result, nullptr, nullptr)) << c.what << ": a second claim pays nothing";
        EXPECT_EQ(world.profile->Balance(Currency::Soft), cash + c.cash) << c.what;
        EXPECT_EQ(world.profile->Balance(Currency::Hard), gems + c.gems) << c.what;
        // The collect time is the server time of the claim. The later clean-up counts its three
        // days from this value.
        EXPECT_EQ(world.prefs().GetInt("TIME_COLLECT_REWARD_101"), kNow) << c.what;
        EXPECT_FALSE(world.Has(EMC::kJoinTopic, 101)) << c.what;
        EXPECT_TRUE(world.events->pendingResults.empty()) << c.what;
        int claims = 0;
        // Counted after both claims, so a refused claim that still reported itself to analytics
        // would make this 2.
        for (const auto& ev : world.fake.events) claims += ev.name == "event_claim_reward" ? 1 : 0;
        EXPECT_EQ(claims, 1) << c.what;
    }
}

TEST(EventModeControllerTest, FourDaysAfterTheClaimTheEventsKeysGoExceptThreeAndEveryJoinedEventIsChecked) {
    EventWorld world;
    // Two events settled four days ago: the first clean-up changes the joined list while the
    // check walks it (the cached boards answer at once).
    world.Catalogue({});
    for (int32_t id : {101, 102}) {
        EventModel e = Event(id, kNow - 9 * 86400, kNow - 5 * 86400);
        world.Joined(e, 450);
        world.prefs().SetString(EMC::Key(EMC::kLeaderboard, id), Board());
        // Four days are 345600 seconds, past the three-day limit of 259200. The mark also says
        // that the event is already settled, so no new result is due.
        world.prefs().SetInt(EMC::Key(EMC::kTimeCollectReward, id), static_cast<int32_t>(kNow - 4 * 86400));
        // Set by hand so that the test can show the announcement flag surviving the clean-up.
        PlayerPrefsX::SetBool(world.prefs(), EMC::Key(EMC::kNotificationStart, id), true);
    }
    world.events->Init("test");
    world.Run(0.6);
    for (int32_t id : {101, 102}) {
        for (const char* gone : {EMC::kJoinTopic, EMC::kEventData, EMC::kLeaderboard, EMC::kScoreEvent, EMC::kTimeCollectReward})
            EXPECT_FALSE(world.Has(gone, id)) << gone << id;
        // The keys that stay are the join day, the announcement flag and the topic flag. The first
        // two are checked for each event; the topic flag belongs to topic 3, which both events
        // share.
        EXPECT_TRUE(world.Has(EMC::kDayJoinTopic, id)) << id;
        EXPECT_TRUE(world.Has(EMC::kNotificationStart, id)) << id;
    }
    EXPECT_TRUE(world.prefs().Has("EXISTS_TOPIC_3"));
    // Both the list in memory and the stored one must be empty. If only one were cleared, a
    // settled event would come back at the next start or linger until then.
    EXPECT_TRUE(world.events->eventJoinList.empty());
    EXPECT_TRUE(PlayerPrefsX::GetIntArray(world.prefs(), "LIST_EVENT_JOIN").empty());
}

TEST(EventModeControllerTest, ACheckStopsAtAnEventAlreadyExaminedInThisRun) {
    EventWorld world;
    world.Catalogue({});
    EventModel running = Event(101, kNow - 86400, kNow + 86400);
    EventModel ended = Event(102, kNow - 5 * 86400, kNow - 100);
    // The join order matters: 101 comes before 102 in the joined list, so a stop at 101 leaves 102
    // unexamined.
    world.Joined(running, 100);
    world.Joined(ended, 5000);
    world.prefs().SetString("EVENT_LEADERBOARD_102", Board());
    // Marks 101 as examined before the check runs. Without this, 102 would yield a first-place
    // result, since it has ended and its score of 5000 beats the whole board.
    world.events->listCheckRewardEventId = {101};
    world.events->Init("test");
    world.Run(0.6);
    EXPECT_TRUE(world.events->pendingResults.empty()) << "the check stopped at event 101";
}

TEST(EventModeControllerTest, UpcomingEventsAreAnnouncedOnceOnlyWhenScheduledAndNeverInThePast) {
    EventWorld world;
    // The player's answer is prepared before the request, because the request is what reads it.
    world.notifications.SetPlayerChoice(NotificationPermission::Granted);
    bool asked = false;
    world.notifications.RequestPermission([&](NotificationPermission) { asked = true; });
    world.Run(0.1);
    ASSERT_TRUE(asked);
    // The notice is due 1200 seconds before the start. For 201 that is almost two days ahead; for
    // 202, which starts in 600 seconds, it would already lie 600 seconds in the past.
    world.Catalogue({}, {Event(201, kNow + 2 * 86400, kNow + 9 * 86400), Event(202, kNow + 600, kNow + 86400)});
    world.events->Init("first");
    // A second Init must not schedule 201 again.
    world.events->Init("second");
    world.Run(11);
    ASSERT_EQ(world.notifications.scheduled.size(), 1u) << "202 starts within 20 minutes";
    const ScheduledNotification& n = world.notifications.scheduled.front();
    EXPECT_EQ(n.text, "The Event 201 event will start soon. Don't miss your chance to be top #1");
    EXPECT_EQ(n.channel, world.notification->ChannelId());
    // The fire time is on the device's local clock and the event's start is on server time, so the
    // two are not comparable directly. Subtracting each clock's own present leaves the delay:
    // 172800 - 1200 = 171600 seconds.
    EXPECT_EQ(n.fireLocalUnix - world.w.runtime.GetClock().LocalReadAsUtc(),
              kNow + 2 * 86400 - 1200 - world.w.runtime.GetClock().DeviceUtcUnix());
    // The flag records a notice that was really scheduled. 202 gets none, so the flag never claims
    // an announcement that was not made.
    EXPECT_TRUE(PlayerPrefsX::GetBool(world.prefs(), "EVENT_NOTIFICATION_START_201"));
    EXPECT_FALSE(world.prefs().Has("EVENT_NOTIFICATION_START_202"));
}

TEST(EventModeControllerTest, WithoutNotificationPermissionTheAnnouncementWaitsForALaterLaunch) {
    EventWorld world;
    world.notifications.SetPlayerChoice(NotificationPermission::Denied);
    world.notifications.RequestPermission({});
    world.Catalogue({}, {Event(201, kNow + 2 * 86400, kNow + 9 * 86400)});
    world.events->Init("test");
    // The same 11 seconds in which the test above sees its notice scheduled, so an empty list
    // means a refusal and not a look taken too early.
    world.Run(11);
    EXPECT_TRUE(world.notifications.scheduled.empty());
    // Leaving the flag unset is what keeps the announcement possible at a later launch, when
    // permission may have been given.
    EXPECT_FALSE(world.prefs().Has("EVENT_NOTIFICATION_START_201"));
}

TEST(EventModeControllerTest, WithoutServerTimeInitLoadsNothingUntilTheTimeArrives) {
    EventWorld world;
    // Withdraws the time that the world's constructor supplied.
    world.time->AnswerAsFetched(std::nullopt, "test");
    world.Catalogue({});
    PlayerPrefsX::SetIntArray(world.prefs(), "LIST_EVENT_JOIN", {7});
    world.events->Init("test");
    // Init must not mark itself done here, or the second call below would have nothing left to do
    // and the joined list would stay empty.
    EXPECT_FALSE(world.events->isInitialized);
    EXPECT_TRUE(world.events->eventJoinList.empty());
    world.time->AnswerAsFetched(kNow, "test");
    world.events->Init("test");
    EXPECT_TRUE(world.events->isInitialized);
    EXPECT_EQ(world.events->eventJoinList, (std::vector<int32_t>{7}));
}

TEST(EventModeControllerTest, TransferMovesEndedAndStartedEvents) {
    EventWorld world;
    // 101 ends exactly at kNow, which already counts as ended. 201 started one second ago and
    // moves to current, while 202 is still a minute away.
    world.Catalogue({Event(101, kNow - 86400, kNow), Event(102, kNow - 86400, kNow + 86400)},
                    {Event(201, kNow - 1, kNow + 86400), Event(202, kNow + 60, kNow + 86400)});
    world.events->TransferEventData();
    const EventMode& c = *EMC::Catalogue();
    ASSERT_EQ(c.current.size(), 2u);
    // Events that stay keep their place and a started one is added behind them.
    EXPECT_EQ(c.current[0].event_id, 102);
    EXPECT_EQ(c.current[1].event_id, 201);
    ASSERT_EQ(c.next.size(), 1u);
    EXPECT_EQ(c.next[0].event_id, 202);
}

}  // namespace
}  // namespace vestara::testing
