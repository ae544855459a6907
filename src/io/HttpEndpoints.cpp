/*
 * Screens URLs for the HTTP transports and remembers which endpoints are failing. FailureLevel
 * records an endpoint by the part before its query, and Answered removes it again, so the level
 * returned depends on the calls made in between. The URL checks and LoggableUrl use no such state.
 */
#include "io/HttpEndpoints.h"

#include <algorithm>

namespace vestara {

namespace {

constexpr std::string_view kTag = "http";

// Lower-cases s but not prefix, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool HttpEndpoints::IsHttpUrl(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        // A bare scheme with nothing after it is refused, because the URL must be longer than the
        // prefix.
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    }
    return false;
}

std::string HttpEndpoints::LoggableUrl(std::string_view url) {
    std::string_view shown = url.substr(0, url.find('?'));
    if (shown.size() > 160) return std::string(shown.substr(0, 160)) + "...";
    return std::string(shown);
}

bool HttpEndpoints::HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

LogLevel HttpEndpoints::FailureLevel(std::string_view endpoint) {
    const std::string key(endpoint.substr(0, endpoint.find('?')));
    if (std::find(failing_.begin(), failing_.end(), key) != failing_.end()) return LogLevel::Debug;
    failing_.push_back(key);
    return LogLevel::Warn;
}

void HttpEndpoints::Answered(const std::string& url) {
    if (failing_.empty()) return;
    const std::string_view shown = std::string_view(url).substr(0, url.find('?'));
    std::erase_if(failing_, [&](const std::string& endpoint) {
        // Matching is by leading text, so an answer from ".../api/list" clears a recorded
        // ".../api".
        if (shown.substr(0, endpoint.size()) != endpoint) return false;
        Log::Info(kTag, LoggableUrl(endpoint), " answers again");
        return true;
    });
}

}  // namespace vestara
