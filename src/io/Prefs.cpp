/*
 * Keeps typed key-value preferences in a SQLite table with a full in-memory copy in values_. Open
 * runs the steps in a fixed order: check and open the file, prepare the statements, switch to WAL,
 * then load the rows into the map. After that, reads are answered from the map alone, while writes
 * go to the database through Step and then change the map. Inside Transaction the old value of a
 * key is saved before its first change, so RollBack can bring the map back in line with the file.
 */
#include "io/Prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <type_traits>

#include "engine/core/Log.h"
#include "io/CommitPoints.h"
#include "io/Files.h"

namespace vestara {

namespace {

constexpr std::string_view kTag = "prefs";
constexpr char kMemoryPath[] = ":memory:";

// Stored in the type column; the numbers are part of the file format.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// The value column has no declared type, so SQLite keeps the storage class that was bound. LoadAll
// compares that class with the type column.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// Replaces type together with value, so a key can change from an int to a string without leaving a
// stale type behind.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";

// Why an open failed, and whether the file itself is at fault (then it is moved aside).
struct OpenFailure {
    std::string message;
    bool unreadable = false;
};

bool IsUnreadableCode(int rc) {
    // Extended result codes carry the primary code in their low byte: 267 & 0xff is 11, which is
    // SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int rc) {
    // Without a connection there is no stored message, so the generic text for the code is used.
    // With one, call this before anything else runs on db, since a later call can replace the
    // message.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Runs a statement that returns at most one text row (a pragma) and hands back that text.
bool RunPragma(sqlite3* db, const char* sql, std::string& result, OpenFailure& failure) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_DONE;
        }
    }
    // The error text is taken before the statement is finalized, while it still belongs to this
    // failure.
    if (rc != SQLITE_DONE) {
        failure.message = std::string(sql) + ": " + ErrorText(db, rc);
        failure.unreadable = IsUnreadableCode(rc);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

}  // namespace

// Takes ownership of db; the destructor closes it.
Prefs::Prefs(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

// Statements go first, because sqlite3_close refuses to close a connection that still has some.
// Finalizing a null statement does nothing, so this also works when Prepare stopped halfway.
Prefs::~Prefs() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    if (db_) sqlite3_close(db_);
}

namespace {

// One attempt at opening the store; on failure fills in why.
std::unique_ptr<sqlite3, int (*)(sqlite3*)> OpenDatabase(const std::string& path, OpenFailure& failure) {
    // A file that does not even start like a database is refused before SQLite opens it: SQLite
    // would otherwise discard a -wal file next to it, which has to be kept with the bad file.
    if (path != kMemoryPath) {
        std::ifstream in(path, std::ios::binary);
        char header[16] = {};
        in.read(header, sizeof header);
        std::streamsize got = in.gcount();
        // A missing or empty file gives got == 0 and passes, so SQLite can create the store in it.
        // The 16 bytes compared are the 15 visible characters and the terminating zero, which is
        // part of the header.
        if (got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0)) {
            failure.message = "the file is not a database";
            failure.unreadable = true;
            return {nullptr, sqlite3_close};
        }
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Wrapped before rc is checked, because SQLite normally hands back a handle even when opening
    // fails, and that handle must be closed too.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        failure.message = "open: " + ErrorText(raw, rc);
        std::error_code ec;
        // The file is there but SQLite will not open it: treat it as unreadable.
        failure.unreadable = IsUnreadableCode(rc) ||
                             ((rc & 0xff) == SQLITE_CANTOPEN && std::filesystem::is_regular_file(path, ec));
        db.reset();
        return db;
    }
    // Makes logged codes more specific. Comparisons with primary codes must mask the low byte from
    // here on, as IsUnreadableCode does.
    sqlite3_extended_result_codes(raw, 1);
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(raw, 2000);

    // Checks that only read come first, so a file we cannot use is moved aside unchanged.
    std::string result;
    if (!RunPragma(raw, "PRAGMA quick_check", result, failure)) return {nullptr, sqlite3_close};
    // A healthy file yields the single row "ok"; otherwise the first row describes a problem and
    // goes into the message.
    if (result != "ok") {
        failure.message = "integrity check: " + result;
        failure.unreadable = true;
        return {nullptr, sqlite3_close};
    }
    char* error = nullptr;
    // An existing prefs table is left as it is, even with other columns. Prepare is what detects
    // that case.
    rc = sqlite3_exec(raw, kCreateTable, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        failure.message = std::string("create table: ") + (error ? error : sqlite3_errstr(rc));
        failure.unreadable = IsUnreadableCode(rc);
        sqlite3_free(error);
        return {nullptr, sqlite3_close};
    }
    return db;
}

// Switches a store whose layout has been checked to WAL with NORMAL syncing: a commit survives
// a crash or kill of the process.
bool UseWal(sqlite3* db, const std::string& path, OpenFailure& failure) {
    std::string result;
    if (!RunPragma(db, "PRAGMA journal_mode=WAL", result, failure)) return false;
    if (result != "wal" && path != kMemoryPath) {
        Log::Warn(kTag, "the store at ", path, " runs in journal mode '", result, "' instead of WAL");
    }
    return RunPragma(db, "PRAGMA synchronous=NORMAL", result, failure);
}

}  // namespace

