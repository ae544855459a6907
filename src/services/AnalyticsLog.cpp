/*
 * Keeps analytics events as rows of an SQLite table until they are uploaded, dropping the oldest
 * when a row limit is passed. Append writes one event per transaction; a consumer reads a batch
 * with Oldest and then passes an id to DeleteUpTo to remove the rows up to it. Statements are
 * prepared once when the log opens and reused, so each use starts with a reset, and a null
 * statement marks an operation this log cannot do. The row count and the total of dropped events
 * are mirrored in memory and read from the file on opening.
 */
#include "services/AnalyticsLog.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "io/CommitPoints.h"
#include "io/Files.h"
#include "io/Json.h"
#include "services/AnalyticsParamsJson.h"

namespace vestara {

namespace {

constexpr const char* kTag = "analytics";
constexpr const char* kMemoryPath = ":memory:";

// AUTOINCREMENT never gives an id out twice, even after the table has been emptied, so a
// DeleteUpTo with an old id cannot reach events appended later.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
    "name TEXT NOT NULL, params TEXT NOT NULL, user_id TEXT NOT NULL, time REAL NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
constexpr const char* kInsert = "INSERT INTO events(kind, name, params, user_id, time) VALUES(?1, ?2, ?3, ?4, ?5)";
constexpr const char* kOldest = "SELECT id, kind, name, params, user_id, time FROM events ORDER BY id LIMIT ?1";
constexpr const char* kAll = "SELECT id, kind, name, params, user_id, time FROM events ORDER BY id";
constexpr const char* kDeleteUpTo = "DELETE FROM events WHERE id <= ?1";
constexpr const char* kDropOldest = "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)";
constexpr const char* kSetDropped =
    "INSERT INTO meta(key, value) VALUES('dropped', ?1) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

bool Exec(sqlite3* db, const char* sql, std::string& error, int* code = nullptr) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code) *code = rc;
    if (rc == SQLITE_OK) return true;
    // SQLite allocates message, so its text is copied before the free below; when there is none,
    // the general text for the code is used, and freeing null does nothing.
    error = std::string(sql).substr(0, 40) + ": " + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
}

bool Unreadable(int rc) {
    // The low byte of an extended result code is its primary code: 267, a special case of
    // SQLITE_CORRUPT, gives 11, which is SQLITE_CORRUPT itself.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Parameters are stored as [[name, "s"|"i"|"d", value], ...] so their types and order survive.
std::string EncodeParams(const std::vector<AnalyticsParam>& params) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : params) {
        if (const auto* s = std::get_if<std::string>(&p.value)) {
            list.push_back({p.name, "s", *s});
        } else if (const auto* i = std::get_if<int64_t>(&p.value)) {
            list.push_back({p.name, "i", *i});
        } else {
            double d = std::get<double>(p.value);
            // JSON has no NaN or infinity, so both are stored as null under the tag "d", and
            // DecodeParams reads that null back as NaN.
            list.push_back({p.name, "d", std::isfinite(d) ? nlohmann::json(d) : nlohmann::json(nullptr)});
        }
    }
    return DumpJson(list);
}

std::vector<AnalyticsParam> DecodeParams(std::string_view text) {
    std::vector<AnalyticsParam> params;
    nlohmann::json list;
    if (!ParseJson(text, list, "stored analytics parameters") || !list.is_array()) return params;
    for (const auto& e : list) {
        // An entry of the wrong shape is skipped alone; the parameters around it are still
        // returned.
        if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string()) continue;
        AnalyticsParam p;
        p.name = e[0].get<std::string>();
        const std::string type = e[1].get<std::string>();
        if (type == "s" && e[2].is_string()) {
            p.value = e[2].get<std::string>();
        } else if (type == "i" && e[2].is_number_integer()) {
            p.value = e[2].get<int64_t>();
        } else if (type == "d" && e[2].is_number()) {
            // The tag decides the type, not the number's spelling: ["x","d",3] is read back as the
            // double 3.0, while ["x","i",3] stays an integer.
            p.value = e[2].get<double>();
        } else if (type == "d") {
            p.value = std::nan("");
        } else {
            continue;
        }
        params.push_back(std::move(p));
    }
    return params;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    // SQLite returns null for a NULL column or when memory runs out, and a std::string must not be
    // built from null.
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// A limit of 0 is raised to 1, since Append would otherwise drop each event in the same
// transaction that inserted it.
AnalyticsLog::AnalyticsLog(std::string path, sqlite3* db, size_t maxRows, bool readOnly)
    : path_(std::move(path)), db_(db), maxRows_(maxRows == 0 ? 1 : maxRows), readOnly_(readOnly) {}

AnalyticsLog::~AnalyticsLog() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones. Finalizing null does nothing, so a partly prepared log is handled too.
    for (sqlite3_stmt* s : {insert_, oldest_, all_, deleteUpTo_, dropOldest_, setDropped_}) sqlite3_finalize(s);
    if (db_) sqlite3_close(db_);
}

