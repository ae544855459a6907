// The vestara-server command line: serving options, the leaderboard generator command and the
// static-site writer. Parsing and the one-shot commands live here so tests can run them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "vestara-server/Backend.h"

namespace vestara::server {

struct ServerCommand {
    enum class Mode { Serve, GenerateLeaderboard, WriteStatic, Help };
    Mode mode = Mode::Serve;
    BackendOptions backend;
    bool scenariosGiven = false;
    std::filesystem::path namesFile;  // empty: looked up next to the tree and the content sources
    std::filesystem::path portFile;
    std::filesystem::path staticOut;
    std::string logLevel = "info";
    int days = 7;
    int maxScoreInDay = 500;
    std::optional<uint64_t> seed;

    // nullopt with error set when the arguments are wrong.
    static std::optional<ServerCommand> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();

    // Fills the scenario folder and the rival names from the defaults. False (logged) only when a
    // names file was given and cannot be read.
    bool ResolveInputs();
    // Where rival names are looked for when --names is not given, in order.
    std::vector<std::filesystem::path> NameCandidates() const;

    // The one-shot commands; return the process exit code.
    int RunGenerateLeaderboard(std::ostream& out) const;
    int RunWriteStatic(std::ostream& out) const;
};

}  // namespace vestara::server