// Returns a loaded store, or null after logging. When the file itself is at fault it is moved
// aside and a second attempt starts with an empty one; other failures leave the file where it is.
std::unique_ptr<Prefs> Prefs::Open(const std::string& path) {
    namespace fs = std::filesystem;
    const bool inMemory = path == kMemoryPath;
    if (!inMemory) {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        // Errors are not examined here: if the folder could not be made, opening the database
        // fails and reports it.
        if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);
    }

    // A failed attempt destroys its connection before returning, so the file is closed by the time
    // it is moved aside.
    auto attempt = [&](OpenFailure& failure) -> std::unique_ptr<Prefs> {
        auto db = OpenDatabase(path, failure);
        if (!db) return nullptr;
        // release hands the connection to the new object, whose destructor closes it on the
        // failure paths below.
        std::unique_ptr<Prefs> prefs(new Prefs(path, db.release()));
        if (!prefs->Prepare()) {
            // The file opened but its table has another layout: it is not a store we can read.
            failure.message = "prepare: " + ErrorText(prefs->db_, sqlite3_errcode(prefs->db_));
            failure.unreadable = true;
            return nullptr;
        }
        // Comes after Prepare because switching to WAL changes the file, and a store with a
        // foreign layout should be moved aside before that happens.
        if (!UseWal(prefs->db_, path, failure)) return nullptr;
        prefs->LoadAll();
        return prefs;
    };

    OpenFailure failure;
    if (auto prefs = attempt(failure)) return prefs;
    // A busy database, for example, says nothing about the content, so it must not cost the user
    // the store. An in-memory store has no file to move.
    if (!failure.unreadable || inMemory) {
        Log::Error(kTag, "cannot open the preference store at ", path, ": ", failure.message);
        return nullptr;
    }

    Log::Error(kTag, "the preference store at ", path, " is corrupt or unreadable (", failure.message,
               "); moving it aside and starting a fresh store");
    std::string aside = Files::MoveAside(path);
    // If the bad file could not be moved, a retry would meet it again, so opening ends here.
    if (aside.empty()) return nullptr;
    Log::Error(kTag, "the unreadable store was kept as ", aside);

    OpenFailure second;
    if (auto prefs = attempt(second)) return prefs;
    Log::Error(kTag, "cannot create a fresh preference store at ", path, ": ", second.message);
    return nullptr;
}

// Compiling the statements doubles as the layout check. It fails when the table lacks one of the
// columns used, or when key has no unique constraint for the upsert's ON CONFLICT to match. The
// persistent flag tells SQLite that the statements will be kept and reused.
bool Prefs::Prepare() {
    return sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_, kDeleteAll, -1, SQLITE_PREPARE_PERSISTENT, &deleteAll_, nullptr) == SQLITE_OK;
}

namespace {

// The index is the position in the Value variant. This function and TypeOf both depend on the
// order int, float, string, so a change to the variant must be carried into both.
const char* TypeName(size_t index) { return index == 0 ? "an int" : index == 1 ? "a float" : "a string"; }

// The longest prefix of s within kMaxStringBytes that does not end inside a UTF-8 character.
std::string_view Bounded(std::string_view s) {
    if (s.size() <= Prefs::kMaxStringBytes) return s;
    // s[end] is the first byte cut off. While it is a continuation byte the cut lies inside a
    // character, so end moves back to that character's lead byte. If the limit falls between the
    // two bytes C3 A9, end steps back by one and both are dropped.
    size_t end = Prefs::kMaxStringBytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

}  // namespace

// Fills values_ from the table. A failure is logged but does not make Open fail, so the store may
// start with some or none of its values.
void Prefs::LoadAll() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr) != SQLITE_OK) {
        Log::Error(kTag, "cannot read the preference store: ", sqlite3_errmsg(db_));
        return;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The length is asked for after the text, so it counts the UTF-8 bytes just fetched, and a
        // key containing a zero byte is kept whole.
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        int type = sqlite3_column_int(stmt, 1);
        int storage = sqlite3_column_type(stmt, 2);
        // Rows we cannot read stay in the file untouched; the key reads as absent until it is set.
        if (type == kTypeInt && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            // An integer outside 32 bits, such as 2147483648, falls through to the warning below.
            // The key is moved from just before a continue, so it is still intact for that
            // message.
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                values_[std::move(key)] = static_cast<int32_t>(v);
                continue;
            }
        } else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            values_[std::move(key)] = static_cast<float>(sqlite3_column_double(stmt, 2));
            continue;
        } else if (type == kTypeString && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            const void* data = sqlite3_column_blob(stmt, 2);
            int size = sqlite3_column_bytes(stmt, 2);
            // SQLite returns a null pointer for a zero-length value, so an empty string needs the
            // fallback.
            std::string_view stored(data ? static_cast<const char*>(data) : "", static_cast<size_t>(size));
            std::string_view kept = Bounded(stored);
            if (kept.size() < stored.size())
                Log::Warn(kTag, "the saved value of '", key, "' has ", stored.size(), " bytes; only its first ", kept.size(),
                          " are read (a preference value keeps at most ", kMaxStringBytes, ")");
            // Just the copy in memory is shortened; the row keeps its full text until the key is
            // written again.
            values_[std::move(key)] = std::string(kept);
            continue;
        }
        Log::Warn(kTag, "ignoring the saved value of '", key, "': type ", type, " with storage class ", storage,
                  " is not readable");
    }
    // The loop also ends on an error. Rows read up to then stay in values_.
    if (rc != SQLITE_DONE) Log::Error(kTag, "reading the preference store stopped early: ", sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
}

