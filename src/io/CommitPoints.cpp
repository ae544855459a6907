/*
 * Counts commits and can end the process right after a chosen one, as set by an environment
 * variable. Every commit calls the listener first; the counting, the trace and the kill follow
 * only when the variable holds a valid number.
 */
#include "io/CommitPoints.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace vestara {

namespace {

struct Seam {
    bool armed = false;
    int64_t killAfter = 0;  // 0: count and trace only
    int64_t count = 0;
};

// Read once, at the first commit of the run.
Seam& TheSeam() {
    static Seam seam = [] {
        Seam s;
        const char* text = std::getenv(CommitPoints::kEnvironmentVariable);
        if (!text || !*text) return s;
        char* end = nullptr;
        long long n = std::strtoll(text, &end, 10);
        // "5x" stops at the x and "-1" is negative, so both leave the seam unarmed; "0" arms it
        // for tracing alone.
        if (*end != '\0' || n < 0) {
            Log::Warn("commit", CommitPoints::kEnvironmentVariable, "='", text, "' is not a whole number >= 0; ignored");
            return s;
        }
        s.armed = true;
        s.killAfter = n;
        return s;
    }();
    return seam;
}

CommitPoints::Listener gListener = nullptr;

}  // namespace

void CommitPoints::SetListener(Listener listener) { gListener = listener; }

void CommitPoints::Committed(std::string_view store, std::string_view what) {
    if (gListener) gListener();
    Seam& seam = TheSeam();
    if (!seam.armed) return;
    ++seam.count;
    std::string line = "commit point " + std::to_string(seam.count) + ": " + std::string(store) + " " + std::string(what) + "\n";
    std::fputs(line.c_str(), stderr);
    if (seam.killAfter != 0 && seam.count == seam.killAfter) {
        // SIGKILL can't be caught and runs no exit handlers, so the trace is flushed beforehand.
        std::fflush(stderr);
        std::raise(SIGKILL);
    }
}

// Stays 0 while the seam is unarmed, however many commits happen.
int64_t CommitPoints::Count() { return TheSeam().count; }

}  // namespace vestara
