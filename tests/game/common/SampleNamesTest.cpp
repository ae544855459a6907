// The competitors' names read from the pack: the shipped list whole, and every kind of bad list
// falling back safely with a log line.
#include "game/common/SampleNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "io/Assets.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

TEST(SampleNamesTest, TheShippedListHoldsTwoHundredNames) {
    Assets assets(VESTARA_CONTENT);
    ASSERT_TRUE(assets.Valid());
    Runtime runtime(RuntimeConfig{});
    runtime.assets = &assets;
    // The catcher is created after the pack and the runtime, so what it holds at the end comes
    // from Load rather than from their set-up.
    testing::LogCatcher log;
    const std::vector<std::string> names = SampleNames::Load(runtime);
    EXPECT_EQ(names.size(), SampleNames::kCount);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SampleNamesTest, ABadListFallsBackAndSaysSo) {
    // One character past the limit, the shortest name that has to be refused for its length.
    const std::string tooLong(SampleNames::kMaxLength + 1, 'a');
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> names;
    };
    // In "unusable entries" the number, the empty string, the null, the overlong name and the
    // second "Ava" drop out, which leaves "Ava" and "Mia" in their order. The fallback name
    // appears only where nothing usable remains; a short list is kept as it is.
    const Row rows[] = {
        {"malformed", "[\"Ava\", ", {SampleNames::kFallbackName}},
        {"not a list", R"({"names": ["Ava"]})", {SampleNames::kFallbackName}},
        {"empty", "[]", {SampleNames::kFallbackName}},
        {"short", R"(["Ava", "Mia"])", {"Ava", "Mia"}},
        {"unusable entries", "[\"Ava\", 3, \"\", null, \"" + tooLong + "\", \"Ava\", \"Mia\"]", {"Ava", "Mia"}},
        {"nothing usable", R"([1, "", false])", {SampleNames::kFallbackName}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new catcher for each row, so that one row's log line can't satisfy the check of the
        // next.
        testing::LogCatcher log;
        EXPECT_EQ(SampleNames::Parse(row.text, "names"), row.names);
        EXPECT_FALSE(log.Lines().empty()) << "the fault is logged";
    }
    // Without a pack at all.
    testing::LogCatcher log;
    // The runtime's assets pointer is not set here, so Load has no pack to read.
    Runtime runtime(RuntimeConfig{});
    EXPECT_EQ(SampleNames::Load(runtime), std::vector<std::string>{SampleNames::kFallbackName});
    EXPECT_FALSE(log.Lines().empty());
}

}  // namespace
}  // namespace vestara
