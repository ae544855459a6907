// The game's command line: what a run is asked to be (window or headless, driven or not), where its
// data and content live, and the clock, seed and frame rate it starts with. Parsing is strict and
// locale-free; a bad option is one line of error and exit status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace vestara {

struct Options {
    bool headless = false;
    bool offscreen = false;
    bool drive = false;
    bool analyticsDump = false;  // print the local analytics log as JSON lines and exit
    // The bot (--autoplay): plays --matches N or --days D by the policy, lines to --out.
    bool autoplay = false;
    std::optional<int> autoplayMatches, autoplayDays;
    int autoplayPerDay = 5;
    std::string policy = "greedy";
    std::string out;  // empty: standard output
    // A designer's look: the player's model on the task wearing the items, saved as a picture.
    std::optional<int32_t> lookTask;
    std::vector<int32_t> lookItems;
    std::string screenshot;  // where --look saves its picture
    // Kept for the front end.
    std::optional<int> windowWidth, windowHeight;
    std::optional<int> safeAreaTop, safeAreaBottom;

    std::string dataDir;  // empty: the default data folder
    std::string content;  // empty: "content" next to the binary
    std::string server;   // empty: the endpoints of settings.json

    std::optional<uint64_t> seed;      // default: from the clock
    std::optional<int64_t> time;       // device UTC at launch; default: now
    std::optional<int32_t> tzOffset;   // local minus UTC; default: the system's
    int fps = 60;                      // headless frame rate
    LogLevel logLevel = LogLevel::Info;
};

class CommandLine {
public:
    enum class Action { Run, Help, Version, Error };
    struct Result {
        Action action = Action::Run;
        Options options;
        std::string message;  // help or version text (stdout), or the one-line error (stderr)
        int ExitCode() const { return action == Action::Error ? 2 : 0; }
    };

    // args excludes the program name.
    static Result Parse(const std::vector<std::string>& args);
    static Result Parse(int argc, char** argv);
    static std::string Usage();
    static std::string VersionText();
};

}  // namespace vestara
