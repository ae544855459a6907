/*
 * Exercises Files on the real file system: which relative names are accepted, atomic writes and
 * reads under two roots, clearing of leftover temporaries, refusal of links that lead outside a
 * root, and the choice of data folder. Instance methods take a root and a relative name, while the
 * static ones work on plain paths or text. Tests that touch the disk make their own TempDir and so
 * share no files. The last test changes the environment of the process and puts it back.
 */
#include "io/Files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "IoTestSupport.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;
using testing::LogCatcher;
using testing::TempDir;

// Dots are judged by whole component: "..hidden/x..y" passes because the dots belong to longer
// names, while "a/.." fails although it would stay inside the root. A doubled or trailing slash
// fails because it makes an empty component. The NUL case passes an explicit length of 3; a plain
// literal would stop at "a" and test nothing.
TEST(Files, SafeRelativePaths) {
    struct Case {
        std::string rel;
        bool safe;
    } cases[] = {
        {"topics.json", true},
        {"uploads/item/black.png.bytes", true},
        {"..hidden/x..y", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"a//b", false},
        {"a/", false},
        {"./a", false},
        {"a/./b", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Files::IsSafeRelativePath(c.rel), c.safe) << "\"" << c.rel << "\"";
    }
}

TEST(Files, WritesAtomicallyIntoNewFoldersAndReadsBack) {
    TempDir dir;
    Files files(dir / "files", dir / "cache");
    EXPECT_TRUE(fs::is_directory(dir / "files"));
    EXPECT_TRUE(fs::is_directory(dir / "cache"));

    // The length of 6 keeps the embedded NUL and the byte after it. Without it the string would
    // end at "G", and the read-back would not show that binary content survives.
    const std::string bytes("\x89PNG\0\xff", 6);
    ASSERT_TRUE(files.WriteAtomic(FileRoot::Cache, "uploads/item/a.png.bytes", bytes));
    EXPECT_TRUE(files.Exists(FileRoot::Cache, "uploads/item/a.png.bytes"));
    // The same relative name is absent under the other root, so the two roots do not shadow each
    // other.
    EXPECT_FALSE(files.Exists(FileRoot::Persistent, "uploads/item/a.png.bytes"));
    EXPECT_EQ(files.ReadBytes(FileRoot::Cache, "uploads/item/a.png.bytes"), bytes);

    ASSERT_TRUE(files.WriteAtomic(FileRoot::Persistent, "topics.json", "old"));
    ASSERT_TRUE(files.WriteAtomic(FileRoot::Persistent, "topics.json", "new"));
    // An empty file reads back as an empty string and a missing one as nullopt, so callers can
    // tell them apart.
    ASSERT_TRUE(files.WriteAtomic(FileRoot::Persistent, "empty.txt", ""));
    EXPECT_EQ(files.ReadText(FileRoot::Persistent, "topics.json"), "new");
    EXPECT_EQ(files.ReadText(FileRoot::Persistent, "empty.txt"), "");
    EXPECT_EQ(files.ReadText(FileRoot::Persistent, "missing.json"), std::nullopt);

    // No temporary file is left behind.
    for (const auto& root : {dir / "files", dir / "cache"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        }
    }

    EXPECT_TRUE(files.Remove(FileRoot::Persistent, "topics.json"));
    EXPECT_FALSE(files.Exists(FileRoot::Persistent, "topics.json"));
    EXPECT_TRUE(files.Remove(FileRoot::Persistent, "topics.json"));  // already gone is fine
    EXPECT_FALSE(files.Remove(FileRoot::Cache, "uploads"));         // folders are not removed
}

// Temporaries of interrupted writes go at start; anything else, and a running writer's, stays.
TEST(Files, StaleTemporariesOfInterruptedWritesAreRemovedAtStart) {
    TempDir dir;
    // The process id inside a temporary's name decides its fate, so the cases need three kinds:
    // this process, another live one (the parent) and one that cannot exist.
    const std::string self = std::to_string(::getpid());
    const std::string running = std::to_string(::getppid());
    const std::string gone = "999999999";  // above any pid the system hands out
    struct Case {
        std::string name;
        bool removed;
    };
    // A name has to match in full to be removed. The last four rows each break one part: an id
    // that is not a number, no leading dot, nothing between the dot and "tmp-", and no number
    // after the final dash.
    const Case cases[] = {
        {".remote_config.json.tmp-" + gone + "-0", true},
        {"cache/.topic_3.json.tmp-" + gone + "-12", true},
        {"files/shots/.photo.png.tmp-" + self + "-3", true},  // this process has written nothing yet
        {"cache/.topic_4.json.tmp-" + running + "-1", false},  // a write in progress elsewhere
        {"remote_config.json", false},
        {"cache/topic_3.json", false},
        {".notes.tmp-abc-1", false},
        {"report.tmp-" + gone + "-1", false},
        {".tmp-" + gone + "-1", false},
        {".x.tmp-" + gone + "-", false},
    };
    for (const auto& c : cases) testing::WriteFile(dir / c.name, "half");
    // The count covers subfolders too: one match lies at the top, one in cache and one in
    // files/shots.
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir.Path()), 3);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

