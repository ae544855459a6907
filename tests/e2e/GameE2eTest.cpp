// The real game binary, driven headless through its standard input and output.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;


// Runs the game binary as a child process and judges it from outside, by its JSON replies, exit
// status and error output. Tests that converse with the game hold a DriverProcess, while those
// that need one finished run call DriverProcess::Run. GameArgs fixes the seed and the time so that
// runs repeat, and its default extra argument makes the game answer commands. A test that restarts
// the game passes the same TempDir again, which is declared first so that it outlives the
// processes using it.
std::vector<std::string> GameArgs(const TempDir& data, std::vector<std::string> extra = {"--drive"}) {
    std::vector<std::string> args{VESTARA_BINARY, "--headless", "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
                                  "--seed", "1", "--time", "1700000000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(E2e, PreferencesSurviveARestart) {
    TempDir data;
    {
        DriverProcess game(GameArgs(data));
        ASSERT_TRUE(game.Started());
        // The value holds a space and has to come back whole, so a string value may run over
        // several words.
        EXPECT_EQ(game.Ask("pref set greeting string hello there")["ok"], true);
        EXPECT_EQ(game.Ask("pref set cur_level int 7")["ok"], true);
        // The first process must have ended before the second opens the same data folder.
        EXPECT_EQ(game.Ask("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    DriverProcess game(GameArgs(data));
    json greeting = game.Ask("pref get greeting");
    EXPECT_EQ(greeting["type"], "string");
    EXPECT_EQ(greeting["value"], "hello there");
    EXPECT_EQ(game.Ask("pref get cur_level")["value"], 7);
    game.CloseInput();  // end of input ends the run cleanly
    EXPECT_EQ(game.Wait(), 0);
}

TEST(E2e, KilledMidRunKeepsWhatWasSet) {
    TempDir data;
    {
        DriverProcess game(GameArgs(data));
        EXPECT_EQ(game.Ask("pref set coins int 250")["ok"], true);
        // SIGKILL cannot be caught, so no shutdown code runs: the value has to be kept by the set
        // itself and not by a save on exit.
        game.Signal(SIGKILL);
        game.Wait();
    }
    DriverProcess game(GameArgs(data));
    EXPECT_EQ(game.Ask("pref get coins")["value"], 250);
}

TEST(E2e, HeadlessWithoutTheDriverRunsUntilStopped) {
    TempDir data;
    // The empty list replaces the default extra argument, so this run starts without --drive.
    DriverProcess game(GameArgs(data, {}));
    ASSERT_TRUE(game.Started());
    // It runs its loop (the first scene is up) and keeps running until told to stop.
    for (int i = 0; i < 1000 && game.Stderr().find("scene 'Boot' loaded") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above ends at the log line or after 1000 rounds of 10 ms, about 10 s, so this check
    // tells which.
    EXPECT_NE(game.Stderr().find("scene 'Boot' loaded"), std::string::npos) << game.Stderr();
    EXPECT_FALSE(game.Exited());
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0) << game.Stderr();
}

TEST(E2e, CommandLineErrorsHelpAndVersion) {
    auto help = DriverProcess::Run({VESTARA_BINARY, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);

    auto version = DriverProcess::Run({VESTARA_BINARY, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("vestara ", 0), 0u) << version.out;

    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"}, {"--headless", "--fps", "0"},
                                          {"--headless", "--seed", "x"}}) {
        // With the binary put in front, args[1] is the first option, which names the case in a
        // failure.
        args.insert(args.begin(), VESTARA_BINARY);
        auto bad = DriverProcess::Run(args);
        EXPECT_EQ(bad.status, 2) << args[1];
        EXPECT_EQ(bad.out, "");
        // One newline means the complaint is exactly one line.
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    }

    // A window needs a display: without one the game says how to run instead.
    auto windowed = DriverProcess::Run({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", VESTARA_BINARY});
    EXPECT_EQ(windowed.status, 2);
    EXPECT_NE(windowed.err.find("--headless"), std::string::npos) << windowed.err;
}

TEST(E2e, AMissingContentPackIsAClearError) {
    TempDir data;
    auto run = DriverProcess::Run({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content",
                                   data.Str() + "/nothing"});
    // Status 1 sets a failed start apart from the 2 of a bad command line.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("content"), std::string::npos) << run.err;
}

TEST(E2e, AHungProgramTimesOutInsteadOfHanging) {
    // The shell prints nothing for 30 s, so the 200 ms limit is what ends the read.
    DriverProcess stuck({"/bin/sh", "-c", "sleep 30"}, std::chrono::milliseconds(200));
    ASSERT_TRUE(stuck.Started());
    EXPECT_EQ(stuck.ReadLine(), std::nullopt);
    EXPECT_EQ(stuck.Wait(std::chrono::milliseconds(50)), std::nullopt);  // killed after the wait
}

}  // namespace
}  // namespace vestara::testing
