/*
 * Exercises the SQLite event log through its own interface: records go in by Append and come back
 * through All, Oldest, Count or Dump. Tests about persistence write through one handle inside an
 * inner block, so that it is closed before a second handle reads the same file. The unusable-file
 * test spoils the path before opening it, then looks at both the moved copy and the fresh log.
 */
#include "services/AnalyticsLog.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

using testing::TempDir;

// Fixed user and time keep the expected JSON predictable. The half second in 1700000000.5 is
// exactly representable as a double, so it comes back and prints without rounding. The id is left
// alone because Append fills it in on the caller's record.
AnalyticsRecord Event(std::string name, std::vector<AnalyticsParam> params = {}) {
    AnalyticsRecord r;
    r.kind = "event";
    r.name = std::move(name);
    r.params = std::move(params);
    r.userId = "u1";
    r.time = 1700000000.5;
    return r;
}

TEST(AnalyticsLogTest, KeepsTypedParametersInOrderAcrossReopening) {
    TempDir dir;
    std::string path = (dir / "analytics.db").string();
    {
        auto log = AnalyticsLog::Open(path);
        // The explicit types choose the variant alternatives: text, int64_t and double. The
        // std::get calls below throw if a value comes back as another alternative, for example if
        // 1 was stored as a double.
        auto e = Event("loading_finish", {{"placement", std::string("home")}, {"is_load", int64_t{1}}, {"load_time", 2.5}});
        ASSERT_TRUE(log->Append(e));
        EXPECT_GT(e.id, 0);
    }
    auto log = AnalyticsLog::Open(path);
    auto rows = log->All();
    // ASSERT rather than EXPECT, since rows[0] would be out of bounds on an empty result.
    ASSERT_EQ(rows.size(), 1u);
    const auto& r = rows[0];
    EXPECT_EQ(r.name, "loading_finish");
    EXPECT_EQ(r.userId, "u1");
    EXPECT_DOUBLE_EQ(r.time, 1700000000.5);
    ASSERT_EQ(r.params.size(), 3u);
    EXPECT_EQ(r.params[0].name, "placement");
    EXPECT_EQ(std::get<std::string>(r.params[0].value), "home");
    EXPECT_EQ(std::get<int64_t>(r.params[1].value), 1);
    EXPECT_DOUBLE_EQ(std::get<double>(r.params[2].value), 2.5);
    // A whole-text comparison also fixes the key order and the number format: the integer prints
    // as 1 and the double as 2.5. The id is 1 because this is the first row of a new file.
    EXPECT_EQ(AnalyticsLog::ToJsonText(r),
              R"({"id":1,"kind":"event","name":"loading_finish","params":{"placement":"home","is_load":1,"load_time":2.5},"user_id":"u1","time":1700000000.5})");
}

TEST(AnalyticsLogTest, CapDropsTheOldestAndCountsThem) {
    TempDir dir;
    std::string path = (dir / "analytics.db").string();
    testing::LogCatcher logLines;
    {
        auto log = AnalyticsLog::Open(path, 5);
        // Eight rows against a cap of five: e0, e1 and e2 are dropped, leaving e3 to e7.
        for (int i = 0; i < 8; ++i) {
            auto e = Event("e" + std::to_string(i));
            log->Append(e);
        }
        EXPECT_EQ(log->Count(), 5u);
        EXPECT_EQ(log->Dropped(), 3u);
    }
    EXPECT_TRUE(logLines.Has("dropped"));
    auto log = AnalyticsLog::Open(path, 5);
    auto rows = log->All();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front().name, "e3");
    EXPECT_EQ(rows.back().name, "e7");
    EXPECT_EQ(log->Dropped(), 3u) << "the count survives a restart";
}

