/*
 * Exercises a typed key-value store that keeps its rows in an SQLite file and answers reads from a
 * mirror in memory. Most checks therefore come in pairs: one on the store that made the change,
 * one on a store opened afterwards from the same file. Inner scopes close the first store, so the
 * second can only know what reached the disk. Helpers with their own SQLite connections plant rows
 * and triggers or read the file past the mirror. Two tests fork a child, because a file size limit
 * and a SIGKILL affect a whole process.
 */
#include "io/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <optional>
#include <regex>
#include <stdexcept>

#include "IoTestSupport.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;
using testing::LogCatcher;
using testing::TempDir;

// Runs SQL on a connection of its own, past the store's checks. A failed ASSERT here returns from
// this helper only, so the calling test goes on.
void RawExec(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a file that does not exist yet, which the case with another table
    // layout relies on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // On success the message stays null, and sqlite3_free accepts null.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The int under key as another connection to the file sees it (nullopt: absent).
std::optional<int> RawInt(const fs::path& path, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    // Read-only and without the create flag, so looking at a missing file fails instead of making
    // an empty one.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        // SQLITE_STATIC makes SQLite use the caller's bytes without a copy; key outlives the
        // statement, which is finalized before the return.
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        // An absent key ends in SQLITE_DONE rather than SQLITE_ROW, which leaves the result at
        // nullopt.
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Closed on both paths, since SQLite usually hands out a handle even when opening fails.
    sqlite3_close(db);
    return value;
}

TEST(Prefs, ValuesOfEachTypeSurviveReopenInWalMode) {
    TempDir dir;
    const std::string path = (dir / "prefs.db").string();
    // The explicit length keeps all three bytes; built from the bare literal, the string would end
    // at the NUL and hold only "a".
    const std::string withNul("a\0b", 3);
    {
        auto prefs = Prefs::Open(path);
        ASSERT_TRUE(prefs);
        prefs->SetInt("cur_level", 12);
        prefs->SetInt("min", INT32_MIN);
        prefs->SetInt("max", INT32_MAX);
        prefs->SetFloat("volume", 0.3f);
        // Neither 0.3f nor -1e-7f is a short decimal, and both are compared exactly below, so
        // storage that rounds them would fail.
        prefs->SetFloat("neg", -1e-7f);
        prefs->SetString("name", "Ève ✨");
        prefs->SetString("empty", "");
        prefs->SetString("nul", withNul);
        prefs->SetString("retyped", "text");
        prefs->SetInt("retyped", 5);  // a set replaces the type as well as the value
        // Looked for while the store is open: SQLite normally removes the log when the last
        // connection to a WAL database closes.
        EXPECT_TRUE(fs::exists(path + "-wal"));
        EXPECT_EQ(prefs->FailedWrites(), 0);
    }
    auto prefs = Prefs::Open(path);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("cur_level"), 12);
    EXPECT_EQ(prefs->GetInt("min"), INT32_MIN);
    EXPECT_EQ(prefs->GetInt("max"), INT32_MAX);
    EXPECT_EQ(prefs->GetFloat("volume"), 0.3f);
    EXPECT_EQ(prefs->GetFloat("neg"), -1e-7f);
    EXPECT_EQ(prefs->GetString("name"), "Ève ✨");
    // An empty string is a value, not an absence, so presence and type are checked apart from the
    // content.
    EXPECT_TRUE(prefs->Has("empty"));
    EXPECT_EQ(prefs->TypeOf("empty"), PrefType::String);
    EXPECT_EQ(prefs->GetString("nul"), withNul);
    EXPECT_EQ(prefs->TypeOf("retyped"), PrefType::Int);
    EXPECT_EQ(prefs->GetInt("retyped"), 5);
    // Keys come back sorted, not in the order they were set, and "retyped" appears once although
    // it was set twice.
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"cur_level", "empty", "max", "min", "name", "neg", "nul",
                                                       "retyped", "volume"}));
}

