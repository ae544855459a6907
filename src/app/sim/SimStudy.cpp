/*
 * Turns the players' JSON lines into rows and the rows into tables. Load reads each player's
 * folder once and fills the lists of days, matches and players; the other methods only read those
 * lists, so they can be called in any order after it. Summaries, WinsByLevel, FlowTotals and
 * AdsByDay each group the rows in another way, with ordered maps that keep the output in a stable
 * order. WriteCsv writes the daily rows and flows as they are and takes its third table from
 * Summaries.
 */
#include "app/sim/SimStudy.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace vestara {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The ledger entries Load keeps; other names in a ledger are ignored. Summaries, AdsByDay and
// WriteCsv ask for these same strings, so a renamed kind would silently total 0 there.
const char* const kKinds[] = {"cash_in", "cash_out", "gems_in", "gems_out", "ads"};
constexpr int64_t kStatusUpdateRequired = 4;  // the bot's exit status when the game demands an update

// A lenient read: a missing key, a string, a bool or null gives 0, and a fraction is cut toward
// zero, so 2.9 gives 2. A 0 in a row can therefore also mean that the line did not have the value.
int64_t Int(const json& j, const char* key) {
    if (!j.contains(key)) return 0;
    const json& v = j[key];
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number()) return static_cast<int64_t>(v.get<double>());
    return 0;
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string Field(const std::string& text) {
    // Most text passes unchanged. Otherwise the field is put in quotes and each quote inside is
    // doubled: a"b becomes "a""b".
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Six significant digits, not six decimals: two thirds gives 0.666667. Infinity and NaN are
// written as 0 so that the column stays numeric.
std::string Num(double v) {
    std::ostringstream out;
    out.precision(6);
    out << (std::isfinite(v) ? v : 0.0);
    return out.str();
}

}  // namespace

// Sums a kind over its placements. A kind the day does not have gives 0.
int64_t SimDay::Total(const std::string& kind) const {
    auto it = flows.find(kind);
    int64_t total = 0;
    if (it != flows.end())
        for (const auto& [placement, amount] : it->second) total += amount;
    return total;
}

// Reads line by line and skips what it cannot parse, so a damaged file costs only its bad lines. A
// missing players folder gives an empty study, not an error.
SimStudy SimStudy::Load(const fs::path& dir) {
    SimStudy study;
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "players", ec))
        if (entry.is_directory()) folders.push_back(entry.path());
    // A directory is listed in no particular order; sorting makes the tables come out the same
    // each time.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const std::string player = folder.filename().string();
        // Listed before its lines are read, so a player without a lines file still counts. With no
        // summary line it ends up among the stuck.
        study.players.push_back(player);
        std::ifstream in(folder / "lines.jsonl");
        // The level after the player's latest match line, 0 before the first one.
        int64_t level = 0;
        bool finished = false, updateRequired = false;
        for (std::string line; std::getline(in, line);) {
            json j = json::parse(line, nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                ++study.badLines;
                continue;
            }
            const std::string kind = j.value("kind", std::string());
            if (kind == "match") {
                // A match line carries the level after the match, so the row gets the level
                // remembered from the line before, and only then is it updated. Match lines with
                // levels 1, 2, 2 give levels before of 0, 1, 2. This depends on the lines being in
                // playing order.
                study.matches.push_back({player, static_cast<int>(Int(j, "day")), level, j.value("result", std::string()) == "win"});
                level = Int(j, "level");
            } else if (kind == "day") {
                SimDay day;
                day.player = player;
                day.day = static_cast<int>(Int(j, "day"));
                day.level = Int(j, "level");
                day.wins = Int(j, "wins");
                day.losses = Int(j, "losses");
                day.cash = Int(j, "cash");
                day.gems = Int(j, "gems");
                day.itemsOwned = Int(j, "items_owned");
                day.eventsJoined = Int(j, "events_joined");
                day.eventMatches = Int(j, "event_matches");
                // A result without a rank is kept as 0, so the list has one entry for each result
                // object.
                if (j.contains("event_results") && j["event_results"].is_array())
                    for (const json& result : j["event_results"])
                        if (result.is_object()) day.eventRanks.push_back(Int(result, "rank"));
                if (j.contains("ledger") && j["ledger"].is_object())
                    for (const char* k : kKinds)
                        if (j["ledger"].contains(k) && j["ledger"][k].is_object())
                            for (const auto& [placement, amount] : j["ledger"][k].items())
                                if (amount.is_number()) day.flows[k][placement] = amount.get<int64_t>();
                study.days.push_back(std::move(day));
            } else if (kind == "summary") {
                // Decided by the last summary line, should there be several.
                finished = Int(j, "status") == 0;
                updateRequired = Int(j, "status") == kStatusUpdateRequired;
            }
        }
        // Any status other than 0 and the update status counts as stuck here, and so does a file
        // that ends without a summary. The list can thus be longer than the number of stuck
        // players Run logs, which goes by exit status 3.
        if (updateRequired)
            study.updateRequiredPlayers.push_back(player);
        else if (!finished)
            study.stuckPlayers.push_back(player);
    }
    return study;
}

