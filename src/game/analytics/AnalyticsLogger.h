// Loading-time and tutorial-funnel events, sent straight to the analytics service (no user-id
// step). One stopwatch per loading placement ("app_open", "home", "gameplay") on the steady clock.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vestara {

class AnalyticsLogger {
public:
    struct Stopwatch {
        double startedAt = 0;  // steady seconds
        double elapsed = 0;    // seconds, while stopped
        bool running = false;
    };
    // Placement -> stopwatch.
    static inline std::map<std::string, Stopwatch> loadTimers;

    // Restarts the placement's stopwatch from zero and logs "loading_start".
    static void LogLoadingStart(const std::string& placement);
    // Stops the placement's stopwatch and logs "loading_finish" with its milliseconds (0 when the
    // placement was never started).
    static void LogLoadingFinish(const std::string& placement, bool success);
    static void LogTutorialAction(const std::string& actionCate, const std::string& actionName, int64_t actionIndex);
};

}  // namespace vestara
