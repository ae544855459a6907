// scripts/run as a newcomer meets it, on this build's binaries (VESTARA_RUN_PREBUILT, so nothing
// is built): without a display a windowed run exits 2 at once, before any build; a bad option is
// the game's to refuse, with its status 2; the game plays against the backend the script started
// on a free port, and that backend stops when the game ends, when the script is stopped by a
// signal and when it is killed outright; --offline and --server URL start none; a look works
// without a display and without a backend.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

const std::string kScript = std::string(VESTARA_SOURCE_DIR) + "/scripts/run";

// A build folder as scripts/run expects one, made of links to this build's binaries; the backend's
// log and collected events land in it.
class Prebuilt {
public:
    Prebuilt() {
        fs::create_directory_symlink(fs::path(VESTARA_BINARY).parent_path(), dir_ / "src");
        fs::create_directory_symlink(fs::path(VESTARA_SERVER_BINARY).parent_path(), dir_ / "server");
        fs::create_directory_symlink(VESTARA_SERVER_ROOT_DIR, dir_ / "server-root");
    }
    std::string Env() const { return "VESTARA_RUN_PREBUILT=" + dir_.Str(); }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
};

// The script's command line with no display in its environment (and env's entries in it).
std::vector<std::string> NoDisplay(const std::vector<std::string>& args, const std::string& env = "ASAN_OPTIONS=detect_leaks=0") {
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "ASAN_OPTIONS=detect_leaks=0",
                                     env, kScript};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The port of the backend the script announced on stderr (0 when it announced none).
int AnnouncedPort(const std::string& err) {
    std::smatch m;
    if (!std::regex_search(err, m, std::regex("development backend at http://127\\.0\\.0\\.1:([0-9]+)/"))) return 0;
    return std::stoi(m[1]);
}

bool Listening(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool open = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return open;
}

// The port stops listening within a few seconds (the backend's stop is asynchronous to us).
bool Closes(int port) {
    for (int i = 0; i < 100; ++i) {
        if (!Listening(port)) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// A script still running when a test ends is stopped as a user would, so nothing it started
// outlives the test.
struct StopAtEnd {
    DriverProcess& script;
    ~StopAtEnd() {
        if (script.Exited()) return;
        script.Signal(SIGTERM);
        script.Wait(10s);
    }
};

TEST(RunScriptE2e, WithoutADisplayAWindowedRunExitsTwoBeforeAnyBuild) {
    // An empty build folder: a script that went on to the game would fail on it with status 1.
    TempDir empty;
    const std::string env = "VESTARA_RUN_PREBUILT=" + empty.Str();
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--bogus"}, {"--window", "450x975"}}) {
        DriverProcess::Outcome run = DriverProcess::Run(NoDisplay(args, env));
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("scripts/run --headless --drive"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no game at"), std::string::npos) << run.err;
    }
}

TEST(RunScriptE2e, ABadOptionReachesTheGameAndItsStatusComesBack) {
    Prebuilt build;
    DriverProcess::Outcome run = DriverProcess::Run(NoDisplay({"--headless", "--bogus"}, build.Env()), "", 30s);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("unknown option '--bogus'"), std::string::npos) << run.err;
    const int port = AnnouncedPort(run.err);
    ASSERT_GT(port, 0) << run.err;
    EXPECT_TRUE(Closes(port)) << "the backend outlived a game that did not start";
}

TEST(RunScriptE2e, TheGamePlaysAgainstTheBackendWhichStopsWithIt) {
    Prebuilt build;
    TempDir data;
    DriverProcess script(NoDisplay({"--headless", "--drive", "--data-dir", data.Str(), "--seed", "1", "--log-level", "warn"}),
                         30s, {build.Env()});
    ASSERT_TRUE(script.Started());
    StopAtEnd stop{script};
    // The time comes from the backend: it is up, and the game was pointed at it.
    json time = script.Ask("servertime wait 20");
    EXPECT_EQ(time["ok"], true) << time.dump() << script.Stderr();
    EXPECT_EQ(time["state"], "success");
    const int port = AnnouncedPort(script.Stderr());
    ASSERT_GT(port, 0) << script.Stderr();
    EXPECT_TRUE(Listening(port));
    EXPECT_EQ(script.Ask("quit")["ok"], true);
    EXPECT_EQ(script.Wait(20s), 0);
    EXPECT_TRUE(Closes(port));
    EXPECT_TRUE(fs::exists(build.Dir() / "dev-server.log"));
}

TEST(RunScriptE2e, StoppingOrKillingTheScriptStopsTheGameAndTheBackend) {
    const struct {
        const char* how;
        int signal;
        int status;
    } cases[] = {{"Ctrl-C", SIGINT, 130}, {"a stop", SIGTERM, 143}, {"a kill no trap sees", SIGKILL, 128 + SIGKILL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Prebuilt build;
        TempDir data;
        DriverProcess script(NoDisplay({"--headless", "--drive", "--data-dir", data.Str(), "--seed", "1"}), 30s,
                             {build.Env()});
        ASSERT_TRUE(script.Started());
        StopAtEnd stop{script};
        ASSERT_EQ(script.Ask("frames 1")["ok"], true) << script.Stderr();
        const int port = AnnouncedPort(script.Stderr());
        ASSERT_GT(port, 0) << script.Stderr();
        script.Signal(c.signal);
        EXPECT_EQ(script.Wait(20s), c.status);
        EXPECT_TRUE(Closes(port)) << "the backend outlived the script";
        // The game went too: its stdout closed without another answer.
        EXPECT_FALSE(script.ReadLine(5s));
    }
}

TEST(RunScriptE2e, OfflineAndAGivenServerStartNoBackend) {
    Prebuilt build;
    for (const std::vector<std::string>& mode : {std::vector<std::string>{"--offline"}, {"--server", "http://127.0.0.1:1/"}}) {
        SCOPED_TRACE(mode[0]);
        TempDir data;
        std::vector<std::string> args = mode;
        args.insert(args.end(), {"--headless", "--drive", "--data-dir", data.Str(), "--log-level", "error"});
        DriverProcess::Outcome run = DriverProcess::Run(NoDisplay(args, build.Env()), "frames 1\nquit\n", 30s);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(AnnouncedPort(run.err), 0) << run.err;
        EXPECT_NE(run.out.find("\"ok\":true"), std::string::npos) << run.out;
    }
}

TEST(RunScriptE2e, ALookWorksWithoutADisplayOrABackend) {
    Prebuilt build;
    TempDir out;
    const std::string file = (out / "look.png").string();
    DriverProcess::Outcome run = DriverProcess::Run(
        NoDisplay({"--offscreen", "--look", "2381:1002,4003,10002,12003", "--screenshot", file, "--log-level", "error"},
                  build.Env()),
        "", 60s);
    if (run.status != 0 && run.err.find("offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen renderer: " << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(AnnouncedPort(run.err), 0) << "a look needs no backend: " << run.err;
}

}  // namespace
}  // namespace vestara::testing
