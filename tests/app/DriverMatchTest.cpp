// The driver's match commands in-process: a normal match on a task, an event match whose
// catalogue comes from a loopback content server, and the failures they report.
#include "app/Driver.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "e2e/MatchPack.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/GameController.h"
#include "game/match/ScoreController.h"
#include "game/match/GamePlayScene.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Assets.h"
#include "io/Files.h"
#include "io/Http.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

using json = nlohmann::json;
using testing::LoopbackServer;
using testing::TempDir;

// Each test gets a fresh pack on disk, an in-memory preference store and a server on the loopback.
// The kept-alive controllers are built by the small Boot scene, so a match command can load
// GamePlay over it and still find them.
class DriverMatchTest : public ::testing::Test {
protected:
    // The comma expression runs Build() before the path reaches Assets, so the pack is complete
    // when it is opened. Build() needs dir, which is ready by then because members are built in
    // the order they are declared.
    DriverMatchTest()
        : assets((Build(), dir.Path() / "pack")),
          files(dir.Path() / "data/files", dir.Path() / "data/cache"),
          settings(Settings::FromJsonText("{}")),
          runtime(RuntimeConfig{}),
          sprites(&assets),
          prefabs(runtime, &assets, &sprites),
          driver(runtime, 1.0 / 60) {
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.files = &files;
        runtime.http = &http;
        // Replies are handled when the runtime calls its pollers, so the event match needs this to
        // receive its catalogue while frames run.
        runtime.AddPoller([this] { http.Poll(); });
        // The handler reads serverDown on each request, so a test can make the server fail halfway
        // through. Version 2 sets this catalogue apart from version 1 in the pack.
        server.Server().Get("/export/topic_3.json", [this](const httplib::Request&, httplib::Response& res) {
            if (serverDown) {
                res.status = 500;
                return;
            }
            res.set_content(R"({"version":2,"types":[{"type":1,"items":[{"id":1002,"price":10,"price_unit":"2"}]}]})",
                            "application/json");
        });
        // Both nodes are kept alive because a match replaces the Boot scene and still needs its
        // controllers.
        runtime.GetScenes().Register(0, "Boot", [this](Node& root) {
            Node* remoteNode = root.CreateChild("FirebaseController");
            runtime.KeepAlive(remoteNode);
            remote = remoteNode->Add<FirebaseController>(Services{}, settings);
            Node* loaderNode = root.CreateChild("LoadDataController");
            runtime.KeepAlive(loaderNode);
            loaderNode->Add<LoadDataController>();
        });
        runtime.GetScenes().Register(2, "GamePlay", [this](Node& root) { GamePlayScene::Build(root, prefabs); });
        // The Boot builder sets remote, so the scene has to be loaded and run before the lines
        // below use the pointer.
        runtime.GetScenes().Load(0);
        runtime.RunFrames(2);
        remote->serverApiUrl = server.Url("/");
        // Topic 3 has a task and a served catalogue. Topic 8 has no task, which gives the "has no
        // task" error its case.
        EventModel event{.event_id = 101, .topic_id = 3};
        EventModel noTasks{.event_id = 102, .topic_id = 8};
        remote->eventModeData = EventMode{.current = {event}, .next = {noTasks}};
    }

    // MatchPack writes the base pack first. The tasks are then patched and the topic files written
    // over it, so the reverse order could lose these changes.
    void Build() {
        testing::WriteFile(dir.Path() / "pack/settings.json", "{}");
        testing::MatchPack::Build(dir.Path() / "pack", std::filesystem::path(VESTARA_TEST_DATA) / ".." / ".." / "content/ui", "{}");
        // The dress scores: task 31 offers dresses, which have a shipped picture, a style score
        // and the topic's factor.
        const std::filesystem::path tasksFile = dir.Path() / "pack/text/tasks.json";
        std::ifstream in(tasksFile);
        json tasks = json::parse(in);
        in.close();
        // The braces make a JSON array with one element, [1], not the number 1.
        tasks["tasks"][0]["filter_types"] = {1};
        testing::WriteFile(tasksFile, tasks.dump());
        testing::WriteFile(dir.Path() / "pack/text/topics.json",
                           R"({"version":1,"topics":[{"id":3,"name":"Beach","countries":["ALL"],)"
                           R"("factor_types":[{"id":1,"factor":1}]}]})");
        // Item 1001 has style 1 with score 5 and the topic gives type 1 a factor of 1, which is
        // where the 5 * 1 in the wear test comes from.
        testing::WriteFile(dir.Path() / "pack/text/topic_3.json",
                           R"({"version":1,"types":[{"type":1,"items":[{"id":1001,"price":100,"price_unit":"1",)"
                           R"("models":[2],"image":"uploads/model/hair.png.bytes","thumb_bottom":"uploads/model/hair.png.bytes","in_local":1,)"
                           R"("styles":[{"id":1,"score":5}]}]},{"type":32,"items":[{"id":32001,"models":[2]}]}]})");
    }

