/*
 * Runs the app headless on a temporary data folder and follows one analytics event along two
 * paths: the queue emptied by drainEvents while the app lives, and the log in the data folder,
 * dumped once the app is gone. The last lines check that the dump option parses together with a
 * data folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/CommandLine.h"
#include "services/AnalyticsLog.h"
#include "services/AnalyticsService.h"
#include "services/ConsentService.h"
#include "services/RemoteConfigService.h"
#include "services/SocialService.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

TEST(AppServices, EventsReachTheDriverAndTheKeptLog) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.dataDir = (dir.Path() / "data").string();
    o.content = VESTARA_CONTENT;
    o.seed = 1;
    o.time = 1700000000;
    o.logLevel = LogLevel::Warn;
    {
        // The inner scope destroys the app before the log is dumped, so the text checked below can
        // come only from what the run left on disk.
        App app(o);
        std::string error;
        ASSERT_TRUE(app.Start(error)) << error;
        Services& s = app.GetServices();
        ASSERT_TRUE(s.remoteConfig && s.analytics && s.consent && s.social);
        EXPECT_TRUE(s.consent->FormRequired()) << "a fresh install has no decision";
        nlohmann::json boot = nlohmann::json::array();
        // Drained and dropped; otherwise boot events would join loading_start and the size below
        // would not be 1.
        app.drainEvents(boot);  // what the boot scene logged on its first frame
        s.analytics->LogEvent("loading_start", {{"placement", std::string("app_open")}});

        nlohmann::json events = nlohmann::json::array();
        ASSERT_TRUE(app.drainEvents);
        app.drainEvents(events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["name"], "loading_start");
        EXPECT_EQ(events[0]["params"]["placement"], "app_open");
        nlohmann::json again = nlohmann::json::array();
        app.drainEvents(again);
        EXPECT_TRUE(again.empty());
    }
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(AnalyticsLog::Dump(App::AnalyticsLogPath(o.dataDir).string(), out, error)) << error;
    // The match is on raw text, so it needs the log's JSON without a space after the colon.
    EXPECT_NE(out.str().find(R"("name":"loading_start")"), std::string::npos) << out.str();

    auto parsed = CommandLine::Parse({"--analytics-dump", "--data-dir", o.dataDir});
    ASSERT_EQ(parsed.action, CommandLine::Action::Run);
    EXPECT_TRUE(parsed.options.analyticsDump);
}

}  // namespace
}  // namespace vestara
