/*
 * Loads named parameter sets whose texts may hold time placeholders, and resolves those against a
 * start time given by the caller. Load checks the name and reads the file, and Parse stores the
 * parameter texts unexpanded. Parameters and Events call ExpandTimes on each request, so one
 * loaded scenario can be evaluated for different epochs without being read again.
 */
#include "vestara-server/Scenario.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "io/Files.h"
#include "io/Json.h"

namespace vestara::server {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "scenario";
constexpr int64_t kMaxOffset = int64_t{100} * 366 * 86400;  // a century either way

// "+2d3h", "-90", "" -> seconds; nullopt when malformed.
std::optional<int64_t> ParseOffset(std::string_view s) {
    // After the sign comes either a plain number of seconds or a run of number-unit pairs, which
    // may repeat and stand in any order. "+2d3h" is 2 * 86400 + 3 * 3600 = 183600. The sign covers
    // the whole sum, so "-1d2h" is -93600.
    if (s.empty()) return 0;
    int sign = 1;
    if (s[0] == '+') {
        s.remove_prefix(1);
    } else if (s[0] == '-') {
        sign = -1;
        s.remove_prefix(1);
    } else {
        return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    bool allDigits = std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (allDigits) {
        // kMaxOffset has ten digits, so the limit of 12 excludes no usable value, though it also
        // refuses longer runs of leading zeros.
        auto plain = s.size() <= 12 ? text::ParseInt64(s) : std::nullopt;
        if (!plain) return std::nullopt;
        if (*plain < 0 || *plain > kMaxOffset) return std::nullopt;
        return sign * *plain;
    }
    int64_t total = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t digits = i;
        while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
        // Refuses a unit without a number ("+d"), a trailing number without a unit ("+2d3") and
        // numbers of more than nine digits. Nine digits times 86400 stay below 10^14, and the
        // total is checked after each addition, so the sum cannot overflow.
        if (digits == i || digits == s.size() || digits - i > 9) return std::nullopt;
        auto n = text::ParseInt64(s.substr(i, digits - i));
        if (!n) return std::nullopt;
        int64_t unit = 0;
        switch (s[digits]) {
            case 'd': unit = 86400; break;
            case 'h': unit = 3600; break;
            case 'm': unit = 60; break;
            case 's': unit = 1; break;
            default: return std::nullopt;
        }
        total += *n * unit;
        if (total > kMaxOffset) return std::nullopt;
        i = digits + 1;
    }
    return sign * total;
}

std::optional<int64_t> EvalPlaceholder(std::string_view expr, int64_t epoch) {
    int64_t base = 0;
    if (expr.starts_with("T0")) {
        base = epoch;
    } else if (expr.starts_with("D0")) {
        // Start of the UTC day that holds the epoch. The second remainder keeps the result right
        // for negative epochs: 100000 gives 86400, and -100 gives -86400 rather than 0.
        base = epoch - ((epoch % 86400) + 86400) % 86400;
    } else {
        return std::nullopt;
    }
    // Whatever follows the two-letter base must be empty or start with a sign, so "T0" alone is
    // the epoch itself and "T05" is refused.
    auto offset = ParseOffset(expr.substr(2));
    if (!offset) return std::nullopt;
    return base + *offset;
}

std::optional<int64_t> AsInt64(const nlohmann::json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range is tested before the cast because converting an out-of-range double is
        // undefined. NaN fails both comparisons and gives nullopt; a fraction is cut toward zero,
        // so 12.7 becomes 12.
        if (d > -9e18 && d < 9e18) return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (v.is_string()) return text::ParseInt64(v.get<std::string>());
    return std::nullopt;
}
}  // namespace

bool Scenario::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    // Load joins the name to a directory, and List filters by the same rule. Without dots or
    // slashes the name cannot lead out of that directory.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::optional<Scenario> Scenario::Load(const fs::path& dir, std::string_view name) {
    if (!IsValidName(name)) {
        Log::Warn(kTag, "refusing the scenario name \"", text::Utf8Prefix(name, 64), "\"");
        return std::nullopt;
    }
    fs::path file = dir / (std::string(name) + ".json");
    auto text = Files::ReadWholeFile(file);
    if (!text) {
        Log::Warn(kTag, "no scenario ", file.string());
        return std::nullopt;
    }
    return Parse(*text, std::string(name));
}

