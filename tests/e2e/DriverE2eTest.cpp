// The driver's commands on the real game binary: the server time, the device services, the
// recorded audio, focus, the array forms of preferences and the profile reach the run's own parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

TEST(DriverE2e, TheDriversCommandsReachTheRunsServerTimeDeviceAudioAndProfile) {
    TempDir data;
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Path().string(), "--content",
                        VESTARA_CONTENT, "--seed", "3", "--time", "1700000000"});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true);
    ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home 10")["ok"], true) << game.Stderr();

    // The shipped endpoints are not running: no server time until one is given.
    EXPECT_EQ(game.Ask("servertime")["state"], "failed");
    json time = game.Ask("servertime set 1700000000");
    EXPECT_EQ(time["state"], "success");
    time = game.Ask("servertime advance 86400");
    EXPECT_EQ(time["unix"], 1700086400);
    EXPECT_EQ(time["day"], 19676);

    json device = game.Ask("device");
    EXPECT_EQ(device["ok"], true);
    EXPECT_TRUE(device["gallery"].is_object()) << "the run's local services are given to the driver: " << device.dump();
    EXPECT_EQ(game.Ask("device notify denied")["notifications"]["answer"], "denied");

    game.Ask("audio");  // what the boot played
    ASSERT_EQ(game.Ask("match 31")["ok"], true) << game.Stderr();
    game.Ask("step 2");
    json audio = game.Ask("audio");
    ASSERT_EQ(audio["ok"], true);
    EXPECT_NE(std::find(audio["effects"].begin(), audio["effects"].end(), "appear_model"), audio["effects"].end())
        << "the model appears with its sound after the intro: " << audio.dump();

    EXPECT_EQ(game.Ask("focus off")["focused"], false);
    EXPECT_EQ(game.Ask("focus on")["focused"], true);

    ASSERT_EQ(game.Ask("pref set ITEM_BOUGHT intarray 1002,41002")["ok"], true);
    EXPECT_EQ(game.Ask("pref get ITEM_BOUGHT")["array"], json::array({1002, 41002}));

    ASSERT_EQ(game.Ask("pref set cur_cash int 4321")["ok"], true);
    json profile = game.Ask("profile");
    EXPECT_EQ(profile["source"], "profile");
    EXPECT_TRUE(profile["name"].is_string() && !profile["name"].get<std::string>().empty()) << profile.dump();
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace vestara::testing
