// What both HTTP transports (libcurl on the desktop, the browser's fetch on the web) decide the
// same way about the URLs they are given: which may be requested, how they appear in the log,
// and which endpoints are failing now, so that a game without its server says so once per
// endpoint rather than at every retry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace vestara {

class HttpEndpoints {
public:
    // http:// or https:// (any case) followed by something.
    static bool IsHttpUrl(std::string_view url);
    // The URL before its query (which may carry keys), cut to 160 characters.
    static std::string LoggableUrl(std::string_view url);
    static bool HasLineBreak(std::string_view s);

    // A warning for an endpoint's first failure since it last answered, a debug line after.
    LogLevel FailureLevel(std::string_view endpoint);
    // A 2xx from url: every failing endpoint it lies under answers again (logged once).
    void Answered(const std::string& url);
    size_t Failing() const { return failing_.size(); }

private:
    std::vector<std::string> failing_;
};

}  // namespace vestara
