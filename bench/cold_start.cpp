// The cold start as a whole process, side by side with its yardstick: the game started offscreen
// on a data folder whose consent is given, driven to the home screen, drawn once and told to quit,
// against a bare SDL2 window with a GL ES 2 context that clears and swaps once. Runs alternate
// (game, bare, game, ...) so a drift of the machine's speed touches both; reports the median wall
// time of each and their ratio.
//
//   taskset -c 0,1 env LP_NUM_THREADS=2 build/release/bench/bench_cold_start
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace vestara {
namespace {

// Runs the command with stdin from the file (or /dev/null), output thrown away; wall milliseconds,
// negative when it did not end with status 0.
double Run(const std::vector<std::string>& command, const std::string& input) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    bool started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
    if (started) waitpid(pid, &status, 0);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&files);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ColdStartToHome(benchmark::State& state) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/vestara-cold-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    const std::string data = (dir / "data").string();
    auto script = [&](const std::string& name, const std::string& text) {
        std::ofstream((dir / name).string()) << text;
        return (dir / name).string();
    };
    // The first run gives the consent and finishes the tutorial's flag; the measured ones start from there.
    const std::string setup = script("setup.txt", "pref set IS_TUT_DONE int 1\nuntil consentAccept 10\ntap consentAccept\n"
                                                   "until MainMenu/home 20\nquit\n");
    // Driven offscreen, no frame is drawn of itself: the home screen is shown by drawing it once.
    const std::string toHome = script("home.txt", "until MainMenu/home 20\ndraw\nquit\n");
    // VESTARA_BENCH_GAME: another build of the game to time (an earlier one, for a before and after).
    const char* binary = std::getenv("VESTARA_BENCH_GAME");
    const std::vector<std::string> game = {binary ? binary : VESTARA_BENCH_GAME, "--offscreen", "--drive", "--window", "540x960",
                                           "--data-dir", data, "--content", VESTARA_BENCH_CONTENT, "--server",
                                           "http://127.0.0.1:9", "--seed", "1", "--time", "1700000000",
                                           "--log-level", "error"};
    const std::vector<std::string> bare = {VESTARA_BENCH_BARE, "--offscreen"};
    if (Run(game, setup) < 0 || Run(bare, "") < 0) {
        state.SkipWithError("the game or the bare window did not run");
        return;
    }
    std::vector<double> games, bares;
    for (auto _ : state) {
        games.push_back(Run(game, toHome));
        bares.push_back(Run(bare, ""));
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (std::any_of(games.begin(), games.end(), [](double ms) { return ms < 0; })) {
        state.SkipWithError("a run of the game failed");
        return;
    }
    double g = Median(games), b = Median(bares);
    state.counters["game_ms"] = g;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? g / b : 0;
}
BENCHMARK(BM_ColdStartToHome)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vestara