// Reads never convert between types: the string "9" read as an int gives the default -1, not 9,
// and the int 7 read as a float gives -1.
TEST(Prefs, AbsentKeysAndOtherTypesReadAsTheDefault) {
    // SQLite's name for a private database without a file; it vanishes with the connection.
    auto prefs = Prefs::Open(":memory:");
    ASSERT_TRUE(prefs);
    prefs->SetInt("i", 7);
    prefs->SetFloat("f", 2.5f);
    prefs->SetString("s", "9");
    // One row per key, with the result expected from each getter. The defaults -1, -1.f and "def"
    // differ from every stored value, so a default cannot pass for a real read.
    struct Case {
        const char* key;
        PrefType type;
        int32_t asInt;
        float asFloat;
        std::string asString;
    } cases[] = {
        {"i", PrefType::Int, 7, -1.f, "def"},
        {"f", PrefType::Float, -1, 2.5f, "def"},
        {"s", PrefType::String, -1, -1.f, "9"},
        {"missing", PrefType::None, -1, -1.f, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs->TypeOf(c.key), c.type);
        EXPECT_EQ(prefs->Has(c.key), c.type != PrefType::None);
        EXPECT_EQ(prefs->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(prefs->GetFloat(c.key, -1.f), c.asFloat);
        EXPECT_EQ(prefs->GetString(c.key, "def"), c.asString);
    }
}

// A saved value of another type than the one asked for (a string under "cur_cash") is named
// in a warning with the default that applies, once per key.
TEST(Prefs, AValueOfTheWrongTypeIsWarnedWithItsKeyAndTheDefault) {
    auto prefs = Prefs::Open(":memory:");
    prefs->SetString("cur_cash", "lots");
    prefs->SetInt("PLAYER_NAME", 5);
    prefs->SetFloat("cur_gem", 2.5f);
    struct Case {
        const char* key;
        // Wraps the getter, since each case asks for another type with its own default; true means
        // the default came back.
        std::function<bool()> readsTheDefault;
        const char* warning;
    } cases[] = {
        {"cur_cash", [&] { return prefs->GetInt("cur_cash", 1000) == 1000; }, "'cur_cash' holds a string, not an int; the default 1000 applies"},
        {"PLAYER_NAME", [&] { return prefs->GetString("PLAYER_NAME", "Player1") == "Player1"; },
         "'PLAYER_NAME' holds an int, not a string; the default \"Player1\" applies"},
        {"cur_gem", [&] { return prefs->GetInt("cur_gem", 10) == 10; }, "'cur_gem' holds a float, not an int; the default 10 applies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new catcher for each case keeps the count to the lines of that case.
        LogCatcher log;
        EXPECT_TRUE(c.readsTheDefault());
        // The repeated read must still give the default but add no second warning.
        EXPECT_TRUE(c.readsTheDefault());
        EXPECT_EQ(log.Count(LogLevel::Warn, c.warning), 1u) << "warned once per key";
    }
    LogCatcher log;
    EXPECT_EQ(prefs->GetInt("missing", 3), 3);
    // The earlier read as an int left the saved string alone, so asking for the right type still
    // finds it.
    EXPECT_EQ(prefs->GetString("cur_cash", "x"), "lots");
    EXPECT_TRUE(log.Lines().empty()) << "an absent key and a key of the asked type are no news";
}

// One preference value keeps at most kMaxStringBytes: a longer one, set or found in the file, is
// cut at a whole UTF-8 character and the cut is warned about.
TEST(Prefs, StringsAreBoundedToTheLimitOfOneValue) {
    constexpr size_t kMax = Prefs::kMaxStringBytes;
    TempDir dir;
    const fs::path path = dir / "prefs.db";
    // One byte followed by two-byte characters, so each é starts at an odd offset. With a limit of
    // 8, the é at offsets 7 and 8 straddles the cut and 7 bytes remain; hence the kMax - 1
    // expected below.
    const std::string accents = [&] {
        std::string s = "a";
        while (s.size() < kMax + 8) s += "\xc3\xa9";  // é: the limit falls inside one
        return s;
    }();
    struct Case {
        const char* name;
        std::string value;
        // Bytes expected to remain; equal to the size of value when nothing is cut.
        size_t kept;
    } cases[] = {
        {"at the limit", std::string(kMax, 'x'), kMax},
        {"over it", std::string(kMax + 1, 'x'), kMax},
        {"a character across the limit", accents, kMax - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCatcher log;
        {
            auto prefs = Prefs::Open(path.string());
            prefs->SetString("PLAYER_NAME", c.value);
            // Read back from the store that set it: the mirror already holds the cut value, not
            // the long one until the next open.
            EXPECT_EQ(prefs->GetString("PLAYER_NAME"), c.value.substr(0, c.kept));
        }
        // A value exactly at the limit is kept whole and must not warn, so the warning is expected
        // only where bytes were lost.
        EXPECT_EQ(log.Has(LogLevel::Warn, "cut to " + std::to_string(c.kept)), c.kept < c.value.size());
        // Comes after the log check, so the warning seen there stems from the set and not from
        // this load.
        EXPECT_EQ(Prefs::Open(path.string())->GetString("PLAYER_NAME").size(), c.kept);
    }
    // A huge value written into the file by other means is read only up to the limit.
    RawExec(path, "UPDATE prefs SET value = hex(zeroblob(100000)) WHERE key = 'PLAYER_NAME'");
    LogCatcher log;
    // hex() writes two digits per byte, so 100000 zero bytes become 200000 characters '0'. The
    // update leaves the type column alone, so the row still loads as a string.
    EXPECT_EQ(Prefs::Open(path.string())->GetString("PLAYER_NAME"), std::string(kMax, '0'));
    EXPECT_TRUE(log.Has(LogLevel::Warn, "'PLAYER_NAME' has 200000 bytes"));
}

TEST(Prefs, DeletesAreWrittenThrough) {
    TempDir dir;
    const std::string path = (dir / "prefs.db").string();
    {
        auto prefs = Prefs::Open(path);
        prefs->SetInt("a", 1);
        prefs->SetInt("b", 2);
        prefs->SetInt("c", 3);
        prefs->Delete("b");
        // Deleting a key that was never set changes nothing; "a" and "c" must still be there after
        // the reopen.
        prefs->Delete("never-set");
        EXPECT_FALSE(prefs->Has("b"));
    }
    {
        auto prefs = Prefs::Open(path);
        EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"a", "c"}));
        prefs->DeleteAll();
        EXPECT_TRUE(prefs->Keys().empty());
    }
    // The temporary store lives to the end of the statement, long enough for Keys().
    EXPECT_TRUE(Prefs::Open(path)->Keys().empty());
}

