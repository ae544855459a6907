// The driver's node search: a pattern with many "**" segments over a screen-sized tree, which
// scripts send and which must answer at once however many segments it has.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Driver.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {
namespace {

// depth levels of fan children each under one root (fan 4, depth 6: about 5,500 nodes).
void Grow(Node& node, int fan, int depth) {
    if (depth == 0) return;
    for (int i = 0; i < fan; ++i) Grow(*node.CreateChild("n" + std::to_string(i)), fan, depth - 1);
}

void BM_FindAnyLevels(benchmark::State& state) {
    Runtime runtime;
    Node* root = runtime.CreateNode("Screen");
    Grow(*root, 4, 6);
    Driver driver(runtime, 1.0 / 60);
    std::string pattern;
    for (int64_t i = 0; i < state.range(0); ++i) pattern += "**/";
    pattern += "n3";
    for (auto _ : state) benchmark::DoNotOptimize(driver.Find(pattern));
}
BENCHMARK(BM_FindAnyLevels)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vestara