TEST(Files, AFileWhoseFolderMustExistIsNotWrittenWithoutIt) {
    TempDir dir;
    LogCatcher log;
    // With MustExist a missing parent folder is an error to report, not something to create; the
    // same call succeeds below once the parent is there.
    EXPECT_FALSE(Files::WriteFileAtomic(dir / "shots" / "a.png", "x", Files::Folders::MustExist));
    EXPECT_FALSE(fs::exists(dir / "shots"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "no folder"));
    ASSERT_TRUE(Files::WriteFileAtomic(dir / "a.png", "x", Files::Folders::MustExist));
    EXPECT_EQ(Files::ReadWholeFile(dir / "a.png"), "x");
}

TEST(Files, UnsafeNamesAndLinksOutOfTheRootAreRefusedWithALogLine) {
    TempDir dir;
    // Has to come before the links are made: the constructor creates the cache folder they are
    // placed in.
    Files files(dir / "files", dir / "cache");
    testing::WriteFile(dir / "outside" / "secret.txt", "secret");
    fs::create_directory_symlink(dir / "outside", dir / "cache" / "out");
    fs::create_symlink(dir / "outside" / "secret.txt", dir / "cache" / "secret-link");
    fs::create_symlink(dir / "outside" / "not-there", dir / "cache" / "dangling");
    testing::WriteFile(dir / "cache" / "inner" / "ok.txt", "ok");
    fs::create_directory_symlink(dir / "cache" / "inner", dir / "cache" / "alias");

    // The last two names have no file at their end. Writing through "dangling" would create
    // outside/not-there, and "out/new.txt" would create a file behind a linked folder, so checking
    // only existing targets would miss both.
    for (const char* rel : {"../outside/secret.txt", "/etc/passwd", "out/secret.txt", "secret-link", "dangling",
                            "out/new.txt"}) {
        SCOPED_TRACE(rel);
        // A new catcher for each name, so that a line logged for an earlier name cannot satisfy
        // the check.
        LogCatcher log;
        EXPECT_EQ(files.Resolve(FileRoot::Cache, rel), std::nullopt);
        EXPECT_EQ(files.ReadBytes(FileRoot::Cache, rel), std::nullopt);
        EXPECT_FALSE(files.WriteAtomic(FileRoot::Cache, rel, "x"));
        EXPECT_FALSE(files.Remove(FileRoot::Cache, rel));
        EXPECT_FALSE(log.Lines().empty());
    }
    EXPECT_EQ(testing::ReadFile(dir / "outside" / "secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(dir / "outside" / "new.txt"));
    EXPECT_FALSE(fs::exists(dir / "outside" / "not-there"));
    // A link that stays inside the root is followed.
    EXPECT_EQ(files.ReadText(FileRoot::Cache, "alias/ok.txt"), "ok");
}

TEST(Files, DataDirComesFromTheFlagThenXdgThenHome) {
    struct Env {
        const char* name;
        std::optional<std::string> saved;
    } env[] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
    // The environment belongs to the whole process, so the old values are kept for later tests. An
    // empty optional means the variable was unset, which differs from set but empty.
    for (auto& e : env) {
        if (const char* v = getenv(e.name)) e.saved = v;
    }
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    // A given folder wins over both variables and is used as it stands, without "vestara"
    // appended.
    EXPECT_EQ(Files::DefaultDataDir("/given"), fs::path("/given"));
    EXPECT_EQ(Files::DefaultDataDir(), fs::path("/x/data/vestara"));
    // A relative XDG_DATA_HOME is treated like an unset one, so the result falls through to HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Files::DefaultDataDir(), fs::path("/home/p/.local/share/vestara"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Files::DefaultDataDir(), fs::path("/home/p/.local/share/vestara"));
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this loop; an early
    // return would leak the fake HOME into later tests.
    for (auto& e : env) {
        if (e.saved) {
            setenv(e.name, e.saved->c_str(), 1);
        } else {
            unsetenv(e.name);
        }
    }
}

}  // namespace
}  // namespace vestara