// Runs a statement whose parameters are already bound, and counts and logs a failure. Write,
// Delete and DeleteAll all pass through here, which is what stops further writes once a
// transaction has failed.
bool Prefs::Step(sqlite3_stmt* stmt, std::string_view verb, std::string_view key) {
    if (transaction_) {
        // After a failed statement SQLite may already have ended the transaction on its own; the
        // later writes must not land one by one, so nothing more reaches the file.
        if (transaction_->failed || sqlite3_get_autocommit(db_)) {
            transaction_->failed = true;
            return false;
        }
    }
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        ++failedWrites_;
        if (transaction_) {
            transaction_->failed = true;
            Log::Error(kTag, "cannot ", verb, " '", key, "' in ", path_, ": ", ErrorText(db_, rc),
                       "; the transaction will be rolled back");
        } else {
            Log::Error(kTag, "cannot ", verb, " '", key, "' in ", path_, ": ", ErrorText(db_, rc),
                       "; the value is kept in memory only");
        }
    }
    // A statement has to be reset before it can be bound again, after a failure as well. Clearing
    // the bindings releases the copies of the key and value. The error text above had to be read
    // before this.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Inside a transaction nothing is committed yet; Transaction reports once for all its keys
    // after COMMIT.
    if (ok && !transaction_) CommitPoints::Committed("prefs", key);
    return ok;
}

