#include "io/CommitPoints.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdlib>

#include "IoTestSupport.h"
#include "io/Prefs.h"

namespace vestara {
namespace {

using testing::TempDir;

// In a child process (the seam reads its variable once per run): sets the variable, commits a
// set, a transaction of two keys and another set to a store on disk, and exits with the count.
void CommitThreeTimes(const char* value, const std::filesystem::path& path) {
    if (value) ::setenv(CommitPoints::kEnvironmentVariable, value, 1);
    else ::unsetenv(CommitPoints::kEnvironmentVariable);
    auto prefs = Prefs::Open(path.string());
    prefs->SetInt("a", 1);
    (void)prefs->Transaction([](Prefs& p) {
        p.SetInt("b", 2);
        p.SetInt("c", 3);
        return true;
    });
    prefs->SetInt("d", 4);
    std::exit(static_cast<int>(CommitPoints::Count()));
}

// The kill hook of crash tests: inert unless its variable is set; traced; a kill right after
// the Nth commit, where a transaction is one commit, with the commits before it on disk.
TEST(CommitPointsTest, TheSeamTracesCommitsAndKillsRightAfterTheNth) {
    // Each child runs the test again from the start: it finds the parent's store through the
    // environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    const char* given = std::getenv("VESTARA_TEST_COMMIT_POINTS_DB");
    const std::filesystem::path path = given ? std::filesystem::path(given) : dir / "prefs.db";
    ::setenv("VESTARA_TEST_COMMIT_POINTS_DB", path.c_str(), 1);
    EXPECT_EXIT(CommitThreeTimes(nullptr, path), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(CommitThreeTimes("x1", path), ::testing::ExitedWithCode(0), "is not a whole number >= 0; ignored");
    EXPECT_EXIT(CommitThreeTimes("0", path), ::testing::ExitedWithCode(3),
                "commit point 1: prefs a\ncommit point 2: prefs transaction b,c\ncommit point 3: prefs d");
    std::filesystem::remove(path);
    EXPECT_EXIT(CommitThreeTimes("2", path), ::testing::KilledBySignal(SIGKILL), "commit point 2: prefs transaction b,c\n$");
    auto left = Prefs::Open(path.string());
    EXPECT_EQ(left->GetInt("c"), 3) << "the commit the kill came after is on disk";
    EXPECT_FALSE(left->Has("d")) << "nothing after it";
}

}  // namespace
}  // namespace vestara
