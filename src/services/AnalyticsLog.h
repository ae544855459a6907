// The local analytics event log: one SQLite file in the data folder (WAL), separate from the
// preference store. Events and user properties are appended in order, the log is capped (the
// oldest rows go first, the number dropped is counted and logged), and the uploader reads the
// oldest rows in batches and deletes them once the collector has accepted them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "services/AnalyticsService.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vestara {

struct AnalyticsRecord {
    int64_t id = 0;            // row id, ascending in logging order (0 before it is stored)
    std::string kind;          // "event" or "user_property"
    std::string name;          // event or property name
    std::vector<AnalyticsParam> params;  // a user property holds one parameter "value"
    std::string userId;
    double time = 0;           // device UTC, Unix seconds
};

class AnalyticsLog {
public:
    static constexpr size_t kDefaultMaxRows = 10000;

    // Opens or creates the log at path (":memory:" for one that lives in memory only). An
    // unreadable file, or a database whose tables have another layout, is moved aside as
    // "<path>.corrupt-YYYYMMDD-HHMMSS" (Files::MoveAside) and a fresh log is created; when not
    // even that works the log lives in memory for this run (logged). Never null.
    static std::unique_ptr<AnalyticsLog> Open(const std::string& path, size_t maxRows = kDefaultMaxRows);
    // Reads an existing log without creating one; null (with a reason) when it cannot be read.
    static std::unique_ptr<AnalyticsLog> OpenReadOnly(const std::string& path, std::string& error);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // Appends one record (its id is assigned) and drops the oldest rows beyond the cap.
    bool Append(AnalyticsRecord& record);
    // Up to n of the oldest rows, oldest first.
    std::vector<AnalyticsRecord> Oldest(size_t n) const;
    std::vector<AnalyticsRecord> All() const;
    // Deletes every row up to and including id.
    void DeleteUpTo(int64_t id);
    size_t Count() const { return count_; }
    // Rows dropped by the cap over the log's whole life.
    uint64_t Dropped() const { return dropped_; }
    size_t MaxRows() const { return maxRows_; }

    // One record as a compact JSON object: {"id","kind","name","params":{...},"user_id","time"},
    // parameters in their logged order.
    static std::string ToJsonText(const AnalyticsRecord& record);
    // Writes every row as one JSON line each; false when the log cannot be read.
    static bool Dump(const std::string& path, std::ostream& out, std::string& error);

private:
    AnalyticsLog(std::string path, sqlite3* db, size_t maxRows, bool readOnly);
    bool Prepare(std::string& error);
    std::vector<AnalyticsRecord> Select(sqlite3_stmt* stmt) const;
    void ReadCounters();

    std::string path_;
    sqlite3* db_ = nullptr;
    size_t maxRows_;
    bool readOnly_ = false;
    size_t count_ = 0;
    uint64_t dropped_ = 0;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* oldest_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    sqlite3_stmt* deleteUpTo_ = nullptr;
    sqlite3_stmt* dropOldest_ = nullptr;
    sqlite3_stmt* setDropped_ = nullptr;
};

}  // namespace vestara