// Runs SQL without parameters and logs a failure. It does not touch failedWrites_, so a caller for
// which the failure means a lost write counts it itself.
bool Prefs::Exec(const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        Log::Error(kTag, sql, " in ", path_, ": ", error ? error : sqlite3_errstr(rc), " (code ", rc, ")");
        // The message was allocated by SQLite and must go back to it, after the log line has used
        // it.
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Must be called before values_ changes. The first saved value wins: if a transaction sets a key
// from 1 to 2 and then to 3, a rollback has to return to 1.
void Prefs::Remember(std::string_view key) {
    if (!transaction_ || transaction_->before.find(key) != transaction_->before.end()) return;
    auto it = values_.find(key);
    // nullopt records that the key did not exist, which tells RollBack to erase it instead of
    // restoring a value.
    transaction_->before.emplace(std::string(key), it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
}

void Prefs::Write(std::string_view key, const Value& value) {
    Remember(key);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the key's storage need not outlive the
    // call.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, kTypeInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, kTypeFloat);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kTypeString);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    // The result is ignored on purpose of the design below: the map takes the new value even when
    // the file did not. Outside a transaction the value then lasts as long as this object; inside
    // one, the failed flag leads to a rollback that undoes it.
    Step(upsert_, "save", key);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

// Runs writes so that its changes are kept together or not at all, in the file and in values_. It
// returns true after a successful COMMIT; a false result or an exception from the callback rolls
// everything back.
bool Prefs::Transaction(const TransactionWrites& writes) {
    if (transaction_) {
        Log::Error(kTag, "a transaction was begun inside another one; refused, and the outer one will be rolled back");
        // Marking the outer transaction as failed means it cannot commit without the inner writes,
        // even if the callback ignores the false returned here.
        transaction_->failed = true;
        return false;
    }
    // IMMEDIATE takes the write lock now, so a conflict with another writer shows before the
    // callback has changed anything.
    if (!Exec("BEGIN IMMEDIATE")) {
        ++failedWrites_;
        Log::Error(kTag, "cannot begin a transaction in ", path_, "; nothing was written");
        return false;
    }
    // Set after BEGIN has succeeded, because from here on Step and Remember treat writes as part
    // of the transaction.
    transaction_.emplace(OpenTransaction{});
    bool keep = false;
    try {
        // An empty function counts as success and commits nothing.
        keep = writes ? writes(*this) : true;
    } catch (...) {
        RollBack();
        throw;
    }
    if (!keep || transaction_->failed) {
        // A callback that returned false chose to cancel, so an error is logged only when it
        // wanted to keep writes that failed.
        if (keep) Log::Error(kTag, "a write of the transaction failed; rolled back, nothing of it was kept");
        RollBack();
        return false;
    }
    if (!Exec("COMMIT")) {
        ++failedWrites_;
        Log::Error(kTag, "the transaction could not be committed to ", path_, "; rolled back, nothing of it was kept");
        RollBack();
        return false;
    }
    std::string keys;
    // Collected before the reset, which destroys the saved values. Changing keys a and b gives
    // "a,b".
    for (const auto& [key, before] : transaction_->before) keys += (keys.empty() ? "" : ",") + key;
    transaction_.reset();
    CommitPoints::Committed("prefs", "transaction " + keys);
    return true;
}

void Prefs::RollBack() {
    // A failed statement or commit may have ended the transaction already.
    if (!sqlite3_get_autocommit(db_) && !Exec("ROLLBACK"))
        Log::Error(kTag, "the rollback in ", path_, " failed; the file keeps its last committed state");
    // Puts the map back as it was at BEGIN. If the transaction changed volume from 1 to 2 and
    // created name, volume becomes 1 again and name is erased. The saved values can be moved out
    // because transaction_ is reset right after.
    for (auto& [key, before] : transaction_->before) {
        if (before) {
            values_[key] = std::move(*before);
        } else if (auto it = values_.find(key); it != values_.end()) {
            values_.erase(it);
        }
    }
    transaction_.reset();
}

// T is the stored type and D the type of the default, which lets GetString pass a string_view and
// build a string when one has to be returned. Nothing is converted: an int 3 read through GetFloat
// gives the default.
template <class T, class D>
T Prefs::Read(std::string_view key, const D& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return T(def);
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    // insert reports true for a key not yet in the set, so repeated reads of the same mismatched
    // key log a single warning.
    if (wrongTypeWarned_.insert(std::string(key)).second) {
        std::ostringstream shown;
        shown << def;
        Log::Warn(kTag, "'", key, "' holds ", TypeName(it->second.index()), ", not ", TypeName(Value(T()).index()),
                  "; the default ", std::is_same_v<T, std::string> ? "\"" + shown.str() + "\"" : shown.str(), " applies");
    }
    return T(def);
}

int32_t Prefs::GetInt(std::string_view key, int32_t def) const { return Read<int32_t>(key, def); }

float Prefs::GetFloat(std::string_view key, float def) const { return Read<float>(key, def); }

std::string Prefs::GetString(std::string_view key, std::string_view def) const { return Read<std::string>(key, def); }

void Prefs::SetInt(std::string_view key, int32_t v) { Write(key, Value(v)); }

void Prefs::SetFloat(std::string_view key, float v) {
    // SQLite stores NaN as NULL, which LoadAll could not read back as a float. Refusing it here
    // keeps memory and file the same.
    if (std::isnan(v)) {
        Log::Warn(kTag, "refusing to save NaN under '", key, "'; the previous value stays");
        return;
    }
    Write(key, Value(v));
}

void Prefs::SetString(std::string_view key, std::string_view v) {
    // Cut before Write, so the map and the file receive the same text and a later load does not
    // shorten it again.
    std::string_view kept = Bounded(v);
    if (kept.size() < v.size())
        Log::Warn(kTag, "'", key, "': a value of ", v.size(), " bytes is cut to ", kept.size(), " (a preference value keeps at most ",
                  kMaxStringBytes, ")");
    Write(key, Value(std::string(kept)));
}

// Tells whether a value is in memory, whatever its type. A row that LoadAll skipped counts as
// absent.
bool Prefs::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

PrefType Prefs::TypeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return PrefType::None;
    switch (it->second.index()) {
        case 0: return PrefType::Int;
        case 1: return PrefType::Float;
        default: return PrefType::String;
    }
}

// The statement runs even when the key is not in values_, so it also removes a row that LoadAll
// could not read.
void Prefs::Delete(std::string_view key) {
    Remember(key);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Step(delete_, "delete", key);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Prefs::DeleteAll() {
    // Each value is saved first so that a rollback can restore them all; outside a transaction
    // Remember does nothing.
    for (const auto& [key, value] : values_) Remember(key);
    // The statement has no parameters; "every key" is there for the log and the commit report.
    // Rows that LoadAll skipped are deleted as well.
    Step(deleteAll_, "delete", "every key");
    values_.clear();
}

// Returns copies, so a caller can delete keys while going through the list.
std::vector<std::string> Prefs::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

}  // namespace vestara
