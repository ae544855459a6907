// Replays the saved fuzz cases (tests/data/fuzz/<target>/: inputs that once crashed a target or
// broke its property, and a seed or two) through the same target functions the fuzz build runs,
// so a fixed crash stays fixed under every compiler. A case that fails aborts the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "engine/core/Log.h"

namespace vestara::fuzz {

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Cases(const std::string& target) {
    std::vector<fs::path> cases;
    fs::path dir = fs::path(VESTARA_TEST_DATA) / "fuzz" / target;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    return cases;
}

class FuzzReplayTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplayTest, EverySavedCaseRunsClean) {
    std::vector<fs::path> cases = Cases(GetParam().name);
    ASSERT_FALSE(cases.empty()) << "tests/data/fuzz/" << GetParam().name << "/ holds no case";
    LogLevel before = Log::Level();
    Quiet();
    for (const fs::path& path : cases) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        SCOPED_TRACE(path.filename().string());
        GetParam().run(bytes.str());
    }
    Log::SetLevel(before);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(Targets()),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vestara::fuzz
