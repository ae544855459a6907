/*
 * Feeds argument lists to CommandLine::Parse and checks the Result that comes back: an action, the
 * options read, a message and an exit code. Parse reports bad input through that Result, so the
 * tests can run many bad lines in one process. The tests cover defaults, each value's format,
 * refused values and combinations, and the options that end parsing early.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace vestara {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, DefaultsWithNoArguments) {
    auto r = CommandLine::Parse(std::vector<std::string>{});
    ASSERT_EQ(r.action, Action::Run);
    const Options& o = r.options;
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.drive);
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.logLevel, LogLevel::Info);
    // An optional converts to true as soon as it holds a value, even 0, so this tells "not given"
    // apart from "given as zero".
    EXPECT_FALSE(o.seed || o.time || o.tzOffset || o.windowWidth || o.safeAreaTop);
    EXPECT_TRUE(o.dataDir.empty() && o.content.empty() && o.server.empty());
}

TEST(CommandLine, EveryOptionReadsItsValue) {
    // Mixes the two spellings, "--data-dir /tmp/d" and "--content=/tmp/c". Pairs are split at
    // their separator: 375x667 gives width 375 and height 667, and 44,34 gives top 44 and bottom
    // 34. The value -18000 starts with a dash and must still be taken as a value, not as another
    // option.
    auto r = CommandLine::Parse({"--headless", "--drive", "--window", "375x667", "--safe-area", "44,34",
                                 "--data-dir", "/tmp/d", "--content=/tmp/c", "--server", "http://127.0.0.1:9000",
                                 "--seed", "18446744073709", "--time", "1700000000", "--tz-offset", "-18000",
                                 "--fps", "30", "--log-level", "warn"});
    ASSERT_EQ(r.action, Action::Run) << r.message;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.drive);
    EXPECT_EQ(o.windowWidth, 375);
    EXPECT_EQ(o.windowHeight, 667);
    EXPECT_EQ(o.safeAreaTop, 44);
    EXPECT_EQ(o.safeAreaBottom, 34);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.content, "/tmp/c");
    EXPECT_EQ(o.server, "http://127.0.0.1:9000");
    // This seed is larger than 4294967295, so it would be cut short if it passed through a 32-bit
    // integer on the way.
    EXPECT_EQ(o.seed, 18446744073709u);
    EXPECT_EQ(o.time, 1700000000);
    EXPECT_EQ(o.tzOffset, -18000);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.logLevel, LogLevel::Warn);

    // Parsed on its own because --offscreen together with --headless is refused, as the next test
    // shows.
    auto off = CommandLine::Parse({"--offscreen", "--log-level", "off"});
    ASSERT_EQ(off.action, Action::Run);
    EXPECT_TRUE(off.options.offscreen);
    EXPECT_EQ(off.options.logLevel, LogLevel::Off);
}

TEST(CommandLine, BadInputIsOneLineAndExitTwo) {
    // A number must use up its whole text and fit its range: "12abc" is not 12, "1e3" is not 1000,
    // and "-1" must not wrap round to a huge unsigned seed. The later rows hold options that are
    // valid alone but clash or lack a partner, such as --matches with --days, or --look without
    // --screenshot. Keep one mistake per row, or a row can pass for the wrong reason.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"stray"},
        {"-x"},
        {"--seed"},                  // missing value
        {"--seed", "-1"},
        {"--seed", "12abc"},
        {"--seed", "+5"},
        {"--time", "1.5"},
        {"--time", ""},
        {"--tz-offset", "100000"},
        {"--tz-offset", "1e3"},
        {"--fps", "0"},
        {"--fps", "1001"},
        {"--fps", "sixty"},
        {"--window", "375"},
        {"--window", "0x667"},
        {"--window", "375x-1"},
        {"--window", "375x667x1"},
        {"--safe-area", "44"},
        {"--safe-area", "-1,0"},
        {"--log-level", "verbose"},
        {"--server", "ftp://host"},
        {"--data-dir", ""},
        {"--headless=yes"},
        {"--headless", "--offscreen"},
        {"--offscreen", "--look", "2381:12,x", "--screenshot", "a.png"},
        {"--offscreen", "--look", ":12", "--screenshot", "a.png"},
        {"--offscreen", "--look", "2381:12"},                                // no picture to write
        {"--headless", "--look", "2381:12", "--screenshot", "a.png"},        // nothing to draw with
        {"--offscreen", "--screenshot", "a.png"},                            // nothing to look at
        {"--headless", "--matches", "3"},                                    // no bot to play them
        {"--headless", "--autoplay", "--drive"},
        {"--headless", "--autoplay", "--matches", "2", "--days", "2"},
        {"--headless", "--autoplay", "--days", "0"},
        {"--headless", "--autoplay", "--per-day", "x"},
        {"--headless", "--autoplay", "--policy", "lavish"},
        {"--headless", "--autoplay", "--out", ""},
    };
    for (const auto& args : cases) {
        auto r = CommandLine::Parse(args);
        // Labels a failure with the first two arguments at most; the size checks keep one-word
        // rows from reading past the end.
        std::string shown = args.empty() ? "" : args[0] + (args.size() > 1 ? " " + args[1] : "");
        EXPECT_EQ(r.action, Action::Error) << shown;
        EXPECT_EQ(r.ExitCode(), 2) << shown;
        EXPECT_FALSE(r.message.empty()) << shown;
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << shown;
    }
}

TEST(CommandLine, AutoplayReadsTheBotsOptions) {
    auto r = CommandLine::Parse({"--headless", "--autoplay", "--days", "7", "--per-day", "3", "--policy", "ads-never",
                                 "--out", "/tmp/lines.jsonl"});
    ASSERT_EQ(r.action, CommandLine::Action::Run) << r.message;
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.autoplayDays, 7);
    // Days and matches exclude each other, so giving --days must leave the match count unset.
    EXPECT_FALSE(r.options.autoplayMatches);
    EXPECT_EQ(r.options.autoplayPerDay, 3);
    EXPECT_EQ(r.options.policy, "ads-never");
    EXPECT_EQ(r.options.out, "/tmp/lines.jsonl");
}

TEST(CommandLine, LookReadsTheTaskAndItsItems) {
    // The number before the colon is the task and the rest are items, kept in the order given: 12,
    // 7, 401, not sorted.
    auto r = CommandLine::Parse({"--offscreen", "--look", "2381:12,7,401", "--screenshot", "/tmp/look.png"});
    ASSERT_EQ(r.action, CommandLine::Action::Run) << r.message;
    EXPECT_EQ(r.options.lookTask, 2381);
    EXPECT_EQ(r.options.lookItems, (std::vector<int32_t>{12, 7, 401}));
    EXPECT_EQ(r.options.screenshot, "/tmp/look.png");
    // Without items: the model's default look.
    auto bare = CommandLine::Parse({"--offscreen", "--look=2381", "--screenshot", "b.png"});
    ASSERT_EQ(bare.action, CommandLine::Action::Run) << bare.message;
    EXPECT_TRUE(bare.options.lookItems.empty());
}

TEST(CommandLine, HelpAndVersionStopParsingAndExitZero) {
    // --bogus is an error by itself, so getting Help here proves that parsing stopped at --help
    // and never reached it.
    auto help = CommandLine::Parse({"--headless", "--help", "--bogus"});
    EXPECT_EQ(help.action, Action::Help);
    EXPECT_EQ(help.ExitCode(), 0);
    // This list is kept by hand and leaves out the autoplay and look options; a new option is
    // checked against the help text only once it is added here.
    for (const char* option : {"--headless", "--drive", "--data-dir", "--seed", "--time", "--tz-offset", "--fps",
                               "--log-level", "--server", "--content", "--window", "--safe-area", "--offscreen"})
        EXPECT_NE(help.message.find(option), std::string::npos) << option;

    auto version = CommandLine::Parse({"--version"});
    EXPECT_EQ(version.action, Action::Version);
    EXPECT_EQ(version.ExitCode(), 0);
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // version number free to change.
    EXPECT_EQ(version.message.rfind("vestara ", 0), 0u);
}

TEST(CommandLine, LaterValueWins) {
    // A repeated option is not an error: 30 is read first and then replaced by 120, even though
    // the two use different spellings.
    auto r = CommandLine::Parse({"--fps", "30", "--fps=120"});
    ASSERT_EQ(r.action, Action::Run);
    EXPECT_EQ(r.options.fps, 120);
}

}  // namespace
}  // namespace vestara
