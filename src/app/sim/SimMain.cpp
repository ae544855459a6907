// vestara-sim: the economy simulator's command line. Runs a study of bot players over simulated
// days with a published configuration, merges the shards of a study run on several machines, and
// draws two studies side by side. See docs/economy.md.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/sim/SimRunner.h"
#include "engine/core/Text.h"

namespace {

namespace fs = std::filesystem;
using vestara::SimPlan;
using vestara::SimRunner;

const char* const kUsage =
    "Usage:\n"
    "  vestara-sim [run] --players K --days D --config SCENARIO|FILE --out DIR [options]\n"
    "      --policy P      greedy, random, frugal, ads-never or ads-always (default greedy)\n"
    "      --per-day N     matches each player plays a day (default 5)\n"
    "      --jobs J        players played at once (default 2)\n"
    "      --shard I/N     only the players whose index is I modulo N (a slice of a bigger study)\n"
    "      --live          the players play against the backend, started for the study: events and\n"
    "                      their results, at the backend's real time (the lines depend on when)\n"
    "      --seed S        player i plays with seed S + i (default 1)\n"
    "      --start UNIX    the players' clock at launch (default 1767225600, 2026-01-01)\n"
    "      --game FILE, --server FILE, --server-root DIR   the programs (default: beside vestara-sim)\n"
    "  vestara-sim merge --out DIR SHARD_DIR...   the shards of one study in one folder\n"
    "  vestara-sim compare DIR_A DIR_B [--out FILE]   both studies on the same charts (default compare.html)\n"
    "  vestara-sim report DIR                     the tables and report.html of a study again\n";

// Prints the reason and returns 2, so a caller can write return Fail(...). Status 2 marks a
// command line that cannot be used; the report and compare branches return 1 when the work itself
// fails.
int Fail(const std::string& why) {
    std::cerr << "vestara-sim: " << why << " (see --help)\n";
    return 2;
}

// The folder of the running program. The /proc link names the real binary even when the shell
// found it through PATH and argv[0] has no folder; only if the link cannot be read is argv[0]
// taken, relative to the current folder.
fs::path Beside(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0);
    return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The usage text goes to standard output in both cases, but only a request for help counts as
    // success; an empty command line returns 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    // rfind with position 0 tests for a prefix. A first argument that is an option means the verb
    // was left out, so "--players 5 ..." is a run.
    const std::string verb = args[0].rfind("--", 0) == 0 ? "run" : args[0];
    if (verb != "run" && verb != "merge" && verb != "compare" && verb != "report") return Fail("unknown command '" + verb + "'");
    // Only a verb that was written out is removed. For an implied run, args[0] is an option and
    // must stay for the loop below.
    if (args[0] == verb) args.erase(args.begin());

