/*
 * Turns the argument list into one Result, walking left to right and stopping at the first
 * problem. Each argument is split at an equals sign if it has one, then tried as a flag and then
 * as an option with a value, whose text is range-checked before it reaches Options. Rules that
 * involve several options wait until the loop is over, so the order of arguments does not affect
 * them. Errors leave through one lambda that marks the shared Result, while help and version
 * return at once with their text.
 */
#include "app/CommandLine.h"

#include <string_view>

#include "engine/core/Text.h"

#ifndef VESTARA_VERSION
// Fallback for builds that do not define the version themselves.
#define VESTARA_VERSION "0.1.0"
#endif

namespace vestara {

namespace {

// 18 hours, or 64800 seconds, either side of UTC; the error text and its check must change
// together.
constexpr int32_t kMaxTzOffset = 18 * 3600;
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxFps = 1000;
// Shared upper bound for --matches, --days and --per-day.
constexpr int kMaxAutoplayCount = 100000;

// "WxH" or "A,B": two strict integers around one separator.
bool ParsePair(std::string_view text, char separator, int32_t& a, int32_t& b) {
    // Splits at the first separator, so in "1x2x3" the second part is "2x3" and is left for the
    // integer parser to judge.
    size_t at = text.find(separator);
    if (at == std::string_view::npos) return false;
    auto first = text::ParseInt(text.substr(0, at));
    auto second = text::ParseInt(text.substr(at + 1));
    if (!first || !second) return false;
    // Written after both halves parse, so a failed call leaves the caller's values as they were.
    a = *first;
    b = *second;
    return true;
}

}  // namespace

CommandLine::Result CommandLine::Parse(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 because the other overload expects the list without the program name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
    Result result;
    Options& o = result.options;
    // Marks the shared result and returns a copy, so a caller can write "return fail(...)" from
    // any depth of the loop.
    auto fail = [&](std::string message) {
        result.action = Action::Error;
        result.message = "vestara: " + std::move(message) + " (see --help)";
        return result;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (text::StartsWith(name, "--")) {
            // Only the first equals sign splits: "--out=a=b" gives the name "--out" and the value
            // "a=b". Arguments without two leading dashes are kept whole.
            if (size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
        }
        // Flags.
        auto flag = [&](bool& field) {
            // Returns false when a value was attached, as in "--drive=1", which the check after
            // the chain turns into an error.
            field = true;
            return !inlineValue;
        };
        bool isFlag = true, flagOk = true;
        // Help wins over whatever follows it, even a bad option, but an error earlier in the list
        // has already returned.
        if (name == "--help" || name == "-h") {
            result.action = Action::Help;
            result.message = Usage();
            return result;
        } else if (name == "--version") {
            result.action = Action::Version;
            result.message = VersionText();
            return result;
        } else if (name == "--headless") {
            flagOk = flag(o.headless);
        } else if (name == "--offscreen") {
            flagOk = flag(o.offscreen);
        } else if (name == "--drive") {
            flagOk = flag(o.drive);
        } else if (name == "--analytics-dump") {
            flagOk = flag(o.analyticsDump);
        } else if (name == "--autoplay") {
            flagOk = flag(o.autoplay);
        } else {
            isFlag = false;
        }
        if (isFlag) {
            if (!flagOk) return fail("option " + name + " takes no value");
            continue;
        }

        // Options with a value: "--name VALUE" or "--name=VALUE".
        static const char* const kValued[] = {"--window", "--safe-area", "--data-dir", "--content", "--server",
                                              "--seed",   "--time",      "--tz-offset", "--fps",    "--log-level",
                                              "--look",   "--screenshot", "--matches",   "--days",     "--per-day",
                                              "--policy", "--out"};
        bool known = false;
        for (const char* k : kValued) known |= (name == k);
        if (!known) {
            // Quotes the argument as typed. A leading dash means a mistyped option; anything else
            // is a stray word, since there are no positional arguments.
            if (!text::StartsWith(name, "-")) return fail("unexpected argument '" + args[i] + "'");
            return fail("unknown option '" + name + "'");
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) return fail("option " + name + " needs a value");
            // Advances i so that the loop does not read the value as an option. The next argument
            // is taken whatever it looks like, which lets "--tz-offset -3600" work.
            value = args[++i];
        }
        auto bad = [&](std::string_view what) { return fail("bad value '" + value + "' for " + name + ": " + std::string(what)); };

        if (name == "--window") {
            int32_t w = 0, h = 0;
            // "375x667" gives w = 375 and h = 667. Zero is refused here, while the insets of
            // --safe-area may be zero.
            if (!ParsePair(value, 'x', w, h) || w <= 0 || h <= 0 || w > kMaxWindowSide || h > kMaxWindowSide)
                return bad("expected WIDTHxHEIGHT in pixels, e.g. 375x667");
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (name == "--safe-area") {
            int32_t top = 0, bottom = 0;
            if (!ParsePair(value, ',', top, bottom) || top < 0 || bottom < 0 || top > kMaxWindowSide ||
                bottom > kMaxWindowSide)
                return bad("expected TOP,BOTTOM insets in pixels, e.g. 44,34");
            o.safeAreaTop = top;
            o.safeAreaBottom = bottom;
        } else if (name == "--data-dir" || name == "--content" || name == "--server") {
            if (value.empty()) return bad("must not be empty");
            if (name == "--server" && !text::StartsWith(value, "http://") && !text::StartsWith(value, "https://"))
                return bad("expected an http:// or https:// URL");
            (name == "--data-dir" ? o.dataDir : name == "--content" ? o.content : o.server) = value;
        } else if (name == "--seed") {
            // Parsed as signed, so the largest seed accepted is the int64 maximum; the sign check
            // makes the cast to unsigned exact.
            auto v = text::ParseInt64(value);
            if (!v || *v < 0) return bad("expected a whole number >= 0");
            o.seed = static_cast<uint64_t>(*v);
        } else if (name == "--time") {
            auto v = text::ParseInt64(value);
            if (!v || *v < 0) return bad("expected Unix seconds >= 0");
            o.time = *v;
        } else if (name == "--tz-offset") {
            auto v = text::ParseInt(value);
            if (!v || *v < -kMaxTzOffset || *v > kMaxTzOffset) return bad("expected seconds between -64800 and 64800");
            o.tzOffset = *v;
        } else if (name == "--fps") {
            auto v = text::ParseInt(value);
            if (!v || *v < 1 || *v > kMaxFps) return bad("expected frames per second between 1 and 1000");
            o.fps = *v;
        } else if (name == "--look") {
            // TASK_ID:ITEM,ITEM,... (the item list may be empty: the model's default look)
            auto colon = value.find(':');
            // Without a colon, find gives npos and substr takes the whole value, so "12" is task
            // 12 with no items.
            auto task = text::ParseInt(std::string_view(value).substr(0, colon));
            if (!task) return bad("expected TASK_ID:ITEM,ITEM,... with whole numbers");
            o.lookTask = static_cast<int32_t>(*task);
            // A repeated --look replaces the earlier list instead of adding to it.
            o.lookItems.clear();
            std::string_view items = colon == std::string::npos ? std::string_view{} : std::string_view(value).substr(colon + 1);
            // Takes one item per pass: "12:3,4" leaves "3,4", which yields 3, then 4, then an
            // empty view that ends the loop. A trailing comma also leaves an empty view, so
            // "12:3," is accepted.
            while (!items.empty()) {
                auto comma = items.find(',');
                auto item = text::ParseInt(items.substr(0, comma));
                if (!item) return bad("expected TASK_ID:ITEM,ITEM,... with whole numbers");
                o.lookItems.push_back(static_cast<int32_t>(*item));
                items = comma == std::string_view::npos ? std::string_view{} : items.substr(comma + 1);
            }
        } else if (name == "--matches" || name == "--days" || name == "--per-day") {
            auto v = text::ParseInt(value);
            if (!v || *v < 1 || *v > kMaxAutoplayCount) return bad("expected a whole number from 1 to 100000");
            if (name == "--matches") o.autoplayMatches = *v;
            if (name == "--days") o.autoplayDays = *v;
            if (name == "--per-day") o.autoplayPerDay = *v;
        } else if (name == "--policy") {
            // The same names appear in the error message and in Usage, so a new policy has to be
            // added in all three places.
            if (value != "greedy" && value != "random" && value != "frugal" && value != "ads-never" && value != "ads-always")
                return bad("expected greedy, random, frugal, ads-never or ads-always");
            o.policy = value;
        } else if (name == "--out") {
            if (value.empty()) return bad("must not be empty");
            o.out = value;
        } else if (name == "--screenshot") {
            o.screenshot = value;
        } else if (name == "--log-level") {
            if (!Log::ParseLevel(value, o.logLevel)) return bad("expected debug, info, warn, error or off");
        }
    }
    if (o.headless && o.offscreen) return fail("--headless and --offscreen cannot be used together");
    // lookTask is an optional, so task 0 still counts as a request. The picture needs a renderer,
    // which rules out --headless.
    if (o.lookTask && (o.screenshot.empty() || o.headless || o.drive))
        return fail("--look needs --screenshot FILE and a renderer (--offscreen or a window), without --drive");
    if (!o.lookTask && !o.screenshot.empty()) return fail("--screenshot is used with --look");
    if (o.autoplay && (o.drive || o.lookTask)) return fail("--autoplay plays by itself: not with --drive or --look");
    // Both are optionals that stay empty unless given, and the accepted minimum is 1, so presence
    // alone decides here.
    if (o.autoplayMatches && o.autoplayDays) return fail("--matches and --days cannot be used together");
    // Policy and matches per day have no "given" state, so they are compared with their defaults.
    // "greedy" and 5 must stay equal to the initial values in Options, or a plain run without
    // --autoplay would be rejected.
    const bool botOption = o.autoplayMatches || o.autoplayDays || o.policy != "greedy" || !o.out.empty() ||
                           o.autoplayPerDay != 5;
    if (!o.autoplay && botOption) return fail("--matches, --days, --per-day, --policy and --out are used with --autoplay");
    return result;
}

// The defaults and choices in this text are written by hand, so they must follow changes to
// Options and to the checks in Parse.
std::string CommandLine::Usage() {
    return "Usage: vestara [options]\n"
           "\n"
           "Runs the game in a window, or without one.\n"
           "\n"
           "  --headless              no window and no pixels; game time moves only by frames\n"
           "  --offscreen             render without showing a window (screenshots work)\n"
           "  --window WxH            window size in pixels (e.g. 375x667)\n"
           "  --safe-area TOP,BOTTOM  simulated notch and home-bar insets in pixels\n"
           "  --drive                 read driver commands on stdin, answer JSON lines on stdout\n"
           "  --data-dir DIR          where saved data lives (default $XDG_DATA_HOME/vestara)\n"
           "  --content DIR           the content pack (default: 'content' next to the binary)\n"
           "  --server URL            point every endpoint at one development server\n"
           "  --seed N                random seed (default: from the clock)\n"
           "  --time UNIX             device clock at launch, Unix seconds (default: now)\n"
           "  --tz-offset SECONDS     local time minus UTC (default: the system's)\n"
           "  --fps N                 headless frame rate (default 60)\n"
           "  --log-level LEVEL       debug, info, warn, error or off (default info); logs go to stderr\n"
           "  --look TASK:ITEM,...    render the player's model on the task wearing the items (with --screenshot)\n"
           "  --screenshot FILE       where --look saves the picture (PNG)\n"
           "  --analytics-dump        print the local analytics log (one JSON object a line) and exit\n"
           "  --autoplay              a bot plays the game through its screens (exit 3 when stuck)\n"
           "  --matches N             the bot plays N matches (default 1)\n"
           "  --days D                the bot plays D days, the clocks moving a day at a time\n"
           "  --per-day N             matches a day with --days (default 5)\n"
           "  --policy P              greedy, random, frugal, ads-never or ads-always (default greedy)\n"
           "  --out FILE              the bot's JSON lines (default: standard output)\n"
           "  --help                  this text\n"
           "  --version               the game's version\n"
           "\n"
           "Automation: vestara --headless --drive (commands in docs/driver.md).\n";
}

// With the fallback version this gives "vestara 0.1.0" and a line end.
std::string CommandLine::VersionText() { return std::string("vestara ") + VESTARA_VERSION + "\n"; }

}  // namespace vestara
