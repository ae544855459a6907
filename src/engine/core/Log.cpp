/*
 * Filters each line by an atomic level, then writes it under one lock, either to the installed
 * sink or to stderr. Swapping the sink takes the same lock, so a sink is not replaced while
 * another thread is inside it. The level is read before locking, so a dropped line costs only an
 * atomic load.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace vestara {

namespace {
std::atomic<LogLevel> gLevel{LogLevel::Info};  // read by the game and the front end as they start side by side
Log::Sink gSink;
std::recursive_mutex gWriting;  // lines come whole from any thread (the front end decodes on a helper)

const char* Name(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
        // Off lands here, which is how ParseLevel comes to accept "off".
        default: return "off";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    if (level < gLevel.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::recursive_mutex> lock(gWriting);
    if (gSink) {
        // The sink runs with the lock held; the recursive mutex lets a sink log again on the same
        // thread without deadlocking.
        gSink(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", Name(level), int(tag.size()), tag.data(), int(message.size()),
                 message.data());
}

void Log::SetLevel(LogLevel level) { gLevel.store(level, std::memory_order_relaxed); }
LogLevel Log::Level() { return gLevel.load(std::memory_order_relaxed); }

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> lock(gWriting);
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
