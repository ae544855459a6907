// A game whose backend is not there says so once per endpoint: the time endpoints, the published
// configuration and the analytics collector each log one warning, however often the game tries
// again (a focus, a new configuration, the uploader's back-off); the retries go on at debug level.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

TEST(OfflineLogE2e, EachUnreachableEndpointWarnsOnceAndItsRetriesAreDebugLines) {
    TempDir data;
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
                        "--seed", "2", "--time", "1700000000", "--server", "http://127.0.0.1:1/", "--log-level", "debug"});
    ASSERT_TRUE(game.Started());
    // Consent lets the uploader try; focus comes back twice (each asks the time again); the
    // uploader backs off over two minutes of play; the network goes and comes back.
    for (const std::string& command :
         {"until consentAccept 10", "tap consentAccept", "until MainMenu/home 30", "step 30", "focus off", "focus on",
          "step 30", "focus off", "focus on", "step 60", "net off", "focus off", "focus on", "step 5", "net on", "step 30"}) {
        json answer = game.Ask(command);
        ASSERT_EQ(answer["ok"], true) << command << ": " << answer.dump();
    }
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    game.Wait();

    std::map<std::string, int> warnings, retries;
    std::istringstream log(game.Stderr());
    int otherWarnings = 0;
    for (std::string line; std::getline(log, line);) {
        const bool warn = line.rfind("[warn]", 0) == 0, debug = line.rfind("[debug]", 0) == 0;
        if (!warn && !debug) continue;
        const char* endpoint = nullptr;
        for (const char* name : {"backup/api/ip", "api/ip"})
            if (!endpoint && line.find(name) != std::string::npos) endpoint = name;
        if (!endpoint && line.find("remote-config: fetch failed") != std::string::npos) endpoint = "config";
        if (!endpoint && line.find("events failed") != std::string::npos) endpoint = "collect";
        if (!endpoint) {
            otherWarnings += warn ? 1 : 0;
            EXPECT_FALSE(warn) << line;
            continue;
        }
        (warn ? warnings : retries)[endpoint] += 1;
    }
    for (const char* endpoint : {"api/ip", "backup/api/ip", "config", "collect"}) {
        SCOPED_TRACE(endpoint);
        EXPECT_EQ(warnings[endpoint], 1) << game.Stderr();
    }
    EXPECT_GE(retries["api/ip"], 2) << "the time is asked for again at each focus";
    EXPECT_GE(retries["collect"], 2) << "the uploader keeps trying";
    EXPECT_EQ(otherWarnings, 0);
}

}  // namespace
}  // namespace vestara::testing