std::optional<Scenario> Scenario::Parse(std::string_view text, std::string name) {
    nlohmann::json doc;
    if (!ParseJson(text, doc, "scenario " + name)) return std::nullopt;
    if (!doc.is_object()) {
        Log::Warn(kTag, "scenario ", name, ": expected an object");
        return std::nullopt;
    }
    Scenario s;
    s.name_ = std::move(name);
    if (auto it = doc.find("description"); it != doc.end() && it->is_string()) s.description_ = it->get<std::string>();
    auto params = doc.find("parameters");
    // A missing or null "parameters" is a valid, empty scenario; a value of another type refuses
    // the whole file.
    if (params == doc.end() || params->is_null()) return s;  // publishes nothing
    if (!params->is_object()) {
        Log::Warn(kTag, "scenario ", s.name_, ": \"parameters\" must be an object");
        return std::nullopt;
    }
    for (const auto& [key, value] : params->items()) {
        // Text is stored without its JSON quotes, other values as their JSON text. Placeholders
        // nested in an object therefore still stand inside quotes, which ExpandTimes relies on to
        // turn them into numbers.
        s.raw_[key] = value.is_string() ? value.get<std::string>() : DumpJson(value);
    }
    return s;
}

std::vector<std::string> Scenario::List(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw: a missing directory gives an empty list, and an error
    // midway ends the loop with the names found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        std::string stem = it->path().stem().string();
        if (IsValidName(stem)) names.push_back(stem);
    }
    // Directory order is unspecified, so sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Works on plain text without parsing JSON. One bad placeholder fails the whole text, and error,
// if given, is then set.
std::optional<std::string> Scenario::ExpandTimes(std::string_view text, int64_t epoch, std::string* error) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find("${", i);
        if (open == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        size_t close = text.find('}', open + 2);
        if (close == std::string_view::npos) {
            if (error) *error = "unclosed placeholder";
            return std::nullopt;
        }
        std::string_view expr = text.substr(open + 2, close - open - 2);
        auto value = EvalPlaceholder(expr, epoch);
        if (!value) {
            if (error) *error = "malformed placeholder ${" + std::string(text::Utf8Prefix(expr, 40)) + "}";
            return std::nullopt;
        }
        // With epoch 1000, {"a":"${T0+1h}"} becomes {"a":4600}, while "at ${T0}" keeps its quotes
        // and becomes "at 1000". Requiring open > i means the quote before the placeholder has not
        // been consumed yet; otherwise from could fall below i and the length from - i would wrap.
        size_t from = open, to = close + 1;
        // "${...}" as a whole JSON string: drop the quotes so the value is a number.
        if (open > i && text[open - 1] == '"' && to < text.size() && text[to] == '"') {
            --from;
            ++to;
        }
        out.append(text.substr(i, from - i));
        out += std::to_string(*value);
        // Continues behind the replaced part, so inserted text is not scanned again.
        i = to;
    }
    return out;
}

std::map<std::string, std::string> Scenario::Parameters(int64_t epoch) const {
    std::map<std::string, std::string> out;
    for (const auto& [key, raw] : raw_) {
        std::string error;
        // A bad placeholder drops its own key, and the other parameters are still returned.
        if (auto expanded = ExpandTimes(raw, epoch, &error)) {
            out[key] = std::move(*expanded);
        } else {
            Log::Warn(kTag, "scenario ", name_, ", value ", key, ": ", error, "; not published");
        }
    }
    return out;
}

std::vector<ScenarioEvent> Scenario::Events(int64_t epoch) const {
    std::vector<ScenarioEvent> events;
    auto raw = raw_.find("event_mode_ver3");
    if (raw == raw_.end()) return events;
    // Expansion comes before parsing so that quoted placeholders reach AsInt64 as numbers.
    auto expanded = ExpandTimes(raw->second, epoch);
    if (!expanded) return events;  // Parameters() reports it
    nlohmann::json doc;
    if (!ParseJson(*expanded, doc, "scenario " + name_ + " event_mode_ver3")) return events;
    // Points into doc, which must stay alive and unchanged until the loop below is done.
    std::vector<const nlohmann::json*> lists;
    if (doc.is_array()) {
        lists.push_back(&doc);
    } else if (doc.is_object()) {
        // Fixes the order of the result: events under "current" come before those under "next".
        // Either list may be absent, and an id found in both appears twice.
        for (const char* key : {"current", "next"}) {
            if (auto it = doc.find(key); it != doc.end() && it->is_array()) lists.push_back(&*it);
        }
    }
    for (const auto* list : lists) {
        for (const auto& e : *list) {
            if (!e.is_object()) continue;
            auto id = e.find("event_id");
            std::optional<int64_t> idValue = id != e.end() ? AsInt64(*id) : std::nullopt;
            if (!idValue) {
                Log::Warn(kTag, "scenario ", name_, ": an event without a numeric event_id is skipped");
                continue;
            }
            ScenarioEvent ev;
            // Going through an integer gives one spelling, so 12 and "12" both become "12".
            ev.id = std::to_string(*idValue);
            // A missing or unreadable date becomes 0 and the event is still listed; only an
            // unusable event_id drops an object.
            if (auto it = e.find("start_date"); it != e.end()) ev.startDate = AsInt64(*it).value_or(0);
            if (auto it = e.find("end_date"); it != e.end()) ev.endDate = AsInt64(*it).value_or(0);
            events.push_back(std::move(ev));
        }
    }
    return events;
}

}  // namespace vestara::server
