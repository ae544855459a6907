// End-to-end: the game against the development backend (scenario "full") played by taps: the
// event list, the asset download of an event topic, joining for cash, an event match with its fee
// taken once and its score added to the total, the way home that lands back on the event's panel;
// on a later launch after the event's end, the result popup that pays once by rank; and a newer
// change log published by the backend (scenario "update") reaching the player before a match.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"
#include "e2e/BackendProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using nlohmann::json;

const std::string kPanel = "MainMenu/home/eventMenu/eventPanel/content/";
const std::string kResults = "MainMenu/home/eventMenu/resultContainer/eventResults/";
const std::string kList = "MainMenu/home/eventMenu/listEventPanel/content/element/list/";

using Backend = BackendProcess;

void Script(DriverProcess& game, const std::vector<std::string>& script) {
    for (const std::string& command : script) {
        const json answer = game.Ask(command);
        ASSERT_EQ(answer["ok"], true) << command << ": " << answer.dump() << "\n" << game.Stderr().substr(0, 4000);
    }
}

int Count(const json& events, const std::string& name, const std::string& placement) {
    int n = 0;
    for (const json& e : events) {
        if (e["name"] == name && e["params"].contains("placement") && e["params"]["placement"] == placement) ++n;
    }
    return n;
}

// Steps game time until the node shows; the backend answers in real time, so this waits on the
// wall clock too (at most 20 s).
void WaitShown(DriverProcess& game, const std::string& node) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto shown = [&] {
        const json n = game.Ask("node " + node);
        return n.value("shown", false) && n.value("on_canvas", false);
    };
    while (!shown()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << node << " did not show\n" << game.Stderr().substr(0, 4000);
        game.Ask("step 0.25");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The daily popups that open by themselves on entry (the gift, the calendar, the missions) are
// put away as a player would.
void CloseEntryPopups(DriverProcess& game) {
    for (const char* close : {"popupDailyGift/content/btnCollect", "popupDailyLogin/content/btnClose", "dailyMissionPanel/content/btnClose"}) {
        const std::string node = std::string("MainMenu/home/") + close;
        if (game.Ask("node " + node).value("shown", false)) Script(game, {"tap " + node, "step 1"});
    }
}

std::vector<std::string> Launch(const TempDir& data, const std::string& url) {
    return {VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT, "--seed", "3",
            "--server", url};
}

TEST(EventsE2e, AnEventIsJoinedForCashPlayedForItsFeeAndPaidOnceByRankAfterItsEnd) {
    TempDir dir, data;
    Backend backend(dir);
    ASSERT_FALSE(backend.Url().empty()) << "the backend did not start";
    {
        DriverProcess game(Launch(data, backend.Url()), std::chrono::milliseconds(60000));
        ASSERT_TRUE(game.Started());
        Script(game, {"pref set IS_TUT_DONE int 1", "pref set FIRST_TIME_PLAYGAME int 1", "pref set EVENT_TUT_DONE int 1",
                   "until consentAccept 20", "tap consentAccept", "until MainMenu/home 30", "servertime wait 20", "step 3"});
        CloseEntryPopups(game);
        const json state = game.Ask("eventmode");
        ASSERT_EQ(state["catalogue"], true) << state.dump();
        ASSERT_FALSE(state["current"].empty()) << state.dump();
        EXPECT_EQ(state["next"].size(), 2u);
        ASSERT_EQ(state["current"][0]["id"], 101);

        // The list, Beach Bash's panel, its assets, then the join for 300 cash.
        Script(game, {"tap btnEvent", "step 1", "until " + kList + "cell0/activeThumb/btnView 5",
                   "tap " + kList + "cell0/activeThumb/btnView", "step 1"});
        WaitShown(game, kPanel + "downloadButton");
        Script(game, {"tap " + kPanel + "downloadButton"});
        WaitShown(game, kPanel + "functionalButton/joinBlock/btnJoin");
        Script(game, {"step 1", "tap " + kPanel + "functionalButton/joinBlock/btnJoin", "step 1"});
        EXPECT_EQ(game.Ask("profile")["cash"], 700);
        EXPECT_EQ(game.Ask("pref get LIST_EVENT_JOIN")["array"], json::array({101}));
        EXPECT_EQ(game.Ask("node " + kPanel + "functionalButton/playBlock/btnPlay")["shown"], true);
        EXPECT_EQ(game.Ask("node " + kPanel + "tabGroup")["shown"], true);

        // An event match: the fee of 50 is taken once the match is ready.
        Script(game, {"tap " + kPanel + "functionalButton/playBlock/btnPlay", "until startBtn 20", "step 4",
                   "tap startBtn"});
        WaitShown(game, "GamePlay/gameplay/rayCast/panelSafe/btnSubmit");
        Script(game, {"step 2"});
        if (game.Ask("node GamePlay/gameplay/rayCast/popupTask/content/btnClose")["shown"] == true)
            Script(game, {"tap GamePlay/gameplay/rayCast/popupTask/content/btnClose", "step 1"});
        EXPECT_EQ(game.Ask("profile")["cash"], 650);
        const json events = game.Ask("events")["events"];
        EXPECT_EQ(Count(events, "sink", "event_join"), 1);
        EXPECT_EQ(Count(events, "sink", "event_play"), 1);
        // The look submitted: the match's score adds to the event's total.
        Script(game, {"wear 1002", "wear 4001", "wear 12001", "wear 1002", "judge win", "step 1", "tap btnSubmit", "step 1",
                      "tap btnConfirmSubmit"});
        WaitShown(game, "GamePlay/gameplay/rayCast/popupResult");
        Script(game, {"step 3"});
        EXPECT_GT(game.Ask("pref get SCORE_EVENT_101")["value"].get<int>(), 0);
        // Out of the result as a player leaves it (a won match goes on to the gift box first),
        // home, and back on the event's panel.
        const std::string screen = "GamePlay/gameplay/rayCast/";
        Script(game, {"tap " + screen + "popupResult/content/body/btnClose"});
        bool home = false;
        for (int i = 0; i < 80 && !home; ++i) {
            home = game.Ask("node " + screen + "bottomButton/btnHome")["shown"] == true;
            for (const char* leave : {"btnContinue", "btnNoThanks"})
                if (!home && game.Ask("node " + screen + "popupResult/content/giftBox/" + leave)["shown"] == true)
                    game.Ask("tap " + screen + "popupResult/content/giftBox/" + leave);
            game.Ask("step 0.5");
        }
        ASSERT_TRUE(home) << "the result's bottom buttons never came\n" << game.Stderr().substr(0, 4000);
        Script(game, {"step 0.5", "tap " + screen + "bottomButton/btnHome"});
        WaitShown(game, kPanel + "functionalButton/playBlock/btnPlay");
        EXPECT_EQ(game.Ask("scene")["scene"], "MainMenu");
        // A great total for the end result.
        Script(game, {"pref set SCORE_EVENT_101 int 100000", "quit"});
    }

    // A later launch four days on (the backend's clock moved): the event has ended; its reward
    // is paid once.
    const auto moved = DriverProcess::Run({"/usr/bin/curl", "-s", "-X", "POST", backend.Url() + "dev/clock", "-d", R"({"offset":345600})"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    DriverProcess game(Launch(data, backend.Url()), std::chrono::milliseconds(60000));
    ASSERT_TRUE(game.Started());
    Script(game, {"until MainMenu/home 30", "servertime wait 20", "step 3"});
    WaitShown(game, kResults + "content/btnClaim");
    const json state = game.Ask("eventmode");
    ASSERT_EQ(state["results"].size(), 1u) << state.dump();
    EXPECT_EQ(state["results"][0]["rank"], 1);
    const int cash = game.Ask("profile")["cash"], gems = game.Ask("profile")["gems"];
    Script(game, {"tap " + kResults + "content/btnClaim", "step 0.1"});
    EXPECT_EQ(game.Ask("tap " + kResults + "content/btnClaim")["ok"], true);  // a second tap pays nothing
    EXPECT_EQ(game.Ask("profile")["cash"], cash + 1000);
    EXPECT_EQ(game.Ask("profile")["gems"], gems + 20);
    EXPECT_EQ(game.Ask("pref get JOIN_TOPIC_101")["type"], "none");
    EXPECT_EQ(game.Ask("pref get TIME_COLLECT_REWARD_101")["type"], "int");
    Script(game, {"step 2"});
    EXPECT_FALSE(game.Ask("node " + kResults).value("shown", false)) << "the popup closed after the claim";
    EXPECT_EQ(Count(game.Ask("events")["events"], "source", "event_ranking_reward"), 2);
    EXPECT_EQ(game.Ask("quit")["ok"], true);
}

}  // namespace
}  // namespace vestara::testing

namespace vestara::testing {
namespace {

json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    json j = json::parse(in, nullptr, false);
    return j.is_object() ? j : json::object();
}

// The backend publishes a newer change log (scenario "update"): the newer topic and task lists
// are fetched during the first launch, before any match, and kept for the next launches.
TEST(EventsE2e, APublishedNewerChangeLogReachesThePlayerBeforeTheNextMatch) {
    TempDir dir, data;
    Backend backend(dir, "update");
    ASSERT_FALSE(backend.Url().empty()) << "the backend did not start";
    DriverProcess game(Launch(data, backend.Url()), std::chrono::milliseconds(60000));
    ASSERT_TRUE(game.Started());
    Script(game, {"pref set IS_TUT_DONE int 1", "pref set FIRST_TIME_PLAYGAME int 1", "until consentAccept 20",
                  "tap consentAccept", "until MainMenu/home 30"});
    const auto tasksFile = data / "cache" / "tasks.json";
    json tasks = json::object();
    for (int i = 0; i < 300 && tasks.value("version", 0) != 2; ++i) {
        game.Ask("step 0.25");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (std::filesystem::exists(tasksFile)) tasks = ReadJson(tasksFile);
    }
    ASSERT_EQ(tasks.value("version", 0), 2) << game.Stderr().substr(0, 4000);
    bool added = false;
    for (const json& t : tasks["tasks"]) added = added || t.value("id", 0) == 24;
    EXPECT_TRUE(added) << "the served list lacks the added task";
    const json topics = ReadJson(data / "cache" / "topics.json");
    ASSERT_EQ(topics.value("version", 0), 2);
    std::string campus;
    for (const json& t : topics["topics"])
        if (t.value("id", 0) == 2) campus = t.value("name", "");
    EXPECT_EQ(campus, "Campus Days");
    // The game itself took them: its content was loaded again from the fetched lists.
    const std::string log = game.Stderr();
    EXPECT_NE(log.find("content loaded"), log.rfind("content loaded")) << log.substr(0, 4000);
    // Still on the menu: no match was opened by the update.
    EXPECT_EQ(game.Ask("node MainMenu/home")["shown"], true);
}

}  // namespace
}  // namespace vestara::testing
