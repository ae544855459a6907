/*
 * Pins how scenario text becomes concrete values: ExpandTimes replaces time placeholders in a
 * string, while Parameters and Events give the dated contents of a loaded scenario. Expected times
 * are computed from one fixed epoch, so the tests do not depend on the clock. Refusals are checked
 * for malformed placeholders, unusable JSON and bad scenario names.
 */
#include "vestara-server/Scenario.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"

namespace vestara::server {
namespace {

constexpr int64_t kT0 = 1740823200;  // 2025-03-01 10:00:00 UTC
// 36000 seconds, or 10 hours, before kT0: D0 stands for midnight UTC of the epoch's day, T0 for
// the epoch itself.
constexpr int64_t kD0 = 1740787200;  // 2025-03-01 00:00:00 UTC

TEST(Scenario, PlaceholdersBecomeTimesFromTheEpoch) {
    // An offset is a sign and amounts in d, h, m or s; a bare number means seconds. Units add up,
    // so +2d3h is 172800 + 10800 = 183600 seconds.
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"${T0}", std::to_string(kT0)},
        {"${T0+90}", std::to_string(kT0 + 90)},
        {"${T0-1d}", std::to_string(kT0 - 86400)},
        {"${T0+2d3h}", std::to_string(kT0 + 2 * 86400 + 3 * 3600)},
        {"${T0+23h5m}", std::to_string(kT0 + 23 * 3600 + 5 * 60)},
        {"${T0-30s}", std::to_string(kT0 - 30)},
        {"${D0}", std::to_string(kD0)},
        {"${D0+2d}", std::to_string(kD0 + 2 * 86400)},
        // A placeholder that is a whole JSON string turns into a number.
        {R"({"start_date":"${T0-1h}","name":"a ${T0} b"})",
         R"({"start_date":)" + std::to_string(kT0 - 3600) + R"(,"name":"a )" + std::to_string(kT0) + R"( b"})"},
        {"no placeholders", "no placeholders"},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto out = Scenario::ExpandTimes(c.text, kT0);
        ASSERT_TRUE(out) << c.text;
        EXPECT_EQ(*out, c.expected) << c.text;
    }
}

TEST(Scenario, MalformedPlaceholdersAreRefused) {
    // The huge day count comes to about 8.6e15 seconds, which still fits in 64 bits, so refusing
    // it takes a range limit and not just an overflow check.
    for (const char* text : {"${T0+soon}", "${T1}", "${T0+}", "${T0 + 5}", "${T0+5x}", "${T0+1d", "${}",
                             "${T0+99999999999d}", "${T0++5}"}) {
        std::string error;
        EXPECT_FALSE(Scenario::ExpandTimes(text, kT0, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Scenario, FixtureScenarioPublishesTextValuesAndLeavesOutBrokenOnes) {
    auto s = Scenario::Load(testing::DataDir() / "tree" / "scenarios", "full");
    ASSERT_TRUE(s);
    auto params = s->Parameters(kT0);
    // One broken value is left out without taking the other parameters with it.
    EXPECT_EQ(params.count("broken_time"), 0u);
    EXPECT_EQ(params["item_soft_price_ratio"], "1.5");
    EXPECT_EQ(params["sale_off"], "{\"start\":" + std::to_string(kD0) + ",\"end\":" + std::to_string(kD0 + 2 * 86400) + "}");
    // An object value is published as JSON text, its dates as numbers.
    auto events = nlohmann::json::parse(params["event_mode_ver3"]);
    EXPECT_EQ(events["current"][0]["start_date"], kT0 - 86400);
    EXPECT_EQ(events["next"][0]["end_date"], kT0 + 9 * 86400);

    auto list = s->Events(kT0);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].id, "101");
    EXPECT_EQ(list[2].id, "201");
    EXPECT_EQ(list[2].startDate, kT0 + 2 * 86400 + 3 * 3600);
}

TEST(Scenario, BadFilesAndNamesAreRefused) {
    EXPECT_FALSE(Scenario::Parse("not json", "x"));
    EXPECT_FALSE(Scenario::Parse("[1]", "x"));
    EXPECT_FALSE(Scenario::Parse(R"({"parameters": "text"})", "x"));
    // An empty object is a valid scenario with nothing in it; only a key of the wrong type is
    // refused.
    auto empty = Scenario::Parse("{}", "x");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Parameters(kT0).empty());
    EXPECT_TRUE(empty->Events(kT0).empty());
    for (const char* name : {"", "../full", "a/b", "full.json", ".hidden"}) EXPECT_FALSE(Scenario::IsValidName(name)) << name;
    EXPECT_TRUE(Scenario::IsValidName("country-VN"));
    // This path leads back to the existing "full" scenario, so the refusal must come from the name
    // and not from a missing file.
    EXPECT_FALSE(Scenario::Load(testing::DataDir() / "tree" / "scenarios", "../scenarios/full"));
    EXPECT_FALSE(Scenario::Load(testing::DataDir() / "tree" / "scenarios", "missing"));
}

}  // namespace
}  // namespace vestara::server
