// Small helpers for the io tests: a temporary folder removed afterwards, and a log catcher.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace vestara::testing {


inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects log lines at Warn and above while alive.
class LogCatcher {
public:
    struct Line {
        LogLevel level;
        std::string tag, message;
    };
    LogCatcher() {
        previous_ = Log::SetSink([this](LogLevel level, std::string_view tag, std::string_view message) {
            if (level >= LogLevel::Warn) lines_.push_back({level, std::string(tag), std::string(message)});
        });
    }
    ~LogCatcher() { Log::SetSink(std::move(previous_)); }
    const std::vector<Line>& Lines() const { return lines_; }
    bool Has(LogLevel level, const std::string& fragment) const {
        for (const auto& line : lines_) {
            if (line.level == level && line.message.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace vestara::testing