std::unique_ptr<AnalyticsLog> AnalyticsLog::Open(const std::string& path, size_t maxRows) {
    bool wrongSchema = false;
    auto attempt = [&](const std::string& p, std::string& error, int& code) -> std::unique_ptr<AnalyticsLog> {
        sqlite3* db = nullptr;
        code = sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK) {
            // A failed open usually still hands back a connection, which holds the error message
            // and has to be closed; the text is therefore read before the close.
            error = ErrorText(db, code);
            sqlite3_close(db);
            return nullptr;
        }
        // From here the log owns db, so every early return below closes the file, and Open can
        // move it aside with no connection left on it.
        std::unique_ptr<AnalyticsLog> log(new AnalyticsLog(p, db, maxRows, false));
        // WAL needs a file, so the memory store skips it. With WAL, synchronous=NORMAL keeps the
        // database consistent after a power cut, though the latest commits may be lost.
        if (p != kMemoryPath && !Exec(db, "PRAGMA journal_mode=WAL", error, &code)) return nullptr;
        if (!Exec(db, "PRAGMA synchronous=NORMAL", error, &code)) return nullptr;
        // A database whose tables have another layout (its own "events", a view of that name)
        // is as unusable as a corrupt one.
        if (!Exec(db, kSchema, error, &code)) {
            wrongSchema = (code & 0xff) == SQLITE_ERROR;
            return nullptr;
        }
        // CREATE TABLE IF NOT EXISTS accepts an existing table whatever its columns are; a
        // different layout shows only here, when statements naming those columns fail to compile.
        // The code is read from db before the return destroys log and closes it.
        if (!log->Prepare(error)) {
            code = sqlite3_errcode(db);
            wrongSchema = (code & 0xff) == SQLITE_ERROR;
            return nullptr;
        }
        log->ReadCounters();
        return log;
    };
    std::string error;
    int code = SQLITE_OK;
    if (auto log = attempt(path, error, code)) return log;
    // Only a corrupt file or a foreign layout is moved aside. Other failures, such as a locked
    // file or a missing permission, leave the file where it is and fall through to the memory
    // store.
    if (path != kMemoryPath && (Unreadable(code) || wrongSchema)) {
        std::string aside = Files::MoveAside(path);
        if (!aside.empty()) {
            Log::Error(kTag, "the event log ", path, wrongSchema ? " has another layout (" : " is unreadable (", error,
                       "); moved aside as ", aside, " and started afresh");
            wrongSchema = false;
            if (auto log = attempt(path, error, code)) return log;
        }
    }
    Log::Error(kTag, "cannot open the event log ", path, " (", error, "); events are kept in memory for this run");
    auto log = attempt(kMemoryPath, error, code);
    if (!log) {
        // Not even memory: an empty shell that logs each refused write.
        log.reset(new AnalyticsLog(kMemoryPath, nullptr, maxRows, false));
    }
    return log;
}

std::unique_ptr<AnalyticsLog> AnalyticsLog::OpenReadOnly(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = "no event log at " + path;
        return nullptr;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(db, rc);
        sqlite3_close(db);
        return nullptr;
    }
    // The row limit has no effect here, because a read-only log never appends.
    std::unique_ptr<AnalyticsLog> log(new AnalyticsLog(path, db, kDefaultMaxRows, true));
    if (!log->Prepare(error)) return nullptr;
    log->ReadCounters();
    return log;
}

bool AnalyticsLog::Prepare(std::string& error) {
    auto prep = [&](const char* sql, sqlite3_stmt*& stmt) {
        int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) error = ErrorText(db_, rc);
        return rc == SQLITE_OK;
    };
    if (!prep(kOldest, oldest_) || !prep(kAll, all_)) return false;
    // The write statements stay null in a read-only log, so Append refuses at its first check and
    // DeleteUpTo returns at once.
    if (readOnly_) return true;
    return prep(kInsert, insert_) && prep(kDeleteUpTo, deleteUpTo_) && prep(kDropOldest, dropOldest_) &&
           prep(kSetDropped, setDropped_);
}

void AnalyticsLog::ReadCounters() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count_ = static_cast<size_t>(sqlite3_column_int64(stmt, 0));
    // Finalizing null is allowed, so this also holds when the prepare failed, for example because
    // the table is absent.
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = 'dropped'", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        dropped_ = static_cast<uint64_t>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
}

