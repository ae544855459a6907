/*
 * Maps two accepted names to each currency; matching is case-sensitive, so "GEM" gives Hard but
 * "gem" gives nullopt.
 */
#include "game/shell/Currency.h"

namespace vestara {

std::optional<Currency> CurrencyFromName(std::string_view name) {
    if (name == "SOFT" || name == "CASH") return Currency::Soft;
    if (name == "HARD" || name == "GEM") return Currency::Hard;
    return std::nullopt;
}

}  // namespace vestara