// Interpolates between the two nearest sorted values. For 10, 20, 30, 40 and q 0.9 the position is
// 0.9 * 3 = 2.7, so the result is 30 + 10 * 0.7 = 37. The values are taken by copy because they
// get sorted; no values give 0.
double SimStudy::Percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const size_t low = static_cast<size_t>(std::floor(at));
    // Keeps the upper neighbour inside the list when the position is the last element, as with q 1
    // or a single value.
    const size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

std::vector<SimDaySummary> SimStudy::Summaries() const {
    // The pointers refer to rows in days, which this const method leaves alone. A day has an entry
    // only if some player has a row for it, in ascending order.
    std::map<int, std::vector<const SimDay*>> byDay;
    for (const SimDay& d : days) byDay[d.day].push_back(&d);
    std::vector<SimDaySummary> out;
    for (const auto& [day, rows] : byDay) {
        SimDaySummary s;
        s.day = day;
        s.players = static_cast<int>(rows.size());
        std::vector<double> levels, cash, gems;
        int64_t wins = 0, played = 0;
        for (const SimDay* d : rows) {
            levels.push_back(static_cast<double>(d->level));
            cash.push_back(static_cast<double>(d->cash));
            gems.push_back(static_cast<double>(d->gems));
            wins += d->wins;
            played += d->wins + d->losses;
            s.cashIn += static_cast<double>(d->Total("cash_in"));
            s.cashOut += static_cast<double>(d->Total("cash_out"));
            s.gemsIn += static_cast<double>(d->Total("gems_in"));
            s.gemsOut += static_cast<double>(d->Total("gems_out"));
            s.ads += static_cast<double>(d->Total("ads"));
        }
        // At least 1, since an entry is created together with its first row. The means cover the
        // players who have a row for that day, so those who stopped earlier no longer weigh in.
        const double n = static_cast<double>(rows.size());
        s.cashIn /= n;
        s.cashOut /= n;
        s.gemsIn /= n;
        s.gemsOut /= n;
        s.ads /= n;
        // Pooled over all matches of the day, not a mean of the players' rates: 9 wins of 10 and 1
        // of 2 give 10 / 12 = 0.83, not 0.7.
        s.winRate = played ? static_cast<double>(wins) / static_cast<double>(played) : 0;
        s.levelP10 = Percentile(levels, 0.1);
        s.levelMedian = Percentile(levels, 0.5);
        s.levelP90 = Percentile(levels, 0.9);
        s.cashP10 = Percentile(cash, 0.1);
        s.cashMedian = Percentile(cash, 0.5);
        s.cashP90 = Percentile(cash, 0.9);
        s.gemsMedian = Percentile(gems, 0.5);
        out.push_back(s);
    }
    return out;
}

std::map<int64_t, std::pair<int64_t, int64_t>> SimStudy::WinsByLevel() const {
    std::map<int64_t, std::pair<int64_t, int64_t>> out;
    for (const SimMatch& m : matches) {
        // A new level starts as 0 wins of 0 played. The names are bound by reference, so the
        // additions land in the map.
        auto& [wins, played] = out[m.levelBefore];
        wins += m.won ? 1 : 0;
        ++played;
    }
    return out;
}