TEST(Prefs, NanIsRefusedAndThePreviousValueStays) {
    LogCatcher log;
    auto prefs = Prefs::Open(":memory:");
    prefs->SetFloat("x", 1.5f);
    // SQLite would store a bound NaN as NULL, so the number could not be read back. Refusing it
    // before the mirror changes keeps 1.5 readable.
    prefs->SetFloat("x", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(prefs->GetFloat("x"), 1.5f);
    EXPECT_TRUE(log.Has(LogLevel::Warn, "NaN"));
}

// Unreadable files are kept next to the fresh store, never overwritten.
TEST(Prefs, AnUnreadableStoreIsMovedAsideAndReported) {
    struct Case {
        const char* name;
        // Writes the unusable file at the given path. The lambdas capture nothing, so they convert
        // to a plain function pointer.
        void (*make)(const fs::path&);
        bool hasWal;
    } cases[] = {
        {"garbage bytes",
         [](const fs::path& p) {
             // These bytes lack the header every SQLite database starts with. The other case is a
             // valid database whose prefs table has the wrong columns.
             testing::WriteFile(p, std::string(4096, '\x5a') + "not a database");
             testing::WriteFile(p.string() + "-wal", "stale wal");
         },
         true},
        {"another table layout", [](const fs::path& p) { RawExec(p, "CREATE TABLE prefs (name TEXT, v);"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir / "prefs.db";
        c.make(path);
        // Taken before the open, so the file moved aside can be compared with it byte for byte.
        const std::string original = testing::ReadFile(path);
        LogCatcher log;
        {
            auto prefs = Prefs::Open(path.string());
            ASSERT_TRUE(prefs);
            EXPECT_TRUE(prefs->Keys().empty());
            // Read again at the end, to show that the replacement store is a real file at the
            // original path.
            prefs->SetInt("fresh", 1);
        }
        EXPECT_TRUE(log.Has(LogLevel::Error, "corrupt or unreadable"));

        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            std::string name = entry.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos) aside.push_back(name);
        }
        // Directory order is unspecified. Sorted, the database comes before its own "-wal" file,
        // because a name that is a prefix of another sorts first; aside[0] relies on this.
        std::sort(aside.begin(), aside.end());
        ASSERT_FALSE(aside.empty());
        // regex_match must cover the whole name: the suffix is eight digits, a dash and six
        // digits, with nothing after them.
        EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})"))) << aside[0];
        EXPECT_TRUE(testing::ReadFile(dir / aside[0]) == original) << "the moved file differs from the original";
        if (c.hasWal) {
            // The log moves under the same new name as its database, so the pair stays together
            // and no old log lies beside the fresh store.
            EXPECT_EQ(testing::ReadFile(dir / (aside[0] + "-wal")), "stale wal");
        }
        // The second open must accept the fresh store rather than move it aside as well.
        EXPECT_EQ(Prefs::Open(path.string())->GetInt("fresh"), 1);
    }
}