    SimPlan plan;
    // Defaults are set before the options are read, so --game, --server and --server-root replace
    // them. For a program in /opt/v/bin they are /opt/v/bin/vestara, /opt/v/server/vestara-server
    // and /opt/v/server-root.
    const fs::path here = Beside(argv[0]);
    plan.game = here / "vestara";
    plan.server = here.parent_path() / "server" / "vestara-server";
    plan.serverRoot = here.parent_path() / "server-root";
    std::vector<fs::path> positional;
    bool haveConfig = false;
    // The same options are parsed for each verb, and what a verb requires is checked after the
    // loop. When an option is repeated, the last value wins.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            positional.emplace_back(a);
            continue;
        }
        // Handled before the value check because it takes no value; placed after it, --live would
        // swallow the next argument.
        if (a == "--live") {
            plan.live = true;
            continue;
        }
        if (i + 1 >= args.size()) return Fail("option " + a + " needs a value");
        // Moves i onto the value, so the loop does not read it again as an option or a positional
        // argument.
        const std::string value = args[++i];
        // Writes to the plan only when the text is a whole number within lo and hi, both included;
        // otherwise the field keeps its value and the caller reports the range.
        auto whole = [&](int lo, int hi, int& to) {
            auto v = vestara::text::ParseInt(value);
            if (!v || *v < lo || *v > hi) return false;
            to = *v;
            return true;
        };
        if (a == "--players") {
            if (!whole(1, 1000000, plan.players)) return Fail("--players needs a whole number from 1");
        } else if (a == "--days") {
            if (!whole(1, 3650, plan.days)) return Fail("--days needs a whole number from 1 to 3650");
        } else if (a == "--per-day") {
            if (!whole(1, 1000, plan.perDay)) return Fail("--per-day needs a whole number from 1 to 1000");
        } else if (a == "--jobs") {
            if (!whole(1, 1024, plan.jobs)) return Fail("--jobs needs a whole number from 1 to 1024");
        } else if (a == "--policy") {
            if (value != "greedy" && value != "random" && value != "frugal" && value != "ads-never" && value != "ads-always")
                return Fail("--policy is greedy, random, frugal, ads-never or ads-always");
            plan.policy = value;
        } else if (a == "--config") {
            // The flag records that the option was given, which the check for run needs.
            plan.config = value;
            haveConfig = true;
        } else if (a == "--out") {
            plan.out = value;
        } else if (a == "--shard") {
            // "2/5" gives index 2 and count 5. Without a slash, substr takes the whole text as the
            // index and count stays empty, so "3" is refused; "5/5" is refused too, as indexes run
            // from 0 to count - 1.
            const size_t slash = value.find('/');
            auto index = vestara::text::ParseInt(value.substr(0, slash));
            auto count = slash == std::string::npos ? std::nullopt : vestara::text::ParseInt(value.substr(slash + 1));
            if (!index || !count || *count < 1 || *index < 0 || *index >= *count) return Fail("--shard needs I/N with 0 <= I < N");
            plan.shard = *index;
            plan.shards = *count;
        } else if (a == "--seed") {
            // Parsed as signed so that a minus sign is seen and refused before the cast to
            // unsigned, where it would become a huge seed.
            auto v = vestara::text::ParseInt64(value);
            if (!v || *v < 0) return Fail("--seed needs a whole number >= 0");
            plan.seed = static_cast<uint64_t>(*v);
        } else if (a == "--start") {
            auto v = vestara::text::ParseInt64(value);
            if (!v || *v < 0) return Fail("--start needs Unix seconds");
            plan.startTime = *v;
        } else if (a == "--game") {
            plan.game = value;
        } else if (a == "--server") {
            plan.server = value;
        } else if (a == "--server-root") {
            plan.serverRoot = value;
        } else {
            return Fail("unknown option '" + a + "'");
        }
    }

    if (verb == "run") {
        if (plan.out.empty() || !haveConfig || !positional.empty()) return Fail("run needs --config and --out (and no other arguments)");
        return SimRunner::Run(plan, std::cerr);
    }
    if (verb == "merge") {
        // The positional arguments are the shard folders to merge; --out is where the joined study
        // goes.
        if (plan.out.empty() || positional.empty()) return Fail("merge needs --out DIR and the shard folders");
        return SimRunner::Merge(plan.out, positional, std::cerr);
    }
    std::string error;
    if (verb == "report") {
        if (positional.size() != 1) return Fail("report needs one study folder");
        // The comma operator prints the error and then makes 1 the returned value.
        if (!SimRunner::Aggregate(positional[0], error)) return std::cerr << "vestara-sim: " << error << '\n', 1;
        std::cerr << "vestara-sim: " << (positional[0] / "report.html").string() << '\n';
        return 0;
    }
    // The verb was checked at the start and the other three have returned, so only compare gets
    // here.
    if (positional.size() != 2) return Fail("compare needs two study folders");
    // Without --out the page is written as compare.html in the current folder, not beside either
    // study.
    const fs::path file = plan.out.empty() ? fs::path("compare.html") : plan.out;
    if (!SimRunner::Compare(positional[0], positional[1], file, error)) return std::cerr << "vestara-sim: " << error << '\n', 1;
    std::cerr << "vestara-sim: " << file.string() << '\n';
    return 0;
}
