// The durable preference store: int32, float and string values under string keys, kept in one
// SQLite table (WAL mode) and written through on every set, so a crash or kill at any moment
// leaves the last committed value of every key. Several writes that belong together (a payment:
// the balance, what was bought, the counters it raises) go in one transaction, all or nothing.
// Reads come from an in-memory mirror. Single-threaded: use it from the game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vestara {

enum class PrefType { None, Int, Float, String };

class Prefs {
public:
    // Opens or creates the store at path (":memory:" for a store that lives in memory only).
    // A corrupt or unreadable database is reported and moved aside as
    // "<path>.corrupt-YYYYMMDD-HHMMSS" (with its -wal/-shm files), then a fresh store is created.
    // Returns nullptr, with a log line, only when not even a fresh store can be created.
    static std::unique_ptr<Prefs> Open(const std::string& path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The longest string one preference value keeps, in bytes: a longer one (set, or found in
    // the file) is cut at the last whole UTF-8 character within it, with a warning naming the key.
    static constexpr size_t kMaxStringBytes = 64u << 10;

    // The default comes back when the key is absent or holds another type; a value of another
    // type is warned about, once per key in a run, with its key and the default that applies.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;

    // Outside a transaction each set or delete is committed on its own; a failed write is logged
    // and the new value stays in memory for this run. A NaN float is refused (SQLite cannot keep
    // it) with a warning.
    void SetInt(std::string_view key, int32_t v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);

    // ---- Transactions.
    // Runs writes (sets and deletes on this store) as one SQLite transaction and returns true
    // once they are committed. Nothing of them reaches the file before the commit. When writes
    // returns false, one of its writes fails or the commit fails, the transaction is rolled back,
    // the in-memory values are put back as they were, and the answer is false: the caller may
    // report nothing as done. Reads inside see the transaction's own writes. A transaction begun
    // inside another is refused with an error line and fails the outer one too.
    using TransactionWrites = std::function<bool(Prefs&)>;
    [[nodiscard]] bool Transaction(const TransactionWrites& writes);
    bool InTransaction() const { return transaction_.has_value(); }

    bool Has(std::string_view key) const;
    PrefType TypeOf(std::string_view key) const;
    void Delete(std::string_view key);
    void DeleteAll();
    // Every key, sorted.
    std::vector<std::string> Keys() const;

    const std::string& Path() const { return path_; }
    // Writes that failed since the store was opened (a full disk, a removed folder); a
    // transaction's failed statement or commit counts as one each.
    int FailedWrites() const { return failedWrites_; }

private:
    using Value = std::variant<int32_t, float, std::string>;

    Prefs(std::string path, sqlite3* db);
    bool Prepare();
    void LoadAll();
    // What an open transaction changed: each key's value before its first change (nullopt:
    // absent), so that a rollback can put the mirror back.
    struct OpenTransaction {
        std::map<std::string, std::optional<Value>, std::less<>> before;
        bool failed = false;
    };

    template <class T, class D>
    T Read(std::string_view key, const D& def) const;
    void Write(std::string_view key, const Value& value);
    // Runs a write statement: committed at once outside a transaction, part of it inside.
    bool Step(sqlite3_stmt* stmt, std::string_view verb, std::string_view key);
    bool Exec(const char* sql);
    void Remember(std::string_view key);
    void RollBack();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::optional<OpenTransaction> transaction_;
    int failedWrites_ = 0;
    mutable std::set<std::string, std::less<>> wrongTypeWarned_;
};

}  // namespace vestara
