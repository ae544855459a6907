// The commit points of the saved data: every committed write of the preference store and of the
// event logs reports here. It is a test seam for crash tests and does nothing unless the
// environment variable VESTARA_KILL_AFTER_COMMIT is set when the process starts:
//   VESTARA_KILL_AFTER_COMMIT=0  each commit writes "commit point N: WHAT" to stderr;
//   VESTARA_KILL_AFTER_COMMIT=N  the same, and right after the Nth commit the process kills
//                                itself with SIGKILL (as a crash or the system would).
// Counted over the whole run, from 1, in the order the commits land on disk.
#pragma once

#include <cstdint>
#include <string_view>

namespace vestara {

class CommitPoints {
public:
    static constexpr const char* kEnvironmentVariable = "VESTARA_KILL_AFTER_COMMIT";

    // Called right after a commit reached the file; what: a short label (the store and the key).
    static void Committed(std::string_view store, std::string_view what);
    // Commits counted so far (0 while the seam is off).
    static int64_t Count();

    // Told of every commit, with or without the seam (the browser build saves its data folder
    // to the browser's storage then). None by default.
    using Listener = void (*)();
    static void SetListener(Listener listener);
};

}  // namespace vestara