    // The parse throws on a reply that is not JSON, so each test that uses Ask also checks that
    // the answer is well formed.
    json Ask(const std::string& line) { return json::parse(driver.Handle(line)); }

    // The order of these members matters. The runtime holds plain pointers to prefs, assets, files
    // and http, so it stands after them and is destroyed before them, and the driver, which uses
    // the runtime, comes last.
    TempDir dir;
    LoopbackServer server;
    bool serverDown = false;
    Assets assets;
    Files files;
    Http http;
    Settings settings;
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
    SpriteLibrary sprites;
    Prefabs prefabs;
    Driver driver;
    FirebaseController* remote = nullptr;
};

// The topic name shows that the task was joined to its topic: task 31 leads to topic 3, which the
// pack calls Beach.
TEST_F(DriverMatchTest, MatchSetsUpANormalMatchOnTheTask) {
    json a = Ask("match 31");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["scene"], "GamePlay");
    EXPECT_EQ(a["mode"], "normal");
    EXPECT_EQ(a["defaults"], true);
    LoadDataController& loader = *LoadDataController::instance;
    EXPECT_EQ(loader.task.id, 31);
    EXPECT_EQ(loader.topic.name, "Beach");
    EXPECT_EQ(loader.itemData.version, 1);  // the shipped catalogue
}

// Event 101 leads to topic 3, whose catalogue is then fetched from the server. Version 2 proves
// that the served file replaced the shipped one.
TEST_F(DriverMatchTest, MatchEventPlaysAnEventTaskWithTheServedCatalogue) {
    json a = Ask("match event 101");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["mode"], "event");
    EXPECT_EQ(a["task"], 32);  // the topic's task whose category is not 1
    EXPECT_EQ(LoadDataController::instance->itemData.version, 2);
    EXPECT_EQ(LoadDataController::instance->currentEvent.event_id, 101);
}

// Event 102 stands in the list of next events and still gets past "no event", so both lists are
// searched.
TEST_F(DriverMatchTest, MatchReportsWhatCannotBeDone) {
    struct Case {
        const char* command;
        const char* error;
    } cases[] = {
        {"match 77", "no task 77"},
        {"match event 5", "no event 5"},
        {"match event 102", "event 102 has no task of topic 8"},
        {"match", "match needs TASK_ID or event EVENT_ID (whole numbers)"},
        {"match 31 32", "match needs TASK_ID or event EVENT_ID (whole numbers)"},
    };
    for (const auto& c : cases) {
        json a = Ask(c.command);
        EXPECT_EQ(a["ok"], false) << c.command;
        EXPECT_EQ(a["error"], c.error) << c.command;
    }
    // The same command succeeds in the test above, so the failing server is the one difference.
    // The last check shows that none of these failures left the Boot scene.
    serverDown = true;
    json a = Ask("match event 101");
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"], "the catalogue of topic 3 cannot be had");
    EXPECT_EQ(runtime.GetScenes().ActiveName(), "Boot");
}

TEST_F(DriverMatchTest, WearWaitsForTheIntroSoTheStartingScoresDoNotOverwriteTheItem) {
    prefs->SetInt("IS_TUT_DONE", 1);  // touches come on at 1.5 s, the starting scores 0.1 s later
    ASSERT_EQ(Ask("match 31")["ok"], true);
    // At once after the scene opens, as a script would: the screen takes no touches yet.
    json a = Ask("wear 1001");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["worn"], true);
    EXPECT_GE(a["time"].get<double>(), GameController::kIntroDelay) << "worn once the intro let touches in";
    ASSERT_TRUE(GameController::instance->rayCast->raycastEnabled);
    // One second carries the match well past the starting scores, which come 0.1 s after touches.
    // Had the item gone on too early, they would have replaced its score by now.
    Ask("step 1");
    EXPECT_FLOAT_EQ(ScoreController::instance->playerItemScore[1], 5 * 1 * ScoreController::kFactorScale)
        << "the dress keeps its score";
}

// The reply is checked against the live scene: its list path and cell numbers must resolve to
// nodes, since a script builds its tap targets from them.
TEST_F(DriverMatchTest, ItemsReadsTheShownListWithWhatEachCellCostsAndScores) {
    EXPECT_EQ(Ask("items")["error"], "items needs a match (see match TASK_ID)");
    prefs->SetInt("IS_TUT_DONE", 1);
    ASSERT_EQ(Ask("match 31")["ok"], true);
    ASSERT_EQ(Ask("wear 1001")["ok"], true);
    json a = Ask("items");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["category"], 0);
    ASSERT_NE(driver.Resolve(a["list"].get<std::string>()), nullptr) << "the list's cells are tapped through its path";
    bool seen = false;
    for (const json& entry : a["items"]) {
        if (entry["item"] != 1001) continue;
        seen = true;
        EXPECT_EQ(entry["worn"], true);
        EXPECT_EQ(entry["locked"], false);
        EXPECT_EQ(entry["score"], ScoreController::instance->playerItemScore[1]) << "its score for this task";
        EXPECT_NE(driver.Resolve(a["list"].get<std::string>() + "/cell" + std::to_string(entry["cell"].get<int>())), nullptr);
    }
    // Without this check a list that lacks item 1001 would pass, because the loop would test
    // nothing.
    EXPECT_TRUE(seen) << a.dump();
}

