#include "engine/core/Log.h"

#include <cstdio>

namespace vestara {

namespace {
LogLevel gLevel = LogLevel::Info;
Log::Sink gSink;

const char* Name(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
        default: return "off";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    if (level < gLevel) return;
    if (gSink) {
        gSink(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", Name(level), int(tag.size()), tag.data(), int(message.size()),
                 message.data());
}

void Log::SetLevel(LogLevel level) { gLevel = level; }
LogLevel Log::Level() { return gLevel; }

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(gSink);
    gSink = std::move(sink);
    return old;
}

bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warn, LogLevel::Error, LogLevel::Off}) {
        if (text == Name(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

}  // namespace vestara
