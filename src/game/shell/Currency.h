// The two currencies of the game and how records and calls name them.
#pragma once

#include <optional>
#include <string_view>

namespace vestara {

enum class Currency { Soft, Hard };  // cash, gems

// "SOFT"/"CASH" -> Soft, "HARD"/"GEM" -> Hard; nullopt (caller logs) for anything else.
std::optional<Currency> CurrencyFromName(std::string_view name);

}  // namespace vestara