// A VIP item or a hired one is worn by a tap with no offer, so the list reads it as the cell does
// (0 free, -1 hired), not at the catalogue's price: a bot that believed the price waited for an
// offer that never came and took the item off again.
TEST_F(DriverMatchTest, ItemsReadsVipAndHiredItemsAsTheirCellsDo) {
    prefs->SetInt("IS_TUT_DONE", 1);
    for (bool hired : {true, false}) {  // the VIP catalogue last: it stays written
        SCOPED_TRACE(hired ? "hired" : "vip");
        if (hired) {
            // The three arrays run in parallel, so entry 0 of each one describes the hire of item
            // 1001.
            PlayerPrefsX::SetIntArray(*prefs, GameController::kHireIdKey, std::vector<int32_t>{1001});
            PlayerPrefsX::SetStringArray(*prefs, GameController::kHireTimeKey, std::vector<std::string>{"2099-01-01 00-00-00"});
            PlayerPrefsX::SetIntArray(*prefs, GameController::kOldPriceKey, std::vector<int32_t>{100});
        } else {
            // The catalogue price stays 100, so a reply of 0 can only come from the vip mark. The
            // hire entries of the first pass are not cleared here, and the item is still expected
            // to read as free.
            testing::WriteFile(dir.Path() / "pack/text/topic_3.json",
                               R"({"version":1,"types":[{"type":1,"items":[{"id":1001,"price":100,"price_unit":"1","vip":1,)"
                               R"("models":[2],"image":"uploads/model/hair.png.bytes","thumb_bottom":"uploads/model/hair.png.bytes","in_local":1,)"
                               R"("styles":[{"id":1,"score":5}]}]},{"type":32,"items":[{"id":32001,"models":[2]}]}]})");
        }
        // The match is started anew in each pass, after the preferences or the pack have changed,
        // so that the cells are built from the new state.
        ASSERT_EQ(Ask("match 31")["ok"], true);
        json a = Ask("items");
        ASSERT_EQ(a["ok"], true) << a.dump();
        bool seen = false;
        for (const json& entry : a["items"])
            if (entry["item"] == 1001) {
                seen = true;
                EXPECT_EQ(entry["price"], hired ? -1 : 0) << entry.dump();
            }
        EXPECT_TRUE(seen) << a.dump();
    }
}

// The forced outcome is set before the match starts and has to last through its setup and the
// wearing of an item until the grading uses it.
TEST_F(DriverMatchTest, JudgeForcesTheNextGradingOnce) {
    EXPECT_EQ(Ask("judge maybe")["error"], "judge needs win, lose or off");
    EXPECT_EQ(Ask("judge win")["next"], "win");
    EXPECT_EQ(Ask("judge off")["next"], nullptr);
    // A fresh player's matches are sure wins: only the seam can make one a loss.
    prefs->SetInt("IS_TUT_DONE", 1);
    EXPECT_EQ(Ask("judge lose")["next"], "lose");
    ASSERT_EQ(Ask("match 31")["ok"], true);
    ASSERT_EQ(Ask("wear 1001")["ok"], true);
    GameController::instance->Submit();
    json score = Ask("score");
    ASSERT_EQ(score["submitted"], true) << score.dump();
    EXPECT_GT(score["competitor"], score["player"]);
    // The outcome is static, so one left behind would also decide the grading of a later match.
    EXPECT_EQ(ScoreController::ForcedOutcome(), std::nullopt) << "used once";
}

// A matcher that tried each way of sharing levels among the wildcards would slow down sharply: the
// 4 levels above btnSubmit can be spread over 20 segments in 8855 ways. The answer must equal that
// of a single wildcard.
TEST_F(DriverMatchTest, FindWithManyAnyLevelSegmentsAnswersOnTheMatchScreen) {
    ASSERT_EQ(Ask("match 31")["ok"], true);
    std::string many;
    for (int i = 0; i < 20; ++i) many += "**/";
    json a = Ask("find " + many + "btnSubmit");
    ASSERT_EQ(a["ok"], true);
    EXPECT_EQ(a["paths"], json::array({"GamePlay/gameplay/rayCast/panelSafe/btnSubmit"}));
    EXPECT_EQ(Ask("find " + many + "list/" + many + "cell*")["paths"], Ask("find **/list/**/cell*")["paths"]);
}

}  // namespace
}  // namespace vestara
