// The preference store: every set is a committed write to SQLite; gets are what screens do all
// the time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "io/Prefs.h"

namespace vestara {
namespace {

// Times writes and reads through Prefs on a database in a temporary folder named after the process
// id. Each benchmark opens the store, loops, then releases it before deleting the folder. TempDb
// returns the same path throughout the process, so without that cleanup a later run would start on
// the earlier one's data.
std::string TempDb() {
    auto dir = std::filesystem::temp_directory_path() / ("vestara-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "prefs.db").string();
}

void BM_PrefsSetInt(benchmark::State& state) {
    std::string path = TempDb();
    auto prefs = Prefs::Open(path);
    int i = 0;
    // The counter makes each write differ from the value already stored.
    for (auto _ : state) prefs->SetInt("cur_cash", i++);
    prefs.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetString(benchmark::State& state) {
    std::string path = TempDb();
    auto prefs = Prefs::Open(path);
    std::string value(200, 'x');
    for (auto _ : state) prefs->SetString("EVENT_DATA_7", value);
    prefs.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsSetString)->Unit(benchmark::kMicrosecond);

void BM_PrefsGet(benchmark::State& state) {
    std::string path = TempDb();
    auto prefs = Prefs::Open(path);
    for (int k = 0; k < 100; ++k) prefs->SetInt("key" + std::to_string(k), k);
    int sum = 0;
    for (auto _ : state) {
        // One iteration covers a hit, key42 from the 100 seeded above, and a miss that falls back
        // to "none".
        sum += prefs->GetInt("key42");
        benchmark::DoNotOptimize(prefs->GetString("missing", "none"));
    }
    benchmark::DoNotOptimize(sum);
    prefs.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsGet);

}  // namespace
}  // namespace vestara
