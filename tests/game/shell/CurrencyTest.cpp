// The names records and calls give the two currencies.
#include "game/shell/Currency.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace vestara {
namespace {

// Matching is exact and case sensitive: SOFT and CASH both give Soft, HARD and GEM both give Hard,
// while soft, GEMS and 1 give no currency instead of a default one.
TEST(CurrencyTest, RecordsNameEachCurrencyTwoWays) {
    const std::pair<const char*, std::optional<Currency>> cases[] = {
        {"SOFT", Currency::Soft}, {"CASH", Currency::Soft}, {"HARD", Currency::Hard}, {"GEM", Currency::Hard},
        {"soft", std::nullopt},   {"GEMS", std::nullopt},   {"", std::nullopt},       {"1", std::nullopt},
    };
    for (const auto& [name, currency] : cases) EXPECT_EQ(CurrencyFromName(name), currency) << '"' << name << '"';
}

}  // namespace
}  // namespace vestara