bool AnalyticsLog::Append(AnalyticsRecord& record) {
    if (!insert_) {
        Log::Warn(kTag, "event \"", record.name, "\" not kept: the event log is not open");
        return false;
    }
    std::string error;
    // The insert, the removal of old rows and the new dropped total share one transaction, so the
    // file never holds one without the others.
    Exec(db_, "BEGIN", error);
    std::string params = EncodeParams(record.params);
    // A statement that has been stepped must be reset before it takes new values. SQLITE_TRANSIENT
    // makes SQLite copy each text, as the bindings outlive params and the caller's record.
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, record.kind.data(), static_cast<int>(record.kind.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, record.name.data(), static_cast<int>(record.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, params.data(), static_cast<int>(params.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 4, record.userId.data(), static_cast<int>(record.userId.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert_, 5, record.time);
    int rc = sqlite3_step(insert_);
    if (rc != SQLITE_DONE) {
        Log::Error(kTag, "cannot append event \"", record.name, "\": ", ErrorText(db_, rc));
        Exec(db_, "ROLLBACK", error);
        return false;
    }
    // Read before the trim below: its insert into meta can change the last rowid of the
    // connection.
    record.id = sqlite3_last_insert_rowid(db_);
    ++count_;
    if (count_ > maxRows_) {
        // Usually 1, but more after reopening with a smaller limit: 120 stored rows and a limit of
        // 100 make 121 after the insert, so 21 are dropped.
        int64_t excess = static_cast<int64_t>(count_ - maxRows_);
        sqlite3_reset(dropOldest_);
        sqlite3_bind_int64(dropOldest_, 1, excess);
        if (sqlite3_step(dropOldest_) == SQLITE_DONE) {
            // sqlite3_changes reports the latest write only, so it is read before setDropped_
            // runs.
            auto removed = static_cast<size_t>(sqlite3_changes(db_));
            count_ -= removed;
            dropped_ += removed;
            sqlite3_reset(setDropped_);
            sqlite3_bind_int64(setDropped_, 1, static_cast<int64_t>(dropped_));
            sqlite3_step(setDropped_);
            Log::Warn(kTag, "event log full (", maxRows_, " rows): dropped the ", removed, " oldest (", dropped_,
                      " dropped in all)");
        }
    }
    if (!Exec(db_, "COMMIT", error)) {
        Log::Error(kTag, "cannot commit event \"", record.name, "\": ", error);
        Exec(db_, "ROLLBACK", error);
        // count_ was already changed for the insert and the trim that were just undone, so it is
        // taken from the table again.
        ReadCounters();
        return false;
    }
    CommitPoints::Committed(std::filesystem::path(path_).filename().string(), record.kind + " " + record.name);
    return true;
}

std::vector<AnalyticsRecord> AnalyticsLog::Select(sqlite3_stmt* stmt) const {
    std::vector<AnalyticsRecord> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        AnalyticsRecord r;
        r.id = sqlite3_column_int64(stmt, 0);
        r.kind = ColumnText(stmt, 1);
        r.name = ColumnText(stmt, 2);
        r.params = DecodeParams(ColumnText(stmt, 3));
        r.userId = ColumnText(stmt, 4);
        r.time = sqlite3_column_double(stmt, 5);
        rows.push_back(std::move(r));
    }
    // After a failure partway the rows read so far are still returned, so a short list does not
    // prove that the log has no more.
    if (rc != SQLITE_DONE) Log::Error(kTag, "cannot read the event log: ", ErrorText(db_, rc));
    sqlite3_reset(stmt);
    return rows;
}

std::vector<AnalyticsRecord> AnalyticsLog::Oldest(size_t n) const {
    if (!oldest_) return {};
    sqlite3_reset(oldest_);
    // LIMIT 0 gives no rows. The ordering by id makes the last record's id the right argument for
    // DeleteUpTo once the batch is done with.
    sqlite3_bind_int64(oldest_, 1, static_cast<int64_t>(n));
    return Select(oldest_);
}

std::vector<AnalyticsRecord> AnalyticsLog::All() const {
    if (!all_) return {};
    sqlite3_reset(all_);
    return Select(all_);
}

void AnalyticsLog::DeleteUpTo(int64_t id) {
    if (!deleteUpTo_) return;
    sqlite3_reset(deleteUpTo_);
    sqlite3_bind_int64(deleteUpTo_, 1, id);
    int rc = sqlite3_step(deleteUpTo_);
    if (rc != SQLITE_DONE) {
        Log::Error(kTag, "cannot delete uploaded events: ", ErrorText(db_, rc));
        return;
    }
    auto removed = static_cast<size_t>(sqlite3_changes(db_));
    // The number of rows really removed counts, as the id itself says nothing about it: with ids
    // 11 to 60 stored, DeleteUpTo(20) removes 10 and leaves 40. The comparison keeps the unsigned
    // count from wrapping below zero.
    count_ = removed > count_ ? 0 : count_ - removed;
    CommitPoints::Committed(std::filesystem::path(path_).filename().string(), "uploaded rows deleted");
}

std::string AnalyticsLog::ToJsonText(const AnalyticsRecord& record) {
    auto params = AnalyticsParamsObject<nlohmann::ordered_json>(record.params);
    // ordered_json prints fields in the order they are added, where plain json would sort them by
    // name, so the order of these assignments is the output format.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = record.id;
    j["kind"] = record.kind;
    j["name"] = record.name;
    j["params"] = std::move(params);
    j["user_id"] = record.userId;
    j["time"] = record.time;
    return DumpJson(j);
}

bool AnalyticsLog::Dump(const std::string& path, std::ostream& out, std::string& error) {
    auto log = OpenReadOnly(path, error);
    if (!log) return false;
    // Writes one JSON object per line, oldest first. All() loads the whole log into memory before
    // the first line is written.
    for (const auto& record : log->All()) out << ToJsonText(record) << '\n';
    out.flush();
    return true;
}

}  // namespace vestara