// Sums over all players and days. A placement that appears in no row has no entry.
std::map<std::string, std::map<std::string, int64_t>> SimStudy::FlowTotals() const {
    std::map<std::string, std::map<std::string, int64_t>> out;
    for (const SimDay& d : days)
        for (const auto& [kind, byPlacement] : d.flows)
            for (const auto& [placement, amount] : byPlacement) out[kind][placement] += amount;
    return out;
}

std::map<int, std::map<std::string, int64_t>> SimStudy::AdsByDay() const {
    std::map<int, std::map<std::string, int64_t>> out;
    for (const SimDay& d : days) {
        auto it = d.flows.find("ads");
        // Creates the day's entry even when nobody watched an ad, so the day is not missing from
        // the result.
        out[d.day];
        if (it != d.flows.end())
            for (const auto& [placement, count] : it->second) out[d.day][placement] += count;
    }
    return out;
}

// Replaces the three tables in dir, which must exist. On false, error holds the reason and some of
// the files may already have been emptied or written in part.
bool SimStudy::WriteCsv(const fs::path& dir, std::string& error) const {
    auto open = [&](const char* name, std::ofstream& file) {
        file.open(dir / name, std::ios::binary | std::ios::trunc);
        if (!file) error = "cannot write " + (dir / name).string();
        return static_cast<bool>(file);
    };
    std::ofstream perDay, flows, summary;
    // Stops at the first file that cannot be opened, so error names that one.
    if (!open("days.csv", perDay) || !open("flows.csv", flows) || !open("summary.csv", summary)) return false;
    perDay << "player,day,level,wins,losses,win_rate,cash,gems,cash_in,cash_out,gems_in,gems_out,ads,items_owned,events_joined,event_matches,event_ranks\n";
    flows << "player,day,kind,placement,amount\n";
    for (const SimDay& d : days) {
        // A day without matches gets a win rate of 0 instead of a division by zero.
        const int64_t played = d.wins + d.losses;
        perDay << Field(d.player) << ',' << d.day << ',' << d.level << ',' << d.wins << ',' << d.losses << ','
               << Num(played ? static_cast<double>(d.wins) / static_cast<double>(played) : 0) << ',' << d.cash << ','
               << d.gems << ',' << d.Total("cash_in") << ',' << d.Total("cash_out") << ',' << d.Total("gems_in") << ','
               << d.Total("gems_out") << ',' << d.Total("ads") << ',' << d.itemsOwned << ',' << d.eventsJoined << ','
               << d.eventMatches << ',';
        // The places of the day's event results, one after another ("3;17").
        for (size_t i = 0; i < d.eventRanks.size(); ++i) perDay << (i ? ";" : "") << d.eventRanks[i];
        perDay << '\n';
        // One row per placement. The kind needs no quoting because Load stores only names from
        // kKinds, while placements come from the players' lines.
        for (const auto& [kind, byPlacement] : d.flows)
            for (const auto& [placement, amount] : byPlacement)
                flows << Field(d.player) << ',' << d.day << ',' << kind << ',' << Field(placement) << ',' << amount << '\n';
    }
    // The columns must stay in the order in which the loop below writes them.
    summary << "day,players,level_p10,level_median,level_p90,win_rate,cash_p10,cash_median,cash_p90,gems_median,"
               "cash_in_mean,cash_out_mean,gems_in_mean,gems_out_mean,ads_mean\n";
    for (const SimDaySummary& s : Summaries())
        summary << s.day << ',' << s.players << ',' << Num(s.levelP10) << ',' << Num(s.levelMedian) << ','
                << Num(s.levelP90) << ',' << Num(s.winRate) << ',' << Num(s.cashP10) << ',' << Num(s.cashMedian) << ','
                << Num(s.cashP90) << ',' << Num(s.gemsMedian) << ',' << Num(s.cashIn) << ',' << Num(s.cashOut) << ','
                << Num(s.gemsIn) << ',' << Num(s.gemsOut) << ',' << Num(s.ads) << '\n';
    // A stream that failed stays failed, so one test here also covers the rows written earlier.
    if (!perDay || !flows || !summary) {
        error = "writing the tables in " + dir.string() + " failed";
        return false;
    }
    return true;
}

}  // namespace vestara
