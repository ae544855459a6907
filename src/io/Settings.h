// Build settings read from the pack's settings.json: a flat JSON object of strings and numbers
// (server endpoints, app keys, tokens, store links, application identifier, version). Values are
// kept as text. Keys and tokens are never shown in logs; Describe() masks them.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vestara {

class Settings {
public:
    static constexpr size_t kMaxTextBytes = 1u << 20;

    // Malformed text, or anything but a flat object, reads as empty settings with a log line.
    // Numbers and booleans are kept as their JSON text; nested values and nulls are skipped.
    static Settings FromJsonText(std::string_view text);

    std::string Get(std::string_view key, std::string_view def = "") const;
    bool Has(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    size_t Size() const { return values_.size(); }

    // Points every endpoint at one development backend at baseUrl (http or https).
    void ApplyServerOverride(const std::string& baseUrl);

    // "key=value" lines, sorted; values of keys whose name holds "key", "token" or "secret" are
    // shown as "<set>".
    std::string Describe() const;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace vestara
