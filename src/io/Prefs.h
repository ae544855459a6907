// The durable preference store: int32, float and string values under string keys, kept in one
// SQLite table (WAL mode) and written through on every set, so a crash or kill at any moment
// leaves the last committed value of every key. Reads come from an in-memory mirror.
// Single-threaded: use it from the game thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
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

    // The default comes back when the key is absent or holds another type.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;

    // Each set is its own committed transaction. A failed write is logged; the new value stays
    // in memory for this run. A NaN float is refused (SQLite cannot keep it) with a warning.
    void SetInt(std::string_view key, int32_t v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);

    bool Has(std::string_view key) const;
    PrefType TypeOf(std::string_view key) const;
    void Delete(std::string_view key);
    void DeleteAll();
    // Every key, sorted.
    std::vector<std::string> Keys() const;

    const std::string& Path() const { return path_; }
    // Writes that failed since the store was opened (a full disk, a removed folder).
    int FailedWrites() const { return failedWrites_; }

private:
    using Value = std::variant<int32_t, float, std::string>;

    Prefs(std::string path, sqlite3* db);
    bool Prepare();
    void LoadAll();
    void Write(std::string_view key, const Value& value);
    bool Step(sqlite3_stmt* stmt, std::string_view verb, std::string_view key);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    int failedWrites_ = 0;
};

}  // namespace vestara
