// The judging show through the real game binary on the shipped content: a match dressed and
// submitted, the countdown, the reveal and the winner step, up to the result popup, for a forced
// win and a forced loss: the streaks as saved and as user properties in the device's analytics
// log, the result's events, the loser drawn behind, a spark's arrival felt for every point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

constexpr int kTask = 31;
// A dress, shoes, a beret (an accessory) and lips: two of the first eight categories. The dress
// again at the end brings the screen back out of the face view.
const char* const kLook[] = {"1002", "4001", "32002", "12001", "1002"};

std::vector<std::string> Names(const json& events) {
    std::vector<std::string> names;
    for (const json& e : events) names.push_back(e.value("name", ""));
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(JudgingE2e, TheShowRunsFromSubmitToTheResultPopupForAWinAndALoss) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        TempDir data;
        const std::vector<std::string> args = {VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Path().string(),
                                               "--content", VESTARA_CONTENT, "--seed", "1", "--time", "1700000000"};
        DriverProcess game(args);
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true);
        ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
        ASSERT_EQ(game.Ask("until MainMenu/home 20")["ok"], true) << game.Stderr();
        ASSERT_EQ(game.Ask("pref set IS_TUT_DONE int 1")["ok"], true);
        ASSERT_EQ(game.Ask(win ? "judge win" : "judge lose")["ok"], true);
        json match = game.Ask("match " + std::to_string(kTask));
        ASSERT_EQ(match["ok"], true) << match.dump() << game.Stderr();
        game.Ask("step 2");
        ASSERT_EQ(game.Ask("tap GamePlay/gameplay/rayCast/popupTask/content/btnClose")["ok"], true);
        for (const char* item : kLook) ASSERT_EQ(game.Ask(std::string("wear ") + item)["worn"], true) << item;
        ASSERT_EQ(game.Ask("tap btnSubmit")["ok"], true);
        game.Ask("step 1");
        game.Ask("events");  // what came before is not the show's
        const int haptics = game.Ask("device")["haptics"].get<int>();
        ASSERT_EQ(game.Ask("tap btnConfirmSubmit")["ok"], true);

        game.Ask("step 1.5");
        json timer = game.Ask("node timerText");
        EXPECT_EQ(timer["shown"], true);
        EXPECT_TRUE(timer["text"] == "0:02" || timer["text"] == "0:03") << timer.dump();
        EXPECT_EQ(game.Ask("node competitorInfo")["shown"], true);
        EXPECT_NE(game.Ask("node competitorInfo/name")["text"], "") << "a competitor is named";

        json popup = game.Ask("until popupResult 60");
        ASSERT_EQ(popup["ok"], true) << popup.dump() << game.Stderr();
        json score = game.Ask("score");
        EXPECT_EQ(score["player"] >= score["competitor"], win) << score.dump();
        EXPECT_EQ(game.Ask("node winnersObject")["shown"], true);
        EXPECT_EQ(game.Ask("node countingPanel")["shown"], false) << "the score panel has left";
        // The loser is drawn behind, body and clothes.
        const char* layer = win ? "DressUp" : "PlayerLose";
        for (const char* part : {"modelSprite", "slots/slot0", "slots/slot29"})
            EXPECT_EQ(game.Ask(std::string("node GamePlay/gameplay/transformPlayer/") + part)["layer"], layer) << part;
        EXPECT_EQ(game.Ask("pref get win_streak")["value"], win ? 1 : 0);
        EXPECT_EQ(game.Ask("pref get lose_streak")["value"], win ? 0 : 1);
        EXPECT_EQ(game.Ask("pref get cur_level")["value"], win ? 1 : 0);
        const std::vector<std::string> events = Names(game.Ask("events")["events"]);
        EXPECT_EQ(Has(events, "pass_lv1"), win) << "the first win reaches level 1";
        EXPECT_EQ(Has(events, "normal_lose_match"), !win);
        // Three points a side (head, dress, shoes): a tick as each spark lands.
        EXPECT_GE(game.Ask("device")["haptics"].get<int>() - haptics, 6);
        EXPECT_EQ(game.Ask("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);

        // The streaks as the analytics service was told, last value of each.
        DriverProcess::Outcome dump = DriverProcess::Run({VESTARA_BINARY, "--analytics-dump", "--data-dir", data.Path().string()});
        ASSERT_EQ(dump.status, 0) << dump.err;
        std::string winStreak, loseStreak;
        size_t start = 0;
        while (start < dump.out.size()) {
            size_t end = dump.out.find('\n', start);
            if (end == std::string::npos) end = dump.out.size();
            json row = json::parse(dump.out.substr(start, end - start), nullptr, false);
            start = end + 1;
            if (!row.is_object() || row.value("kind", "") != "user_property") continue;
            if (row["name"] == "win_streak") winStreak = row["params"].value("value", "");
            if (row["name"] == "lose_streak") loseStreak = row["params"].value("value", "");
        }
        EXPECT_EQ(winStreak, win ? "1" : "0");
        EXPECT_EQ(loseStreak, win ? "0" : "1");
    }
}

}  // namespace
}  // namespace vestara::testing