TEST(AnalyticsLogTest, DeleteUpToRemovesOnlyTheUploadedRows) {
    auto log = AnalyticsLog::Open(":memory:");
    std::vector<AnalyticsRecord> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(Event("e" + std::to_string(i)));
        log->Append(rows.back());
    }
    auto batch = log->Oldest(2);
    ASSERT_EQ(batch.size(), 2u);
    // The batch holds e0 and e1, so deleting up to the id of e1 leaves e2 and e3. This relies on
    // ids rising in the order of appending.
    log->DeleteUpTo(batch.back().id);
    EXPECT_EQ(log->Count(), 2u);
    EXPECT_EQ(log->Oldest(10).front().name, "e2");
}

// Kept copies of unusable logs in the folder, sorted.
std::vector<std::string> KeptCopies(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename().string();
        // Matches a date of eight digits and a time of six, with an optional counter, such as
        // analytics.db.corrupt-20250301-100000-1. The live analytics.db does not match and is not
        // counted.
        if (std::regex_match(name, std::regex(R"(analytics\.db\.corrupt-\d{8}-\d{6}(-\d+)?)"))) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The ASSERT macros need a function returning void. A failure in here ends this helper, and the
// calling test carries on.
void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A file that is no database, and a database whose tables have another layout, are both moved
// aside under a timestamped name, and the events go on to a fresh log on disk; a second bad file
// is kept beside the first, never over it.
TEST(AnalyticsLogTest, AnUnusableLogIsMovedAsideUnderItsOwnNameAndLoggingGoesOnToDisk) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
        const char* logged;
    };
    const Case cases[] = {
        {"not a database", [](const std::string& path) { testing::WriteFile(path, std::string(4096, 'x')); }, "unreadable"},
        {"another events table", [](const std::string& path) { MakeDatabase(path, "CREATE TABLE events (x INTEGER)"); },
         "another layout"},
        {"a view named events", [](const std::string& path) { MakeDatabase(path, "CREATE VIEW events AS SELECT 1 AS id"); },
         "another layout"},
    };
    TempDir dir;
    std::string path = (dir / "analytics.db").string();
    size_t kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left a fresh, valid log at this path. Without the removal, CREATE
        // TABLE events would fail because that table already exists. The moved copies stay in the
        // shared folder, so the expected count goes 1, 2, 3.
        std::filesystem::remove(path);
        c.spoil(path);
        testing::LogCatcher logLines;
        {
            auto log = AnalyticsLog::Open(path);
            auto e = Event("after");
            EXPECT_TRUE(log->Append(e));
        }
        EXPECT_TRUE(logLines.Has(c.logged));
        EXPECT_FALSE(logLines.Has("kept in memory"));
        EXPECT_EQ(KeptCopies(dir).size(), ++kept) << "each bad file is kept under a name of its own";
        std::string error;
        // The writing handle was closed at the end of the block above, so this count comes from
        // the file and not from anything the first handle held in memory.
        auto reopened = AnalyticsLog::OpenReadOnly(path, error);
        ASSERT_TRUE(reopened) << error;
        EXPECT_EQ(reopened->Count(), 1u) << "the event went to the fresh log on disk";
    }
}

TEST(AnalyticsLogTest, DumpWritesOneJsonLinePerRow) {
    TempDir dir;
    std::string path = (dir / "analytics.db").string();
    {
        auto log = AnalyticsLog::Open(path);
        auto a = Event("app_open");
        // The amount is passed as text, so it must appear quoted in the JSON. The check below
        // compares with the string "100", which a number would not equal.
        auto b = Event("source", {{"type", std::string("SOFT")}, {"amount", std::string("100")}});
        log->Append(a);
        log->Append(b);
    }
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(AnalyticsLog::Dump(path, out, error)) << error;
    std::istringstream lines(out.str());
    std::string line;
    std::vector<nlohmann::json> parsed;
    while (std::getline(lines, line)) parsed.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1]["name"], "source");
    EXPECT_EQ(parsed[1]["params"]["amount"], "100");

    std::ostringstream none;
    // A missing file is reported through the return value and the error text.
    EXPECT_FALSE(AnalyticsLog::Dump((dir / "absent.db").string(), none, error));
    EXPECT_NE(error.find("no event log"), std::string::npos);
}

}  // namespace
}  // namespace vestara
