/*
 * Puts the bot in a scene where nothing can move forward and checks how it gives up: its exit
 * status, the game time it waited, the node tree it writes, its log and its closing JSON line. The
 * fixture loads the scene, and the bot then works it through the fixture's driver.
 */
#include "app/bot/Bot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/driver/DriverFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

using json = nlohmann::json;

// A screen with one button that does nothing: the bot that taps it, or knows no screen at all,
// makes no progress.
class BotTest : public testing::DriverFixture {
protected:
    void SetUp() override {
        runtime.prefs = prefs.get();
        runtime.http = &http;
        runtime.Layers().Set({"Default", "UI"});
        runtime.GetScenes().Register(0, "Test", [](Node& root) {
            Node* canvas = root.CreateChild("canvas");
            canvas->Add<Canvas>();
            Node* button = Ui(*canvas, "btnNothing", {0, 0}, {200, 100});
            button->Add<Button>();
        });
        runtime.GetScenes().Load(0);
        runtime.Tick(1.0 / 60);
    }
};

TEST_F(BotTest, ARunThatStopsMovingEndsWithStatusThreeAndTheScreensNodes) {
    for (bool tapping : {false, true}) {
        SCOPED_TRACE(tapping ? "a handler taps in vain" : "no handler knows the screen");
        testing::TempDir stuck;
        std::ostringstream lines, log;
        BotOptions options;
        options.matches = 1;
        options.stuckDir = stuck.Str();
        Bot bot(driver, options, lines, log);
        // The handler claims the screen for as long as the button is shown, so its taps are
        // answered without changing anything. Tapping alone must not count as progress and put off
        // the end.
        if (tapping) bot.AddHandler({"nothing", [](Bot& b) { return b.Shown("btnNothing"); }, [](Bot& b) { b.Tap("btnNothing"); }});
        // Both passes share one driver whose clock runs on, so the wait is measured from here and
        // not from zero.
        const double before = driver.GameTime();
        EXPECT_EQ(bot.Run(), Bot::kExitStuck);
        EXPECT_GE(driver.GameTime() - before, options.stuckSeconds - 1) << "a minute of game time passed first";
        // The upper bound catches a bot that gives up far too late, for instance because its own
        // taps restarted the wait.
        EXPECT_LT(driver.GameTime() - before, options.stuckSeconds + 5);
        std::ifstream tree(stuck.Path() / "stuck-tree.txt");
        std::stringstream text;
        text << tree.rdbuf();
        EXPECT_NE(text.str().find("Test/canvas/btnNothing"), std::string::npos) << text.str();
        EXPECT_NE(log.str().find("stuck on Test"), std::string::npos) << log.str();
        // The summary is the last line, with the status.
        std::string last, line;
        std::istringstream all(lines.str());
        while (std::getline(all, line)) last = line;
        json summary = json::parse(last, nullptr, false);
        EXPECT_EQ(summary["kind"], "summary");
        EXPECT_EQ(summary["status"], Bot::kExitStuck);
    }
}

}  // namespace
}  // namespace vestara
