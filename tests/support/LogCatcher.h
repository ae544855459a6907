// Collects the log lines at Warn and above while alive, so a test can check that a fault was
// reported (and how often).
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace vestara::testing {

class LogCatcher {
public:
    struct Line {
        LogLevel level;
        std::string tag, message;
    };

    LogCatcher() {
        previous_ = Log::SetSink([this](LogLevel level, std::string_view tag, std::string_view message) {
            if (level < LogLevel::Warn) return;
            std::lock_guard lock(mutex_);
            lines_.push_back({level, std::string(tag), std::string(message)});
        });
    }
    ~LogCatcher() { Log::SetSink(std::move(previous_)); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Lines of the level whose message holds the fragment.
    size_t Count(LogLevel level, const std::string& fragment = {}) const {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (auto& l : lines_)
            if (l.level == level && l.message.find(fragment) != std::string::npos) ++n;
        return n;
    }
    bool Has(LogLevel level, const std::string& fragment) const { return Count(level, fragment) > 0; }
    // Any line (Warn or above) whose message holds the fragment.
    bool Has(const std::string& fragment) const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l.message.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::lock_guard lock(mutex_);
        std::string out;
        for (auto& l : lines_) out += l.message + "\n";
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace vestara::testing
