/*
 * Parses, writes and wraps JSON text without letting the library's parse or dump exceptions out.
 * ParseJson applies its checks from cheapest to dearest: byte length, then the flat nesting scan,
 * then the real parse. Both DumpJson overloads share one template, which WrapArray also uses to
 * quote its key.
 */
#include "io/Json.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace vestara {

namespace {

constexpr const char* kTag = "json";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// True when brackets outside strings nest deeper than maxDepth. Unbalanced or unterminated text
// is left for the parser to reject.
bool TooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and brackets
            // after it are still taken as text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With maxDepth 1, "[[1]]" is refused at its second bracket, while "[1],[2]"
                // passes here because the depth falls back to 0 in between.
                if (++depth > maxDepth) return true;
                break;
            case ']':
            case '}': --depth; break;
            default: break;
        }
    }
    return false;
}

template <class J>
std::string Dump(const J& value) {
    try {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& e) {
        Log::Error(kTag, "could not write JSON: ", e.what());
        // The fallback is itself valid JSON, so a caller can still embed or store the result.
        return "null";
    }
}

}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string_view sourceName, JsonLimits limits) {
    // Cleared first, so the early returns below also leave out null instead of a previous
    // document.
    out = nullptr;
    if (text.size() > limits.maxBytes) {
        Log::Warn(kTag, sourceName, ": document of ", text.size(), " bytes is over the limit of ", limits.maxBytes,
                  "; read as absent");
        return false;
    }
    if (TooDeep(text, limits.maxDepth)) {
        Log::Warn(kTag, sourceName, ": document nests deeper than ", limits.maxDepth, " levels; read as absent");
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        out = nullptr;
        Log::Warn(kTag, sourceName, ": malformed JSON (", e.what(), "); read as absent");
    } catch (...) {
        out = nullptr;
        Log::Warn(kTag, sourceName, ": malformed JSON; read as absent");
    }
    return false;
}

std::string DumpJson(const nlohmann::json& value) { return Dump(value); }
std::string DumpJson(const nlohmann::ordered_json& value) { return Dump(value); }

std::string WrapArray(std::string_view text, std::string_view key) {
    std::string_view body = text;
    if (body.starts_with(kBom)) body.remove_prefix(kBom.size());
    size_t first = 0;
    while (first < body.size() && IsJsonSpace(body[first])) ++first;
    // The original text goes back here, byte-order mark included. Just the first bracket is
    // examined; a missing closing one is left to the parser.
    if (first == body.size() || body[first] != '[') return std::string(text);
    std::string out = "{";
    // Dumping the key as a JSON string adds the quotes and escapes, so with key "items" the text
    // "[1]" becomes {"items":[1]}. The wrapper adds one level to the depth that ParseJson counts.
    out += Dump(nlohmann::json(std::string(key)));
    out += ':';
    out += body;
    out += '}';
    return out;
}

}  // namespace vestara