TEST(Prefs, AFailedWriteIsLoggedAndKeepsTheValueInMemory) {
    TempDir dir;
    const fs::path path = dir / "prefs.db";
    // Creates the prefs table, which the trigger needs, and closes the store again at the end of
    // the statement.
    Prefs::Open(path.string())->SetInt("seed", 1);
    // A trigger stands in for a disk that refuses the write.
    RawExec(path, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'bad' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    LogCatcher log;
    {
        auto prefs = Prefs::Open(path.string());
        prefs->SetInt("bad", 5);
        prefs->SetInt("good", 6);
        // The mirror takes the value although the file refused it, so the running program keeps
        // what it set.
        EXPECT_EQ(prefs->GetInt("bad"), 5);
        // Only "bad" counts; the write of "good" after it must succeed on its own.
        EXPECT_EQ(prefs->FailedWrites(), 1);
        EXPECT_TRUE(log.Has(LogLevel::Error, "'bad'"));
    }
    auto prefs = Prefs::Open(path.string());
    // Only the mirror held the value, so it is gone once a new store loads from the file.
    EXPECT_FALSE(prefs->Has("bad"));
    EXPECT_EQ(prefs->GetInt("good"), 6);
}

TEST(Prefs, OpenFailsWithALogLineWhenNoStoreCanBeCreated) {
    TempDir dir;
    testing::WriteFile(dir / "plain-file", "x");
    LogCatcher log;
    // A regular file stands where the path needs a directory, so neither a directory nor a
    // database can be made there.
    EXPECT_EQ(Prefs::Open((dir / "plain-file" / "prefs.db").string()), nullptr);
    EXPECT_FALSE(log.Lines().empty());
}

TEST(Prefs, RowsThatCannotBeReadAreSkippedButKept) {
    TempDir dir;
    const fs::path path = dir / "prefs.db";
    Prefs::Open(path.string())->SetInt("good", 1);
    // Two kinds of odd row: a type number the store does not know, and the type of an int whose
    // value is text.
    RawExec(path, "INSERT INTO prefs VALUES('odd_type', 9, 1); INSERT INTO prefs VALUES('int_as_text', 1, 'x');");
    LogCatcher log;
    {
        auto prefs = Prefs::Open(path.string());
        // Loading leaves both rows out of the mirror, so they look absent to a caller.
        EXPECT_EQ(prefs->Keys(), std::vector<std::string>{"good"});
        EXPECT_EQ(prefs->GetInt("int_as_text", -1), -1);
        EXPECT_TRUE(log.Has(LogLevel::Warn, "odd_type"));
    }
    RawExec(path, "DELETE FROM prefs WHERE key = 'good'");  // the odd rows are still in the file
    sqlite3* db = nullptr;
    // Counted on a raw connection, because the store itself does not show rows it skipped.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Three rows less "good" leaves the two odd ones; a load that cleaned them out would give 0.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 2);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// A transaction sets "keep" from 1 to 10, adds "new" and deletes "gone". Committed, all three
// changes are in the file and the mirror; in every other way it ends, neither holds any of them,
// and nothing of it was visible to another connection before the end.
TEST(Prefs, ATransactionIsCommittedWholeOrNotAtAll) {
    struct Case {
        const char* name;
        bool refuseKeyBad;  // the file refuses a write of the key "bad" (a stand-in for a failing disk)
        std::function<bool(Prefs&)> more;  // after the three changes; its answer ends the writes
        // The expected answer of Transaction; it also decides which state the mirror and the file
        // must show afterwards.
        bool committed;
        const char* logged;  // in an error line, when not committed by the store's refusal
    };
    const Case cases[] = {
        {"committed", false, [](Prefs&) { return true; }, true, nullptr},
        {"abandoned by its writes", false, [](Prefs&) { return false; }, false, nullptr},
        {"a write refused by the file", true,
         [](Prefs& p) {
             // The refusal settles the outcome: returning true afterwards cannot commit the
             // transaction.
             p.SetInt("bad", 1);
             p.SetInt("after", 2);  // a write after the refusal must not land on its own
             return true;
         },
         false, "'bad'"},
        {"begun inside another", false,
         [](Prefs& p) {
             // The inner call is refused without its write taking effect, and it spoils the outer
             // transaction too, which fails although its writes return true.
             bool inner = p.Transaction([](Prefs& q) {
                 q.SetInt("inner", 1);
                 return true;
             });
             EXPECT_FALSE(inner);
             return true;
         },
         false, "inside another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so neither rows nor the trigger carry over.
        TempDir dir;
        const fs::path path = dir / "prefs.db";
        {
            auto seed = Prefs::Open(path.string());
            seed->SetInt("keep", 1);
            seed->SetInt("gone", 2);
        }
        if (c.refuseKeyBad)
            RawExec(path, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'bad' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        LogCatcher log;
        {
            auto prefs = Prefs::Open(path.string());
            // Shows that the lambda ran; otherwise the expectations inside it could be skipped
            // unnoticed.
            bool ran = false;
            bool answer = prefs->Transaction([&](Prefs& p) {
                ran = true;
                EXPECT_TRUE(p.InTransaction());
                p.SetInt("keep", 10);
                p.SetString("new", "x");
                p.Delete("gone");
                EXPECT_EQ(p.GetInt("keep"), 10) << "reads inside see the transaction's writes";
                EXPECT_FALSE(p.Has("gone"));
                // In WAL mode a second connection can read while a write transaction is open, and
                // it sees the last committed state: still 1, not 10.
                EXPECT_EQ(RawInt(path, "keep"), 1) << "nothing reaches the file before the commit";
                EXPECT_EQ(RawInt(path, "gone"), 2);
                // Runs after the three changes and the checks on them, so a refusal or an inner
                // call meets a transaction that already has work to undo.
                return c.more(p);
            });
            EXPECT_TRUE(ran);
            EXPECT_EQ(answer, c.committed);
            EXPECT_FALSE(prefs->InTransaction());
            EXPECT_EQ(prefs->GetInt("keep"), c.committed ? 10 : 1);
            EXPECT_EQ(prefs->Has("new"), c.committed);
            EXPECT_EQ(prefs->Has("gone"), !c.committed);
            // "after" matters most here: the trigger would let it through, so only the rollback
            // keeps it out.
            for (const char* extra : {"bad", "after", "inner"}) EXPECT_FALSE(prefs->Has(extra)) << extra;
            if (c.logged) {
                EXPECT_TRUE(log.Has(LogLevel::Error, c.logged)) << c.logged;
            }
            // The store goes on working after a transaction that did not commit.
            prefs->SetInt("later", 3);
        }
        // The same expectations as for the mirror, now on what the file holds; the two must agree
        // however the transaction ended.
        auto reopened = Prefs::Open(path.string());
        EXPECT_EQ(reopened->GetInt("keep"), c.committed ? 10 : 1);
        EXPECT_EQ(reopened->Has("new"), c.committed);
        EXPECT_EQ(reopened->Has("gone"), !c.committed);
        for (const char* extra : {"bad", "after", "inner"}) EXPECT_FALSE(reopened->Has(extra)) << extra;
        EXPECT_EQ(reopened->GetInt("later"), 3);
    }
}

TEST(Prefs, ATransactionWhoseWritesThrowIsRolledBack) {
    auto prefs = Prefs::Open(":memory:");
    prefs->SetInt("keep", 1);
    // The return type is spelled out because the body has no return statement and would otherwise
    // be deduced as void.
    EXPECT_THROW((void)prefs->Transaction([](Prefs& p) -> bool {
        p.SetInt("keep", 2);
        throw std::runtime_error("boom");
    }),
                 std::runtime_error);
    EXPECT_FALSE(prefs->InTransaction());
    EXPECT_EQ(prefs->GetInt("keep"), 1);
    // SQLite refuses to begin a transaction inside an open one, so this success shows that the
    // exception left none behind.
    EXPECT_TRUE(prefs->Transaction([](Prefs& p) {
        p.SetInt("keep", 3);
        return true;
    }));
    EXPECT_EQ(prefs->GetInt("keep"), 3);
}

// A commit that fails (here the file may not grow: a full disk) leaves the mirror as it was, so no
// caller reports as done what the file lacks. Run in a child: the size limit is process-wide.
TEST(Prefs, AFailedCommitPutsTheMirrorBack) {
    TempDir dir;
    const std::string path = (dir / "prefs.db").string();
    // Closed before the fork: an SQLite connection must not be carried into a child process.
    Prefs::Open(path)->SetInt("keep", 1);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child reports through exit codes, since failures recorded by its copy of the test
    // framework would not reach the parent. _exit also skips destructors, so the child's copy of
    // dir is not torn down.
    if (pid == 0) {
        testing::LogCatcher log;
        auto prefs = Prefs::Open(path);
        if (!prefs) _exit(2);
        std::error_code ec;
        const auto walSize = fs::file_size(path + "-wal", ec);
        // Writing past the limit raises SIGXFSZ, which would end the process. Ignored, the write
        // fails with an error that SQLite can report.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is the present size of the log, so bytes within it can be rewritten but the
        // file cannot grow; without a log it is zero.
        rlimit limit{static_cast<rlim_t>(ec ? 0 : walSize), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        bool committed = prefs->Transaction([](Prefs& p) {
            p.SetInt("keep", 2);
            p.SetString("big", std::string(256 * 1024, 'x'));  // more than the limit lets the log grow by
            return true;
        });
        if (committed) _exit(4);
        // Both kinds of change must be undone: the overwritten value returns and the added key
        // disappears.
        if (prefs->GetInt("keep") != 1 || prefs->Has("big")) _exit(5);
        // The failed commit counts once, not once for each of the two sets.
        if (prefs->FailedWrites() != 1) _exit(6);
        if (prefs->InTransaction()) _exit(7);
        if (!log.Has(LogLevel::Error, "could not be committed")) _exit(8);  // the statements themselves went through
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2 open, 3 limit, 4 committed, 5 mirror kept the writes, 6 not counted, 7 still open, "
                                          "8 not the commit that failed";
    // The limit applied to the child alone, so the parent opens the store normally.
    auto prefs = Prefs::Open(path);
    EXPECT_EQ(prefs->GetInt("keep"), 1);
    EXPECT_FALSE(prefs->Has("big"));
}

// A child process writes keys in a loop, reporting each committed index; killed mid-loop, every
// reported key must be there with its value.
TEST(Prefs, KillMidLoopKeepsEveryCommittedKey) {
    TempDir dir;
    const std::string path = (dir / "prefs.db").string();
    // Carries the indexes from the child to the parent: fds[0] is the reading end, fds[1] the
    // writing end.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto prefs = Prefs::Open(path);
        if (!prefs) _exit(2);
        for (int32_t i = 0; i < 100000000; ++i) {
            // The value follows from the index, so the parent can check it without being told: k7
            // holds 22.
            prefs->SetInt("k" + std::to_string(i), i * 3 + 1);
            if (prefs->FailedWrites() != 0) _exit(3);
            // Sent only after the set has returned without a failed write, so a reported index
            // stands for a key that must survive.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        _exit(0);
    }
    // The parent's copy of the writing end has to go, or the reads after the kill would never see
    // the end of the pipe and would block.
    close(fds[1]);
    int32_t last = -1, index = 0;
    while (last < 2000 && read(fds[0], &index, sizeof index) == sizeof index) last = index;
    // SIGKILL cannot be caught, so the child closes nothing and the store is left as it was at
    // that moment.
    kill(pid, SIGKILL);
    while (read(fds[0], &index, sizeof index) == sizeof index) last = index;  // reports sent before the kill
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that stopped by itself, for instance with status 3 after a failed write, fails here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with status " << status;
    ASSERT_GE(last, 2000);

    auto prefs = Prefs::Open(path);
    ASSERT_TRUE(prefs);
    // Runs up to the last reported index. One more key may be in the file, set but not yet
    // reported when the child died, and is not checked.
    for (int32_t i = 0; i <= last; ++i) {
        ASSERT_EQ(prefs->GetInt("k" + std::to_string(i), -1), i * 3 + 1) << "key k" << i << " of " << last;
    }
}

}  // namespace
}  // namespace vestara
