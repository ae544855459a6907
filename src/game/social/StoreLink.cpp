/*
 * Builds the store page address for a package by filling a setting's template, with the package
 * name percent-encoded byte by byte so that it stays a single value.
 */
#include "game/social/StoreLink.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace vestara {

std::string StoreLink::UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Read as unsigned, so a byte of 0x80 or more gives a shift result of 8 to 15 below and not a
    // negative index.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: '&' is 0x26 and becomes "%26".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string StoreLink::AppPage(const std::string& storeUrlTemplate, const std::string& packageName) {
    const std::string lower = text::ToLower(storeUrlTemplate.substr(0, 8));
    const size_t at = storeUrlTemplate.find(kIdKey);
    if (at == std::string::npos || !(text::StartsWith(lower, "http://") || text::StartsWith(lower, "https://"))) {
        Log::Warn("StoreLink", "the store page setting is not an http(s) address with {id}; no store page");
        return {};
    }
    std::string url = storeUrlTemplate;
    url.replace(at, std::string_view(kIdKey).size(), UrlEncode(packageName));
    return url;
}

}  // namespace vestara
