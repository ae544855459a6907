/*
 * Sorts analytics events into running totals by placement, which can then be merged, summed or
 * written as JSON. Add picks one map for each event it counts, and the other methods work on those
 * same maps without looking at events again.
 */
#include "app/bot/BotLedger.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Text.h"

namespace vestara {

namespace {

// "SOFT", "CASH", "cash" are cash; "HARD", "GEM", "gem" are gems.
bool IsCash(std::string type) {
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type.find("soft") != std::string::npos || type.find("cash") != std::string::npos;
}

int64_t Amount(const nlohmann::json& value) {
    // Integers are read first so that large values do not lose digits through a double; a fraction
    // is cut towards zero, so 12.9 counts as 12.
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number()) return static_cast<int64_t>(value.get<double>());
    if (value.is_string()) {
        auto parsed = text::ParseInt64(value.get<std::string>());
        return parsed ? *parsed : 0;
    }
    return 0;
}

}  // namespace

void BotLedger::Add(const nlohmann::json& event) {
    // These checks come first because indexing a const JSON object by a missing key is undefined.
    if (!event.is_object() || !event.contains("params") || !event["params"].is_object()) return;
    const std::string name = event.value("name", std::string());
    const nlohmann::json& p = event["params"];
    const std::string placement = p.value("placement", std::string("unknown"));
    if (name == "source" || name == "sink") {
        const int64_t amount = p.contains("amount") ? Amount(p["amount"]) : 0;
        const bool cash = IsCash(p.value("type", std::string()));
        // A type that is not cash, even a missing one, counts as gems: a "sink" of 30 with type
        // "HARD" adds 30 to gemsOut.
        auto& book = name == "source" ? (cash ? cashIn : gemsIn) : (cash ? cashOut : gemsOut);
        book[placement] += amount;
    } else if (name == "ad_complete" && p.value("end_type", std::string()) == "done") {
        ads[placement] += 1;
    }
}

void BotLedger::Merge(const BotLedger& other) {
    auto add = [](std::map<std::string, int64_t>& to, const std::map<std::string, int64_t>& from) {
        // A placement new to the target starts at 0, so no key is lost.
        for (const auto& [k, v] : from) to[k] += v;
    };
    add(cashIn, other.cashIn);
    add(gemsIn, other.gemsIn);
    add(cashOut, other.cashOut);
    add(gemsOut, other.gemsOut);
    add(ads, other.ads);
}

int64_t BotLedger::Sum(const std::map<std::string, int64_t>& byPlacement) {
    int64_t total = 0;
    for (const auto& [k, v] : byPlacement) total += v;
    return total;
}

nlohmann::json BotLedger::ToJson() const {
    auto book = [](const std::map<std::string, int64_t>& m) {
        // Starting from an object makes an empty map print as {} rather than null.
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [k, v] : m) j[k] = v;
        return j;
    };
    return nlohmann::json{{"cash_in", book(cashIn)}, {"cash_out", book(cashOut)}, {"gems_in", book(gemsIn)},
                          {"gems_out", book(gemsOut)}, {"ads", book(ads)}};
}

}  // namespace vestara
