/*
 * Drives the server's command line from option parsing to a running process. Parse turns arguments
 * into a command, ResolveInputs then settles what depends on the tree and the names file, and a
 * Run method does the work and returns an exit code. The tests that produce output follow that
 * order, and the last one starts the built binary and compares its answer with a Backend made in
 * the test. Fixed seeds and epochs keep the results comparable.
 */
#include "vestara-server/ServerCommand.h"

#include <sstream>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"

namespace vestara::server {
namespace {

using nlohmann::json;
using testing::DataDir;
using testing::TempDir;

// Precedes the JSON in the tool's output, so it must be cut off before parsing.
constexpr const char* kPrefix = "XXX JSON LEADERBOARD: ";

TEST(ServerCommand, ParsesOptionsAndRefusesBadOnes) {
    std::string error;
    auto c = ServerCommand::Parse({"--root", "/srv/tree", "--port", "0", "--port-file", "p", "--scenario", "country-VN",
                                   "--epoch", "1740823200", "--hang-seconds", "1.5", "--collect-file", "c.jsonl"},
                                  error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->mode, ServerCommand::Mode::Serve);
    EXPECT_EQ(c->backend.root, "/srv/tree");
    // Port 0 is valid and asks for a free port, which the port file then reports.
    EXPECT_EQ(c->backend.port, 0);
    // No host was given, so this checks the default, which is loopback only.
    EXPECT_EQ(c->backend.host, "127.0.0.1");
    EXPECT_EQ(c->backend.scenario, "country-VN");
    EXPECT_EQ(*c->backend.epoch, 1740823200);
    EXPECT_DOUBLE_EQ(c->backend.hangSeconds, 1.5);
    // The result is ignored because /srv/tree need not exist; only the derived scenarios directory
    // matters here.
    c->ResolveInputs();
    EXPECT_EQ(c->backend.scenariosDir.filename(), "scenarios");

    // Several cases sit on a boundary: a limit of 240 leaves no possible gain, since gains start
    // at 240 and stay below the limit, and 70000 is above the highest port, 65535.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "70000"},          {"--port"},
        {"--scenario", "../x"},       {"--epoch", "-5"},
        {"--generate-leaderboard", "7"}, {"--generate-leaderboard", "0", "500"},
        {"--generate-leaderboard", "7", "240"}, {"--hang-seconds", "forever"},
        {"--log-level", "loud"},      {"--max-body", "10"},
        {"--threads", "1"},           {"--whatever"},
    };
    for (const auto& args : bad) {
        // Cleared each time, so a message from the case before cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(ServerCommand::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(ServerCommand, GenerateLeaderboardPrintsTheToolForm) {
    std::string error;
    auto c = ServerCommand::Parse({"--generate-leaderboard", "5", "300", "--names", (DataDir() / "names.txt").string(),
                                   "--seed", "42"},
                                  error);
    ASSERT_TRUE(c) << error;
    ASSERT_TRUE(c->ResolveInputs());
    std::ostringstream out;
    EXPECT_EQ(c->RunGenerateLeaderboard(out), 0);
    std::string text = out.str();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    ASSERT_EQ(text.rfind(kPrefix, 0), 0u) << text.substr(0, 80);
    // The whole remainder is parsed, so anything but whitespace after the document would throw.
    auto doc = json::parse(text.substr(std::string(kPrefix).size()));
    ASSERT_EQ(doc["leaderboards"].size(), 100u);
    for (const auto& line : doc["leaderboards"]) {
        ASSERT_EQ(line["scores"].size(), 5u);
        // Scores accumulate over the days; with the limit 300 each step must lie between 240 and
        // 299.
        int previous = 0;
        for (int s : line["scores"].get<std::vector<int>>()) {
            EXPECT_GE(s - previous, 240);
            EXPECT_LT(s - previous, 300);
            previous = s;
        }
        EXPECT_FALSE(line.contains("isPlayer"));
    }
    std::ostringstream again;
    // Runs the same command object again, so each run has to start afresh from the seed instead of
    // continuing the random sequence.
    c->RunGenerateLeaderboard(again);
    EXPECT_EQ(again.str(), text);  // same seed, same board

    // Parse accepts a path without looking for the file; the failure appears only in
    // ResolveInputs.
    auto missing = ServerCommand::Parse({"--names", "/no/such/file.txt"}, error);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->ResolveInputs());
}

TEST(ServerCommand, RivalNamesAreFoundInTheTree) {
    TempDir dir;
    testing::WriteText(dir.Path() / "tree/names/generator_names.txt", "Zoe\nYara\n");
    // A decoy next to the right file: its names must not end up in the list.
    testing::WriteText(dir.Path() / "tree/names/competitor_names.txt", "Not\nThese\n");
    std::string error;
    auto c = ServerCommand::Parse({"--root", (dir.Path() / "tree").string()}, error);
    ASSERT_TRUE(c) << error;
    ASSERT_TRUE(c->ResolveInputs());
    EXPECT_EQ(c->backend.names, (std::vector<std::string>{"Zoe", "Yara"}));
    EXPECT_EQ(c->backend.scenariosDir.filename(), "scenarios");
}

TEST(ServerCommand, WriteStaticWritesLeaderboardsAndConfig) {
    TempDir dir;
    std::string error;
    auto c = ServerCommand::Parse({"--root", (DataDir() / "tree").string(), "--names", (DataDir() / "names.txt").string(),
                                   "--epoch", "1740823200", "--write-static", (dir.Path() / "site").string()},
                                  error);
    ASSERT_TRUE(c) << error;
    ASSERT_TRUE(c->ResolveInputs());
    std::ostringstream out;
    ASSERT_EQ(c->RunWriteStatic(out), 0);
    // Built from the resolved options, so it shares names, epoch and scenario with the command
    // that wrote the files.
    Backend reference(c->backend);
    for (const char* id : {"101", "105", "201", "202"}) {
        // Each answer is stored under the bare event id without an extension, so the file path
        // mirrors the request path.
        EXPECT_EQ(testing::ReadText(dir.Path() / "site/api/event" / id), *reference.EventJson(id)) << id;
    }
    EXPECT_EQ(testing::ReadText(dir.Path() / "site/config"), reference.ConfigJson());
}

TEST(ServerCommand, BinaryServesOnAPickedPortAndStopsOnTerm) {
    TempDir dir;
    std::filesystem::path portFile = dir.Path() / "port";
    std::string names = (DataDir() / "names.txt").string();
    testing::Child server({VESTARA_SERVER_BINARY, "--root", (DataDir() / "tree").string(), "--names", names, "--port", "0",
                           "--port-file", portFile.string(), "--epoch", "1740823200"},
                          dir.Path() / "server.log");
    ASSERT_TRUE(server.Started());
    // The port is picked by the server, so the test cannot connect before this file appears; it
    // serves as the start signal as well.
    ASSERT_TRUE(testing::WaitFor(server, [&] { return std::filesystem::exists(portFile); }))
        << testing::ReadText(dir.Path() / "server.log");
    int port = std::stoi(testing::ReadText(portFile));
    httplib::Client client("127.0.0.1", port);
    auto r = client.Get("/api/event/201");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // Another process with the same inputs answers the same board.
    BackendOptions o;
    // Repeats by hand what the command line gave the process. Names feed the board and the epoch
    // sets the scenario's times, so both must match for the bodies to be equal.
    o.root = DataDir() / "tree";
    o.scenariosDir = o.root / "scenarios";
    o.names = *LeaderboardGenerator::ReadNames(names);
    o.epoch = 1740823200;
    EXPECT_EQ(r->body, *Backend(o).EventJson("201"));
    // Stopping on request must count as a normal exit, with result 0.
    EXPECT_EQ(server.Terminate(), 0);
}

}  // namespace
}  // namespace vestara::server
