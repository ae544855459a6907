// An economy study read back from its folder: every player's bot lines (players/<id>/lines.jsonl)
// turned into one row per player and day, the matches (level before, result) and the money by
// source and sink; written as days.csv (per player and day), flows.csv (per player, day and
// placement) and summary.csv (per day over all players: level percentiles, win rate, balances,
// income, spend and ads), and handed to the report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vestara {

struct SimDay {
    std::string player;
    int day = 0;
    int64_t level = 0, wins = 0, losses = 0, cash = 0, gems = 0, itemsOwned = 0;
    int64_t eventsJoined = 0;  // events the player took part in that day
    int64_t eventMatches = 0;  // event matches played that day
    std::vector<int64_t> eventRanks;  // the places of the events whose results came that day
    // "cash_in", "cash_out", "gems_in", "gems_out", "ads" -> placement -> amount or count.
    std::map<std::string, std::map<std::string, int64_t>> flows;
    int64_t Total(const std::string& kind) const;
};

struct SimMatch {
    std::string player;
    int day = 0;
    int64_t levelBefore = 0;
    bool won = false;
};

// Percentiles over the players of one day.
struct SimDaySummary {
    int day = 0;
    int players = 0;
    double levelP10 = 0, levelMedian = 0, levelP90 = 0;
    double winRate = 0;  // wins / matches that day
    double cashP10 = 0, cashMedian = 0, cashP90 = 0;
    double gemsMedian = 0;
    double cashIn = 0, cashOut = 0, gemsIn = 0, gemsOut = 0, ads = 0;  // means per player
};

class SimStudy {
public:
    // Reads every players/*/lines.jsonl under dir; unreadable lines are skipped (and counted).
    static SimStudy Load(const std::filesystem::path& dir);

    std::vector<SimDay> days;
    std::vector<SimMatch> matches;
    std::vector<std::string> players;      // ids, sorted
    std::vector<std::string> stuckPlayers; // their summary's status was not 0 (or none)
    std::vector<std::string> updateRequiredPlayers;  // stopped by a required update (status 4), not stuck
    int badLines = 0;

    std::vector<SimDaySummary> Summaries() const;
    // Wins / matches by the level a match was played at.
    std::map<int64_t, std::pair<int64_t, int64_t>> WinsByLevel() const;  // level -> (wins, matches)
    // Totals over every player and day: kind -> placement -> amount.
    std::map<std::string, std::map<std::string, int64_t>> FlowTotals() const;
    // Per day, summed over players: placement -> ads watched.
    std::map<int, std::map<std::string, int64_t>> AdsByDay() const;

    // days.csv, flows.csv and summary.csv into dir; false with the reason when one cannot be written.
    bool WriteCsv(const std::filesystem::path& dir, std::string& error) const;

    // The value at fraction q (0..1) of sorted values, by linear interpolation; 0 when empty.
    static double Percentile(std::vector<double> values, double q);
};

}  // namespace vestara
