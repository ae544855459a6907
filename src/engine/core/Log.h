// Levelled developer log lines. Lines carry no behaviour; tests may install a sink to read them.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace vestara {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

    static void Write(LogLevel level, std::string_view tag, std::string_view message);
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    // Replaces the default sink (stderr); returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
    static bool ParseLevel(std::string_view text, LogLevel& out);

    template <class... Args>
    static void Debug(std::string_view tag, const Args&... args) { Emit(LogLevel::Debug, tag, args...); }
    template <class... Args>
    static void Info(std::string_view tag, const Args&... args) { Emit(LogLevel::Info, tag, args...); }
    template <class... Args>
    static void Warn(std::string_view tag, const Args&... args) { Emit(LogLevel::Warn, tag, args...); }
    template <class... Args>
    static void Error(std::string_view tag, const Args&... args) { Emit(LogLevel::Error, tag, args...); }
    // At a level chosen at run time (a failure worth a warning once, a debug line after).
    template <class... Args>
    static void At(LogLevel level, std::string_view tag, const Args&... args) { Emit(level, tag, args...); }

private:
    template <class... Args>
    static void Emit(LogLevel level, std::string_view tag, const Args&... args) {
        if (level < Level()) return;
        std::ostringstream out;
        (out << ... << args);
        Write(level, tag, out.str());
    }
};

}  // namespace vestara
