/*
 * Drives a study through other programs and plain files: child processes do the playing and this
 * code starts, counts and reaps them. Run has the backend publish the configuration once, copies
 * those values into the data folder of each player it starts, keeps a limited number of game
 * processes going, and hands the finished folder to Aggregate. From there on the folder is the
 * only shared state: Aggregate, Compare and Merge work from run.json and the players' lines on
 * disk, so they can be used long after the run. PublishedConfig must come before the players and
 * before a live backend, because both use what it leaves behind.
 */
#include "app/sim/SimRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/sim/SimReport.h"
#include "app/sim/SimStudy.h"

// POSIX leaves the declaration of environ to the program. Spawn passes it on, so the children get
// the same environment as the study itself.
extern char** environ;

namespace vestara {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// A file that cannot be opened reads as an empty string. The callers parse the text without
// exceptions, so a missing file and broken JSON end in the same check.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The folder must exist already, since an ofstream does not create one.
bool WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Starts argv with its standard output and error in logFile; the child's id, or -1.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& logFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added. Standard output must be opened
    // before it is duplicated onto standard error; the two then share one file offset and do not
    // write over each other.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    // argv only borrows the strings of args, which outlive the call. args must not be empty, and
    // its first entry is a path, because posix_spawn does not search PATH.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, so anything but 0 means that
    // no child was started.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs args to its end; its exit status (-1 when it could not start or was killed).
int RunToEnd(const std::vector<std::string>& args, const fs::path& logFile) {
    pid_t pid = Spawn(args, logFile);
    if (pid < 0) return -1;
    int status = 0;
    // Waits for this child alone, so the end of another child is not consumed here.
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bot's exit statuses (vestara --autoplay).
constexpr int kBotStuck = 3;
// SimStudy.cpp holds the same number as kStatusUpdateRequired for the status in the summary line;
// the two must change together.
constexpr int kBotUpdateRequired = 4;

// Index 7 gives p00007. The zeros make the order of names the order of indices up to 99999, which
// SimStudy::Load relies on when it sorts the folders. The id depends on the index in the whole
// study, so shards of one study do not produce the same name.
std::string PlayerId(int index) {
    char id[16];
    std::snprintf(id, sizeof id, "p%05d", index);
    return id;
}

// What identifies a study. Merge compares these fields, except shard, to decide whether folders
// belong together, so a new setting that changes the players' lines belongs here too. Shard 2 of 5
// is written as 2/5.
json RunInfo(const SimPlan& plan) {
    return json{{"players", plan.players}, {"days", plan.days},       {"per_day", plan.perDay}, {"live", plan.live},
                {"policy", plan.policy},   {"config", plan.config},   {"seed", plan.seed},
                {"start_time", plan.startTime}, {"shard", std::to_string(plan.shard) + "/" + std::to_string(plan.shards)}};
}

}  // namespace

// Runs the backend once with --write-static, waits for it to end and reads the file it wrote. The
// launch time goes in as --epoch, so the published times follow the players' clock. On false,
// error holds the reason.
bool SimRunner::PublishedConfig(const SimPlan& plan, std::string& text, std::string& error) {
    std::error_code ec;
    const fs::path work = plan.out / "backend";
    fs::create_directories(work / "scenarios", ec);
    std::vector<std::string> args = {plan.server.string(), "--root", plan.serverRoot.string(), "--epoch",
                                     std::to_string(plan.startTime), "--log-level", "warn"};
    // An existing file wins over a scenario name: with a file called full in the working folder,
    // the config full means that file.
    if (fs::is_regular_file(plan.config, ec)) {
        // A file of remote values (or a whole scenario file): published as the scenario "study".
        json values = json::parse(ReadAll(plan.config), nullptr, false);
        // With exceptions turned off, parse reports bad text as a discarded value.
        if (values.is_discarded() || !values.is_object()) {
            error = plan.config + " is not a JSON object of remote values";
            return false;
        }
        // {"parameters":{...}} as the backend serves it, a scenario's source ({"values":{...}}), or
        // the bare values.
        json scenario = values.contains("parameters") ? values
                        : values.contains("values")   ? json{{"parameters", values["values"]}}
                                                      : json{{"parameters", values}};
        if (!WriteAll(work / "scenarios" / "study.json", scenario.dump(2))) {
            error = "cannot write " + (work / "scenarios" / "study.json").string();
            return false;
        }
        args.insert(args.end(), {"--scenarios", (work / "scenarios").string(), "--scenario", "study"});
    } else {
        // The name is checked before the backend starts, so that a mistyped one gets a list of the
        // scenarios there are.
        const fs::path known = plan.serverRoot / "scenarios" / (plan.config + ".json");
        if (!fs::is_regular_file(known, ec)) {
            std::string names;
            for (const fs::directory_entry& e : fs::directory_iterator(plan.serverRoot / "scenarios", ec))
                if (e.path().extension() == ".json") names += (names.empty() ? "" : ", ") + e.path().stem().string();
            error = "no scenario or file '" + plan.config + "' (scenarios: " + names + ")";
            return false;
        }
        args.insert(args.end(), {"--scenario", plan.config});
    }
    args.insert(args.end(), {"--write-static", (work / "static").string()});
    // Also catches a backend that could not start or was killed, as RunToEnd gives -1 for both.
    if (RunToEnd(args, work / "backend.log") != 0) {
        error = "the backend could not publish the configuration (see " + (work / "backend.log").string() + ")";
        return false;
    }
    text = ReadAll(work / "static" / "config");
    json check = json::parse(text, nullptr, false);
    // A missing output file arrives here as empty text and is discarded by the parser. The check
    // only looks at the values; the caller gets the text exactly as it was published.
    if (check.is_discarded() || !check.contains("parameters")) {
        error = "the backend published no configuration";
        return false;
    }
    return true;
}

// Prepares the folder, publishes the values, starts the backend for a live study, plays this
// shard's players and then aggregates. A failure before the first player ends the study with 1; a
// player's failure is counted and the others go on.
int SimRunner::Run(const SimPlan& plan, std::ostream& log) {
    const auto began = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::create_directories(plan.out / "players", ec);
    if (ec) {
        log << "vestara-sim: cannot make " << (plan.out / "players").string() << ": " << ec.message() << '\n';
        return 1;
    }
    std::string config, error;
    if (!PublishedConfig(plan, config, error)) {
        log << "vestara-sim: " << error << '\n';
        return 1;
    }
    WriteAll(plan.out / "config.json", config);
    // Written before any player starts, and needed by Aggregate, which takes the report's title
    // from it.
    WriteAll(plan.out / "run.json", RunInfo(plan).dump(2) + "\n");

    // A live study: the backend answers the players for as long as they play.
    std::string server = "http://127.0.0.1:9/";  // no backend answers: what a player sees is the values above
    // Stays -1 without a live study; the code that stops the backend tests for that.
    pid_t backend = -1;
    if (plan.live) {
        const fs::path work = plan.out / "backend", portFile = work / "port";
        // A port file left by an earlier run would be taken for the new backend's, and the players
        // would be sent to a wrong port.
        fs::remove(portFile, ec);
        std::vector<std::string> args = {plan.server.string(), "--root", plan.serverRoot.string(), "--port", "0",
                                         "--port-file", portFile.string(), "--log-level", "warn"};
        // The scenario named study is the file PublishedConfig has just written into the same work
        // folder.
        if (fs::is_regular_file(plan.config, ec))
            args.insert(args.end(), {"--scenarios", (work / "scenarios").string(), "--scenario", "study"});
        else
            args.insert(args.end(), {"--scenario", plan.config});
        backend = Spawn(args, work / "live.log");
        int port = 0;
        // Waits for the port at most 200 times 25 ms, about 5 seconds. An absent or still empty
        // file leaves port at 0, and a backend that was not started ends the loop at once.
        for (int i = 0; i < 200 && port <= 0 && backend > 0; ++i) {
            std::ifstream in(portFile);
            if (!(in >> port)) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (port <= 0) {
            log << "vestara-sim: the backend did not start (see " << (work / "live.log").string() << ")\n";
            // The wait after the signal collects the child, so none is left as a zombie.
            if (backend > 0) kill(backend, SIGTERM), waitpid(backend, nullptr, 0);
            return 1;
        }
        server = "http://127.0.0.1:" + std::to_string(port) + "/";
        log << "vestara-sim: the players play against the backend at " << server << '\n';
    }
    // The indices of this shard. With 10 players and shard 1 of 3 these are 1, 4 and 7.
    std::vector<int> mine;
    for (int i = 0; i < plan.players; ++i)
        if (i % plan.shards == plan.shard) mine.push_back(i);
    std::map<pid_t, int> running;
    // next is a position in mine, not a player index. done also counts players that could not be
    // started, otherwise the loop below would never reach the end.
    size_t next = 0, done = 0;
    int stuck = 0, failed = 0, updateRequired = 0;
    auto start = [&](int index) {
        const fs::path dir = plan.out / "players" / PlayerId(index);
        // Starts from an empty folder, so saved data and lines of an earlier run do not leak into
        // this one.
        fs::remove_all(dir, ec);
        fs::create_directories(dir / "data", ec);
        // The values every player has active from its first launch on.
        WriteAll(dir / "data" / "remote_config.json", config);
        // The seed uses the index in the whole study: with seed 1, player 7 gets 8 whether or not
        // the study is sharded. The --out file is the one SimStudy::Load reads.
        std::vector<std::string> args = {plan.game.string(), "--headless", "--autoplay", "--days", std::to_string(plan.days),
                                         "--per-day", std::to_string(plan.perDay), "--policy", plan.policy, "--seed",
                                         std::to_string(plan.seed + static_cast<uint64_t>(index)), "--time",
                                         std::to_string(plan.startTime), "--data-dir", (dir / "data").string(), "--out",
                                         (dir / "lines.jsonl").string(), "--log-level", "warn", "--server", server};
        pid_t pid = Spawn(args, dir / "log.txt");
        if (pid < 0) {
            log << "vestara-sim: cannot start " << plan.game.string() << '\n';
            ++failed;
            ++done;
            return;
        }
        running[pid] = index;
    };
    // Fills the free places first, then waits for one player to end. A jobs value below 1 counts
    // as 1, as no player would start otherwise.
    while (done < mine.size()) {
        while (running.size() < static_cast<size_t>(std::max(plan.jobs, 1)) && next < mine.size()) start(mine[next++]);
        // Happens when each start of this round failed. Those players are counted as done already,
        // so the loop moves on to the next ones or ends.
        if (running.empty()) continue;
        int status = 0;
        // Takes whichever child ends first, which in a live study can be the backend as well.
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;  // the backend, had it ended
        // A player killed by a signal has no exit status; -1 puts it among the failed.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == kBotStuck) ++stuck;
        if (code == kBotUpdateRequired) ++updateRequired;
        if (code != 0 && code != kBotStuck && code != kBotUpdateRequired) ++failed;
        ++done;
        log << "vestara-sim: " << PlayerId(it->second)
            << (code == 0 ? " done" : code == kBotStuck ? " STUCK" : code == kBotUpdateRequired ? " stopped: the game requires an update" : " FAILED")
            << " (" << done << "/" << mine.size() << ")\n";
        // Comes after the log line, which still reads the index through it.
        running.erase(it);
    }
    if (backend > 0) {
        // Only now, as the players need the backend until the last of them has ended.
        kill(backend, SIGTERM);
        waitpid(backend, nullptr, 0);
    }
    if (!Aggregate(plan.out, error)) {
        log << "vestara-sim: " << error << '\n';
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    log << "vestara-sim: " << mine.size() << " players x " << plan.days << " days in " << static_cast<int>(seconds)
        << " s with " << plan.jobs << " jobs; " << stuck << " stuck, " << failed << " failed"
        << (updateRequired ? ", " + std::to_string(updateRequired) + " stopped by a required update" : std::string()) << "; "
        << (plan.out / "summary.csv").string() << ", " << (plan.out / "report.html").string() << '\n';
    // A failure outranks a stuck player: 2 stuck and 1 failed give 1. Players stopped by a
    // required update are reported in the log but do not change the status.
    return failed ? 1 : stuck ? 3 : 0;
}

// Works from the folder alone and replaces the earlier tables and report. A folder out1 is titled
// like out1 (greedy, full), or just out1 when run.json cannot be read.
bool SimRunner::Aggregate(const fs::path& dir, std::string& error) {
    SimStudy study = SimStudy::Load(dir);
    if (!study.WriteCsv(dir, error)) return false;
    json info = json::parse(ReadAll(dir / "run.json"), nullptr, false);
    std::string name = dir.filename().string();
    if (info.is_object()) name += " (" + info.value("policy", std::string()) + ", " + info.value("config", std::string()) + ")";
    if (!WriteAll(dir / "report.html", SimReport::Html({&study}, {name}))) {
        error = "cannot write " + (dir / "report.html").string();
        return false;
    }
    return true;
}

bool SimRunner::Compare(const fs::path& a, const fs::path& b, const fs::path& file, std::string& error) {
    SimStudy first = SimStudy::Load(a), second = SimStudy::Load(b);
    // Load gives an empty study for a folder that is missing or has no players, so this is where a
    // wrong path shows up.
    if (first.players.empty() || second.players.empty()) {
        error = "no players in " + (first.players.empty() ? a : b).string();
        return false;
    }
    auto label = [](const fs::path& dir) {
        json info = json::parse(ReadAll(dir / "run.json"), nullptr, false);
        std::string name = dir.filename().string();
        if (info.is_object()) name += " (" + info.value("config", std::string()) + ")";
        return name;
    };
    if (!WriteAll(file, SimReport::Html({&first, &second}, {label(a), label(b)}))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// Copies the player folders together and computes the tables anew from their lines, since medians
// and percentiles of shards cannot be combined into those of the whole. It stops at the first
// problem and leaves what was copied until then.
int SimRunner::Merge(const fs::path& out, const std::vector<fs::path>& shards, std::ostream& log) {
    std::error_code ec;
    fs::create_directories(out / "players", ec);
    json first;
    for (const fs::path& shard : shards) {
        json info = json::parse(ReadAll(shard / "run.json"), nullptr, false);
        if (!info.is_object()) {
            log << "vestara-sim: " << shard.string() << " holds no study (no run.json)\n";
            return 1;
        }
        // The shard is the one field meant to differ. What is left must equal the first folder's,
        // which serves as the reference for the rest.
        info.erase("shard");
        if (first.is_null()) first = info;
        if (info != first) {
            log << "vestara-sim: " << shard.string() << " is another study (" << info.dump() << " vs " << first.dump() << ")\n";
            return 1;
        }
        for (const fs::directory_entry& player : fs::directory_iterator(shard / "players", ec)) {
            const fs::path to = out / "players" / player.path().filename();
            // A player present twice means overlapping shards. Merging again into a folder that
            // already holds the players stops here too.
            if (fs::exists(to)) {
                log << "vestara-sim: " << player.path().filename().string() << " is in two shards\n";
                return 1;
            }
            fs::copy(player.path(), to, fs::copy_options::recursive, ec);
            if (ec) {
                log << "vestara-sim: cannot copy " << player.path().string() << ": " << ec.message() << '\n';
                return 1;
            }
        }
        // One copy is enough; the first shard that has the file provides it.
        if (fs::exists(shard / "config.json") && !fs::exists(out / "config.json")) fs::copy(shard / "config.json", out / "config.json", ec);
    }
    first["shard"] = "merged";
    WriteAll(out / "run.json", first.dump(2) + "\n");
    std::string error;
    if (!Aggregate(out, error)) {
        log << "vestara-sim: " << error << '\n';
        return 1;
    }
    log << "vestara-sim: merged " << shards.size() << " shards into " << out.string() << '\n';
    return 0;
}

}  // namespace vestara
