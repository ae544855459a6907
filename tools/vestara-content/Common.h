// Shared pieces of the content tool: problem reports, JSON and file helpers, and a small parallel
// loop. Everything here is deterministic: lists of files come back sorted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vestara::content {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// One fault found in the sources or in a built pack: the file, the record inside it, and what is wrong.
struct Problem {
    std::string file;
    std::string record;
    std::string message;
};

// Collects problems from any thread.
class Report {
public:
    void Add(std::string file, std::string record, std::string message);
    const std::vector<Problem>& Problems() const { return problems_; }
    bool Empty() const { return problems_.empty(); }
    size_t Size() const { return problems_.size(); }
    // "file: record: message" lines, in the order found.
    std::string Text() const;

private:
    mutable std::mutex mutex_;
    std::vector<Problem> problems_;
};

std::optional<std::string> ReadFile(const fs::path& path);
// Writes bytes, creating the folders; false on failure.
bool WriteFile(const fs::path& path, std::string_view bytes);
// Regular files under root (recursively when deep), as sorted paths relative to root with '/'.
std::vector<std::string> ListFiles(const fs::path& root, bool deep = true);

// Parses a JSON file; on failure adds a problem naming the file and returns nullopt.
std::optional<Json> LoadJson(const fs::path& path, Report& report, std::string_view shownName = {});
// Compact JSON text (UTF-8 kept as is).
std::string Dump(const Json& j);
// Indented JSON text for files people read.
std::string DumpPretty(const Json& j);

// Lines of a text file without blanks and '#' comments, trimmed.
std::vector<std::string> ReadLines(const fs::path& path);

// FNV-1a, for seeds that depend only on content.
uint64_t Hash64(std::string_view text);

// Runs body(i) for i in [0, count) on up to `threads` threads (0: the machine's cores).
void ParallelFor(size_t count, const std::function<void(size_t)>& body, unsigned threads = 0);

// Picture references in records end in ".bytes"; the file on disk is the path without it.
std::string StripBytes(std::string_view ref);
bool EndsWith(std::string_view s, std::string_view suffix);
bool StartsWith(std::string_view s, std::string_view prefix);

// Number helpers for JSON values that may be absent or of another type.
int64_t IntOr(const Json& j, const char* key, int64_t def = 0);
double NumOr(const Json& j, const char* key, double def = 0);
std::string StrOr(const Json& j, const char* key, std::string def = "");

}  // namespace vestara::content
