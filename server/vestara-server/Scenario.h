// A published-configuration scenario: the remote values the backend hands out, read from
// <scenarios>/<name>.json = {"description": "...", "parameters": {"<key>": <value>, ...}}.
// A value is text, or any other JSON, which is published as its compact JSON text. Times that
// must follow the server's start are written as placeholders and replaced when answering:
//   ${T0}, ${T0+90}, ${T0-1d}, ${T0+2d3h}, ${T0+23h5m}   T0 = the scenario epoch (Unix s)
//   ${D0}, ${D0+2d}                                      D0 = start of T0's UTC day
// The offset is plain seconds or groups of <int><unit> with units d, h, m, s. A placeholder that
// is a whole JSON string ("${T0+1d}" with its quotes) becomes a bare number.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestara::server {

struct ScenarioEvent {
    std::string id;         // event_id as decimal text
    int64_t startDate = 0;  // Unix seconds, after substitution
    int64_t endDate = 0;
};

class Scenario {
public:
    // Scenario names are file names: letters, digits, '-' and '_', at most 64 characters.
    static bool IsValidName(std::string_view name);
    // nullopt (logged) when the name is invalid or the file is missing or malformed.
    static std::optional<Scenario> Load(const std::filesystem::path& dir, std::string_view name);
    // From the file's text (for tests and tools).
    static std::optional<Scenario> Parse(std::string_view text, std::string name);
    static std::vector<std::string> List(const std::filesystem::path& dir);

    // Replaces every placeholder; nullopt when one is malformed (error says which).
    static std::optional<std::string> ExpandTimes(std::string_view text, int64_t epoch, std::string* error = nullptr);

    // Published values with times filled in; a value whose placeholder is malformed is left
    // out (logged), so the game keeps its built-in value for that key.
    std::map<std::string, std::string> Parameters(int64_t epoch) const;
    // The events of event_mode_ver3 ("current" and "next" lists), in that order.
    std::vector<ScenarioEvent> Events(int64_t epoch) const;

    const std::string& Name() const { return name_; }
    const std::string& Description() const { return description_; }

private:
    std::string name_;
    std::string description_;
    std::map<std::string, std::string> raw_;  // values before substitution
};

}  // namespace vestara::server
