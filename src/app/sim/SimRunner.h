// Runs an economy study: K bot players (vestara --headless --autoplay), each with its own seed and
// data folder, J at a time, over D days with one published configuration, and aggregates their
// lines (SimStudy, SimReport). The configuration is a backend scenario or a file of remote values;
// the backend fills its times in once and every player starts with the same values active, so a
// player's lines depend only on its seed. --shard I/N runs the players whose index is I modulo N,
// for studies spread over machines; Merge puts the shards' folders together.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace vestara {

struct SimPlan {
    int players = 10;
    int days = 7;
    int perDay = 5;
    std::string policy = "greedy";
    std::string config = "full";  // a scenario name, or a file of remote values
    int jobs = 2;
    int shard = 0, shards = 1;
    uint64_t seed = 1;                 // player i plays with seed + i
    int64_t startTime = 1767225600;    // every player's device clock at launch (2026-01-01)
    std::filesystem::path out;
    // The players play against a running backend (started for the study with the configuration's
    // scenario): its events are live and their results come, but its clock is the real one, so
    // the lines depend on when the study runs (without it they depend only on the seeds).
    bool live = false;
    // The programs: the game, the backend and its tree (found beside vestara-sim by default).
    std::filesystem::path game, server, serverRoot;
};

class SimRunner {
public:
    // The whole study into plan.out (players/, config.json, run.json, the tables and the report).
    // The exit status: 0 when every player finished, 3 when some got stuck, 1 on a failure.
    static int Run(const SimPlan& plan, std::ostream& log);
    // The players of several shard folders in one folder, aggregated again; exit status.
    static int Merge(const std::filesystem::path& out, const std::vector<std::filesystem::path>& shards, std::ostream& log);
    // The tables and report.html of a study folder (again); false with the reason.
    static bool Aggregate(const std::filesystem::path& dir, std::string& error);
    // The comparison page of two study folders, written to file.
    static bool Compare(const std::filesystem::path& a, const std::filesystem::path& b, const std::filesystem::path& file,
                        std::string& error);
    // The published values of the plan's configuration ({"parameters":{...}}, times filled in).
    static bool PublishedConfig(const SimPlan& plan, std::string& text, std::string& error);
};

}  // namespace vestara
