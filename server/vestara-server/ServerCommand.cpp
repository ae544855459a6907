/*
 * Turns the command line into a checked set of options, fills in the defaults that depend on the
 * disk, and runs the commands that end without serving. Parse only reads arguments and never
 * touches the file system. ResolveInputs then picks the scenario folder and loads the rival names,
 * so it has to run after Parse and before a command that uses either. The two Run functions are
 * const and work from the resulting fields, reporting success through their exit code.
 */
#include "vestara-server/ServerCommand.h"

#include <algorithm>
#include <ostream>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/Text.h"
#include "vestara-server/LeaderboardGenerator.h"

#ifndef VESTARA_DEFAULT_SERVER_ROOT
// A value defined by the build wins. This fallback is a relative path, so it depends on the
// working directory.
#define VESTARA_DEFAULT_SERVER_ROOT "server-root"
#endif
#ifndef VESTARA_CONTENT_SOURCE
#define VESTARA_CONTENT_SOURCE "content"
#endif

namespace vestara::server {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "server";

// The range test is written as a negated "inside" so that NaN, which fails every comparison, is
// rejected as well. Testing for "below 0 or above 86400" would let it through.
std::optional<double> Seconds(const std::string& s) {
    auto v = text::ParseDouble(s);
    if (!v || !(*v >= 0 && *v <= 86400)) return std::nullopt;
    return v;
}
}  // namespace

std::string ServerCommand::Usage() {
    // The defaults and limits quoted in this text are typed by hand, so changing one in the code
    // means changing it here too.
    return "usage: vestara-server [options]\n"
           "  --root DIR              server tree to serve (export/, cdn/); default: the build's server-root\n"
           "  --scenarios DIR         scenario files <name>.json; default: ROOT/scenarios, else content/scenarios\n"
           "  --scenario NAME         published configuration to start with (default full)\n"
           "  --names FILE            rival names for leaderboards (JSON array or one per line)\n"
           "  --host ADDR             address to listen on (default 127.0.0.1; development only)\n"
           "  --port N                port (default 8081); 0 picks a free one\n"
           "  --port-file FILE        write the bound port to FILE\n"
           "  --epoch UNIX            scenario time T0 (default: when the server starts)\n"
           "  --collect-file FILE     append collected analytics events here, one per line\n"
           "  --slow-seconds S        delay of the slow fault (default 3)\n"
           "  --hang-seconds S        longest hold of the hang fault (default 120)\n"
           "  --request-seconds S     longest time to send a whole request; 0: no bound (default 5)\n"
           "  --max-body BYTES        largest request body (default 1048576)\n"
           "  --threads N             concurrent requests (default 64)\n"
           "  --log-level LEVEL       debug, info, warn, error or off (default info)\n"
           "  --write-static OUT      write api/event/<id> and config for the scenario into OUT, then exit\n"
           "  --generate-leaderboard DAYS MAXSCORE [--seed N]\n"
           "                          print a generated leaderboard and exit\n";
}

