// JSON documents from untrusted text: size and depth limits, malformed text read as absent with a
// log line, never an exception. Record mapping helpers live in io/JsonRecord.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

struct JsonLimits {
    size_t maxBytes = 16u << 20;  // longest accepted text
    int maxDepth = 64;            // deepest nesting of arrays and objects ("[1]" is depth 1)
};

// Parses the whole text into out. A document over a limit, malformed (including empty text and
// invalid UTF-8) or with a number that overflows a double leaves out null, logs a warning naming
// sourceName and returns false. Nesting is checked by a flat scan before parsing, so hostile
// input cannot exhaust the stack.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string_view sourceName, JsonLimits limits = {});

// Compact text. Invalid UTF-8 inside strings is replaced by U+FFFD rather than thrown.
std::string DumpJson(const nlohmann::json& value);
std::string DumpJson(const nlohmann::ordered_json& value);

// A bare array document ("[...]", after optional white space and a UTF-8 byte-order mark) becomes
// {"<key>": [...]}; any other text is returned unchanged.
std::string WrapArray(std::string_view text, std::string_view key);

}  // namespace vestara
