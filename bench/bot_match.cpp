// The bot's pace: whole matches played headless through the real screens by the greedy bot
// (opponent search, dressing, submit, the judging show, the result and the gift box, home), as
// vestara --autoplay and vestara-sim play them. Reports matches per second of wall time and the
// game seconds one match takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/Driver.h"
#include "app/bot/Bot.h"
#include "app/bot/BotScreens.h"

namespace vestara {
namespace {

void BM_BotMatch(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "vestara-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return state.SkipWithError("no temporary folder");
    Options options;
    options.headless = true;
    options.dataDir = folder;
    options.content = VESTARA_CONTENT_DIR;
    options.seed = 1;
    options.time = 1767225600;
    options.server = "http://127.0.0.1:9/";
    options.logLevel = LogLevel::Error;
    {
        App app(options);
        std::string error;
        if (!app.Start(error)) return state.SkipWithError(error.c_str());
        std::unique_ptr<Driver> driver = app.MakeDriver();
        std::ostringstream lines, log;
        auto play = [&] {
            BotOptions bot;
            bot.matches = 1;
            bot.seed = 1;
            Bot player(*driver, bot, lines, log);
            AddGameScreens(player);
            return player.Run();
        };
        if (play() != 0) return state.SkipWithError("the first match did not end");  // consent and the tutorial
        const double before = driver->GameTime();
        for (auto _ : state) {
            if (play() != 0) {
                state.SkipWithError("the bot got stuck");
                break;
            }
            lines.str("");
        }
        state.counters["matches_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["game_seconds_per_match"] = (driver->GameTime() - before) / static_cast<double>(state.iterations());
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_BotMatch)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace vestara