// Walks the arguments once, left to right, writing into a fresh command. The first wrong argument
// ends the walk with error set. When an option is repeated the last value stays, and the same goes
// for the options that choose a mode.
std::optional<ServerCommand> ServerCommand::Parse(const std::vector<std::string>& args, std::string& error) {
    ServerCommand c;
    c.backend.root = VESTARA_DEFAULT_SERVER_ROOT;
    auto need = [&](size_t& i, size_t count) -> bool {
        // Checks that count values follow position i. With the single argument "--port", i is 0
        // and 0 + 1 >= 1 fails; with "--port 80" the size is 2 and it passes. It only counts, so a
        // following option would be taken as the value.
        if (i + count >= args.size()) {
            error = args[i] + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values");
            return false;
        }
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the option's own element, so it still names the option after i moves on to the
        // value. The comparisons and the messages from bad below rely on that.
        const std::string& a = args[i];
        auto bad = [&](const std::string& what) {
            error = a + ": " + what;
            return std::nullopt;
        };
        // Parsing goes on after this, so a wrong argument later in the line is still reported
        // instead of the help.
        if (a == "--help" || a == "-h") {
            c.mode = Mode::Help;
        } else if (a == "--generate-leaderboard") {
            if (!need(i, 2)) return std::nullopt;
            auto days = text::ParseInt(args[i + 1]);
            auto max = text::ParseInt(args[i + 2]);
            if (!days || *days < 1 || *days > LeaderboardGenerator::kMaxDays) return bad("DAYS must be 1 to 1000");
            // The maximum must be strictly above the smallest daily gain. The numbers in both
            // messages are literals and have to follow the constants.
            if (!max || *max <= LeaderboardGenerator::kMinScoreInDay || *max > 1000000)
                return bad("MAXSCORE must be above 240 (the smallest daily gain) and at most 1000000");
            c.mode = Mode::GenerateLeaderboard;
            c.days = *days;
            c.maxScoreInDay = *max;
            // Skips the two values; the loop's own increment then moves to the next option.
            i += 2;
        } else if (a == "--write-static") {
            if (!need(i, 1)) return std::nullopt;
            c.mode = Mode::WriteStatic;
            c.staticOut = args[++i];
        } else if (a == "--root" || a == "--scenarios" || a == "--names" || a == "--port-file" ||
                   a == "--collect-file") {
            if (!need(i, 1)) return std::nullopt;
            fs::path p = args[++i];
            if (a == "--root") c.backend.root = p;
            if (a == "--scenarios") {
                c.backend.scenariosDir = p;
                // Remembers that the folder was chosen, or ResolveInputs would replace it with a
                // default.
                c.scenariosGiven = true;
            }
            if (a == "--names") c.namesFile = p;
            if (a == "--port-file") c.portFile = p;
            if (a == "--collect-file") c.backend.collectFile = p;
        } else if (a == "--scenario") {
            if (!need(i, 1)) return std::nullopt;
            c.backend.scenario = args[++i];
            // The name becomes a file name, so something like "../full" is refused here. Whether
            // the scenario exists is not checked at this point.
            if (!Scenario::IsValidName(c.backend.scenario)) return bad("letters, digits, '-' and '_' only");
        } else if (a == "--host") {
            if (!need(i, 1)) return std::nullopt;
            c.backend.host = args[++i];
            if (c.backend.host.empty()) return bad("empty address");
        } else if (a == "--port" || a == "--threads" || a == "--max-body") {
            if (!need(i, 1)) return std::nullopt;
            auto v = text::ParseInt(args[++i]);
            if (a == "--port") {
                // 0 is allowed and asks for a free port.
                if (!v || *v < 0 || *v > 65535) return bad("a port from 0 to 65535");
                c.backend.port = *v;
            } else if (a == "--threads") {
                if (!v || *v < 4 || *v > 1024) return bad("4 to 1024");
                c.backend.threads = *v;
            } else {
                if (!v || *v < 1024) return bad("at least 1024 bytes");
                c.backend.maxBodyBytes = static_cast<size_t>(*v);
            }
        } else if (a == "--epoch" || a == "--seed") {
            if (!need(i, 1)) return std::nullopt;
            auto v = text::ParseInt64(args[++i]);
            if (!v || *v < 0) return bad("a non-negative integer");
            if (a == "--epoch") c.backend.epoch = *v;
            if (a == "--seed") c.seed = static_cast<uint64_t>(*v);
        } else if (a == "--slow-seconds" || a == "--hang-seconds" || a == "--request-seconds") {
            if (!need(i, 1)) return std::nullopt;
            auto v = Seconds(args[++i]);
            if (!v) return bad("seconds from 0 to 86400");
            if (a == "--slow-seconds") c.backend.slowSeconds = *v;
            if (a == "--hang-seconds") c.backend.hangSeconds = *v;
            if (a == "--request-seconds") c.backend.requestSeconds = *v;
        } else if (a == "--log-level") {
            if (!need(i, 1)) return std::nullopt;
            // Needed only for the check; the text is what is kept, and main parses it again.
            LogLevel level;
            c.logLevel = args[++i];
            if (!Log::ParseLevel(c.logLevel, level)) return bad("debug, info, warn, error or off");
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    return c;
}

// Lists the served tree's files before those of the content sources, so a tree can bring its own
// names.
std::vector<fs::path> ServerCommand::NameCandidates() const {
    std::vector<fs::path> out;
    for (const fs::path& dir : {backend.root / "names", fs::path(VESTARA_CONTENT_SOURCE) / "names"}) {
        std::vector<fs::path> found;
        std::error_code ec;
        // The error code form keeps a missing folder from throwing: the loop just doesn't run. An
        // error partway ends this folder's scan and keeps what was found so far.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string stem = text::ToLower(it->path().stem().string());
            std::string ext = it->path().extension().string();
            bool named = stem.find("generator") != std::string::npos || stem.find("leaderboard") != std::string::npos;
            // The stem is matched in lower case but the extension exactly, so "Leaderboard_EN.txt"
            // is taken and "leaderboard.TXT" is not.
            if (named && (ext == ".txt" || ext == ".json")) found.push_back(it->path());
        }
        // Directory order is unspecified; sorting makes the same file win on every run. Each
        // folder is sorted on its own so the order of folders holds.
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

bool ServerCommand::ResolveInputs() {
    if (!scenariosGiven) {
        std::error_code ec;
        fs::path inTree = backend.root / "scenarios";
        fs::path inSources = fs::path(VESTARA_CONTENT_SOURCE) / "scenarios";
        // The source folder is used only when the tree has none and the sources do. If neither
        // exists, the path stays inside the tree.
        backend.scenariosDir = (!fs::is_directory(inTree, ec) && fs::is_directory(inSources, ec)) ? inSources : inTree;
    }
    if (!namesFile.empty()) {
        auto names = LeaderboardGenerator::ReadNames(namesFile);
        // A file asked for by name must be readable, with no falling back to the candidates.
        if (!names) return false;
        backend.names = std::move(*names);
        return true;
    }
    // The first candidate that can be read wins; the others are passed over, and names are not
    // merged across files.
    for (const auto& candidate : NameCandidates()) {
        if (auto names = LeaderboardGenerator::ReadNames(candidate)) {
            Log::Info(kTag, "rival names from ", candidate.string(), " (", names->size(), ")");
            backend.names = std::move(*names);
            return true;
        }
    }
    Log::Warn(kTag, "no rival names file found (give one with --names)");
    // Missing names are not an error, so the command carries on without them.
    return true;
}

int ServerCommand::RunGenerateLeaderboard(std::ostream& out) const {
    LeaderboardGenerator generator(backend.names);
    std::random_device device;
    // A given seed makes the run repeatable. Otherwise two 32-bit draws are combined, one shifted
    // into the upper half, to fill all 64 bits.
    uint64_t s = seed ? *seed : (static_cast<uint64_t>(device()) << 32) ^ device();
    Rng rng(s);
    out << "XXX JSON LEADERBOARD: " << LeaderboardGenerator::GenJson(generator.Generate(days, maxScoreInDay, rng)) << "\n";
    // A stream that failed while printing gives exit code 1.
    return out ? 0 : 1;
}

int ServerCommand::RunWriteStatic(std::ostream& out) const {
    // The local hides the member of the same name, so this-> is needed to copy from the options
    // rather than from the object being built. Start is not called, so this command does not
    // serve.
    Backend backend(this->backend);
    auto events = backend.Events();
    if (!backend.WriteStatic(staticOut)) {
        Log::Error(kTag, "could not write every static answer under ", staticOut.string());
        return 1;
    }
    out << "wrote config and " << events.size() << " leaderboards of scenario " << backend.ScenarioName() << " (T0 "
        << backend.Epoch() << ") under " << staticOut.string() << "\n";
    return 0;
}

}  // namespace vestara::server
