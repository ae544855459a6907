/*
 * Turns a JSON text into a flat map of text settings, lets them be read, replaced or pointed at
 * another server, and prints them with sensitive values masked. FromJsonText tests size, nesting,
 * syntax and shape in that order, and the first test that fails returns the still empty object.
 * Loading makes a new object, so a server override has to come after it, and a later Set of the
 * same key wins over the override.
 */
#include "io/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/Log.h"

namespace vestara {

namespace {

constexpr std::string_view kTag = "settings";
constexpr int kMaxDepth = 16;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsSecretKey(std::string_view key) {
    // The words match anywhere in the name and in either case, so "AppKey" is masked and so is
    // "monkey".
    std::string lower = Lower(key);
    for (std::string_view word : {"key", "token", "secret"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

// Deepest nesting of objects and arrays outside strings; bounds the parser's work on hostile text.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside a string do not count, and a backslash takes the next character with it,
        // so an escaped quote does not end the string. {"a":[1,"]"]} gives 2.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Settings Settings::FromJsonText(std::string_view text) {
    Settings settings;
    if (text.size() > kMaxTextBytes) {
        Log::Error(kTag, "settings text of ", text.size(), " bytes is over the limit of ", kMaxTextBytes,
                   "; using empty settings");
        return settings;
    }
    // Has to run before the parse it bounds: 16 levels pass, 17 are refused.
    if (NestingDepth(text) > kMaxDepth) {
        Log::Error(kTag, "settings text is nested too deeply; using empty settings");
        return settings;
    }
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value
    // instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        Log::Error(kTag, "settings text is not valid JSON; using empty settings");
        return settings;
    }
    if (!doc.is_object()) {
        Log::Error(kTag, "settings text is not a JSON object; using empty settings");
        return settings;
    }
    for (const auto& [key, value] : doc.items()) {
        // Strings are taken with get because dump would keep their quotes and escapes.
        if (value.is_string()) {
            settings.values_[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            settings.values_[key] = value.dump();
        } else {
            Log::Warn(kTag, "ignoring the setting '", key, "': only strings and numbers are allowed");
        }
    }
    return settings;
}

std::string Settings::Get(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(def) : it->second;
}

bool Settings::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::Set(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        it->second = std::string(value);
    }
}

void Settings::ApplyServerOverride(const std::string& baseUrl) {
    std::string lower = Lower(baseUrl);
    // The prefixes are 7 and 8 characters long, so the size tests refuse a bare scheme with
    // nothing after it. The lowered copy serves this test only; the stored values keep the
    // caller's spelling.
    bool http = (lower.rfind("http://", 0) == 0 && lower.size() > 7) || (lower.rfind("https://", 0) == 0 && lower.size() > 8);
    if (!http) {
        Log::Error(kTag, "ignoring the server override \"", baseUrl, "\": it must be an http or https URL");
        return;
    }
    std::string base = baseUrl;
    // The paths below are appended directly: a base ending in "/dev" becomes "/dev/" and then
    // "/dev/cdn/". back() needs a non-empty string, which the test above has ensured.
    if (base.back() != '/') base += '/';
    Set("server_api_url", base);
    Set("server_resource_url", base + "cdn/");
    Set("time_api_url", base + "api/ip");
    Set("time_api_url_backup", base + "backup/api/ip");
    // The time endpoints the remote configuration defaults to.
    Set("remote_time_api_url", base + "api/ip");
    Set("remote_time_api_url_backup", base + "backup/api/ip");
    Set("remote_config_url", base + "config");
    Set("analytics_url", base + "collect");
    Log::Info(kTag, "every endpoint now points at ", base);
}

std::string Settings::Describe() const {
    std::string out;
    for (const auto& [key, value] : values_) {
        out += key;
        out += '=';
        // An empty secret prints as empty, which tells a missing value from one that is set.
        out += IsSecretKey(key) && !value.empty() ? "<set>" : value;
        out += '\n';
    }
    return out;
}

}  // namespace vestara
