// The two currencies of the game and their names in records, calls and placements: "SOFT" and
// "CASH" mean cash, "HARD" and "GEM" mean gems.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vestara {

enum class Currency { Soft, Hard };

// An amount of one currency (one line of a claim that pays several).
struct CurrencyAmount {
    Currency currency = Currency::Soft;
    int32_t amount = 0;
};

// nullopt for any other name (the caller logs it).
inline std::optional<Currency> CurrencyFromName(std::string_view name) {
    if (name == "SOFT" || name == "CASH") return Currency::Soft;
    if (name == "HARD" || name == "GEM") return Currency::Hard;
    return std::nullopt;
}

// "SOFT" / "HARD", as the reward fly and the payments name them.
inline const char* CurrencyTypeName(Currency currency) { return currency == Currency::Soft ? "SOFT" : "HARD"; }
// "cash" / "gem", as the currency source and sink records name them.
inline const char* CurrencyRecordName(Currency currency) { return currency == Currency::Soft ? "cash" : "gem"; }

}  // namespace vestara
