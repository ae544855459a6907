// The heaviest screen of the game through the real run: the match on the shipped pack with both
// models dressed (long hair, a beret over it, a ball gown, shoes, lips) and the look submitted, so
// the competitor stands beside the player, drawn offscreen by the renderer at a phone's size and at
// twice it. Each measured frame is the game's whole frame (its update and the draw) and the wait
// for the GL to finish it. Reports milliseconds per frame (median, p99), the CPU time a frame takes
// on all cores (steady on a busy machine), the game's own share, the fill and the resident memory.
//
// Run pinned as on a two-core phone without a GPU:
//   taskset -c 0,1 env LP_NUM_THREADS=2 build/release/bench/bench_match_screen
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/Driver.h"
#include "app/Presenter.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "front/FrontEnd.h"
#include "front/Renderer.h"

namespace vestara {
namespace {

// The look, each item owned so that the submit takes it as it is.
constexpr const char* kItems = "10001,32002,1008,4001,12001";
constexpr const char* kWear[] = {"10001", "32002", "1008", "4001", "12001", "1008"};

class BenchPresenter : public Presenter {
public:
    explicit BenchPresenter(FrontEnd& front) : front_(front) {}
    bool PumpEvents(Runtime& runtime) override { return front_.PumpEvents(runtime); }
    void Draw(Runtime& runtime) override { front_.Draw(runtime); }
    bool Screenshot(const std::string& path, std::string& error) override { return front_.Screenshot(path, error); }

private:
    FrontEnd& front_;
};

// Resident memory of this process in MB: all of it (VmRSS), or one part (RssAnon: the heap and
// other private memory, without the pages of mapped libraries).
double ResidentMb(const char* what = "VmRSS:") {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == what) {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// One run of the game with its offscreen front end, set on the submitted match.
struct MatchRun {
    std::filesystem::path dataDir;
    std::unique_ptr<FrontEnd> front;
    std::optional<BenchPresenter> presenter;
    std::unique_ptr<App> app;
    std::unique_ptr<Driver> driver;
    std::string error;

    // draw: with the offscreen front end; without it the run is headless.
    MatchRun(int width, int height, bool draw = true) {
        char pattern[] = "/tmp/vestara-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "no temporary folder";
            return;
        }
        dataDir = pattern;
        Options options;
        options.offscreen = draw;
        options.headless = !draw;
        options.drive = true;
        options.dataDir = dataDir.string();
        options.content = VESTARA_BENCH_CONTENT;
        options.server = "http://127.0.0.1:9";  // nothing answers: the offline game
        options.seed = 1;
        options.time = 1700000000;
        options.logLevel = LogLevel::Error;
        options.windowWidth = width;
        options.windowHeight = height;
        app = std::make_unique<App>(options);
        if (!app->Start(error)) return;
        driver = std::make_unique<Driver>(app->GetRuntime(), app->FrameDt());
        if (!draw) return;
        FrontOptions fo;
        fo.offscreen = true;
        fo.driven = true;
        fo.audio = false;
        fo.width = width;
        fo.height = height;
        fo.fontFolders = {std::filesystem::path(VESTARA_BENCH_CONTENT) / "fonts"};
        front = FrontEnd::Open(fo, error);
        if (!front) {
            driver.reset();
            return;
        }
        front->Attach(app->GetRuntime());
        presenter.emplace(*front);
        app->SetPresenter(&*presenter);
        driver->presenter = &*presenter;
    }
    ~MatchRun() {
        driver.reset();
        if (app) app->SetPresenter(nullptr);
        app.reset();
        front.reset();
        std::error_code ignored;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
    }

    bool Ask(const std::string& line) {
        auto answer = nlohmann::json::parse(driver->Handle(line), nullptr, false);
        if (!answer.is_discarded() && answer.value("ok", false)) return true;
        error = "'" + line + "': " + (answer.is_object() ? answer.value("error", std::string("?")) : "no answer");
        return false;
    }
    bool Ready() const { return error.empty() && driver; }

    // From the home screen: a match dressed, submitted and its show under way (both models on).
    bool PlayMatch() {
        for (const char* line : {"match 31", "step 2", "tap GamePlay/gameplay/rayCast/popupTask/content/btnClose"})
            if (!Ask(line)) return false;
        for (const char* item : kWear)
            if (!Ask(std::string("wear ") + item)) return false;
        for (const char* line : {"tap btnSubmit", "step 1", "tap btnConfirmSubmit", "step 4.5"})
            if (!Ask(line)) return false;
        return true;
    }
    bool ToHome() {
        const std::vector<std::string> lines = {"pref set IS_TUT_DONE int 1", std::string("pref set ITEM_BOUGHT intarray ") + kItems,
                                                "until consentAccept 10", "tap consentAccept", "until MainMenu/home 20"};
        for (const std::string& line : lines)
            if (!Ask(line)) return false;
        return true;
    }
};

// CPU time of the whole process (every thread: the rasteriser's too), in milliseconds.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

void BM_MatchScreen(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    MatchRun run(int(state.range(0)), int(state.range(1)));
    if (!run.Ready() || !run.ToHome() || !run.PlayMatch()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    if (const char* shot = std::getenv("VESTARA_BENCH_SHOT")) run.Ask(std::string("screenshot ") + shot);
    Runtime& runtime = run.app->GetRuntime();
    std::vector<double> frames, game;
    const double cpu0 = ProcessCpuMs();
    double layersDrawn = 0, layersReused = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        run.app->Frame();
        run.front->Finish();
        auto t1 = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        layersDrawn += run.front->Stats().layersDrawn;
        layersReused += run.front->Stats().layersReused;
    }
    if (const char* shot = std::getenv("VESTARA_BENCH_SHOT_END")) run.Ask(std::string("screenshot ") + shot);
    // The work of a frame on every core, which a busy machine does not stretch as it does the wall time.
    const double cpuPerFrame = (ProcessCpuMs() - cpu0) / double(std::max<size_t>(1, frames.size()));
    // The game's own work: the same frames without drawing.
    auto hook = runtime.drawHook;
    runtime.drawHook = nullptr;
    for (int i = 0; i < 120; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        run.app->Frame();
        game.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    runtime.drawHook = hook;
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["game_ms"] = Percentile(game, 0.5);
    state.counters["cpu_ms"] = cpuPerFrame;
    const RenderStats& s = run.front->Stats();
    state.counters["sprites"] = s.sprites;
    state.counters["draws"] = s.batch.drawCalls;
    state.counters["mask_draws"] = s.batch.maskDraws;
    state.counters["opaque_quads"] = s.batch.opaqueQuads;
    // World sprites' fill in canvases (one: every pixel once).
    const double canvas = 750.0 * 750.0 * double(state.range(1)) / double(state.range(0));
    state.counters["sprite_fill"] = s.spriteArea / canvas;
    state.counters["rss_mb"] = ResidentMb();
    // Cached layers (the dressed models) drawn anew and reused, a frame on average.
    state.counters["layers_drawn"] = layersDrawn / double(std::max<size_t>(1, frames.size()));
    state.counters["layers_reused"] = layersReused / double(std::max<size_t>(1, frames.size()));
}
// 300 frames: five seconds of the show with both models on stage.
BENCHMARK(BM_MatchScreen)->Args({540, 960})->Args({1080, 1920})->Iterations(300)->Unit(benchmark::kMillisecond);

// Resident memory over matches played one after another with every frame drawn: after the first,
// the second and the last. It must stay flat after the second. VESTARA_BENCH_MATCHES plays another
// number of matches (a quick look).
void BM_MatchMemory(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    const char* count = std::getenv("VESTARA_BENCH_MATCHES");
    const int matches = count && std::atoi(count) > 0 ? std::atoi(count) : int(state.range(0));
    const bool draw = state.range(1) != 0;
    for (auto _ : state) {
        MatchRun run(540, 960, draw);
        if (!run.Ready() || !run.ToHome()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        double first = 0, second = 0, peak = 0;
        for (int m = 0; m < matches; ++m) {
            if (!run.PlayMatch() || !run.Ask("step 2")) {
                state.SkipWithError(run.error.c_str());
                return;
            }
            double rss = ResidentMb();
            peak = std::max(peak, rss);
            if (m == 0) first = rss;
            if (m == 1) second = rss;
        }
        state.counters["rss_first_mb"] = first;
        state.counters["rss_second_mb"] = second;
        state.counters["rss_last_mb"] = ResidentMb();
        state.counters["rss_peak_mb"] = peak;
        state.counters["anon_last_mb"] = ResidentMb("RssAnon:");
    }
}
// Matches, then drawn (1) or headless (0). Headless first: a process that has opened the GL keeps
// its libraries and heap, so headless figures are only true in a process that has drawn nothing
// (scripts/bench runs each in a process of its own).
BENCHMARK(BM_MatchMemory)->Args({20, 0})->Args({20, 1})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vestara
