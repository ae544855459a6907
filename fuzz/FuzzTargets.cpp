/*
 * Ties each fuzz target's name to its function and holds the helpers that targets share. A name is
 * looked up in the table; a target that finds its property broken ends the process here.
 */
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace vestara::fuzz {

// Defined in targets/, one file each.
void JsonRecords(std::string_view input);
void RemoteConfig(std::string_view input);
void ServerTime(std::string_view input);
void Leaderboard(std::string_view input);
void Prefab(std::string_view input);
void DriverCommands(std::string_view input);
void PrefsArrays(std::string_view input);
void ContentValidator(std::string_view input);

const std::vector<Target>& Targets() {
    // Built on the first call and kept, so pointers from FindTarget stay valid.
    static const std::vector<Target> targets = {
        {"json_records", JsonRecords},   {"remote_config", RemoteConfig},       {"server_time", ServerTime},
        {"leaderboard", Leaderboard},    {"prefab", Prefab},                    {"driver", DriverCommands},
        {"prefs_arrays", PrefsArrays},   {"content_validator", ContentValidator},
    };
    return targets;
}

const Target* FindTarget(std::string_view name) {
    for (const Target& t : Targets())
        if (name == t.name) return &t;
    // An unknown name gives null, so test the result before calling run.
    return nullptr;
}

void Broken(std::string_view target, std::string_view what) {
    std::string line = "fuzz target " + std::string(target) + ": " + std::string(what) + "\n";
    std::fputs(line.c_str(), stderr);
    // abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

void Quiet() { Log::SetLevel(LogLevel::Off); }

}  // namespace vestara::fuzz
