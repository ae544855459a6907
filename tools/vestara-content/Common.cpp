/*
 * Turns missing files, bad JSON and absent keys into empty results or defaults that callers can
 * test. LoadJson and ReadLines both take the whole file through ReadFile, but LoadJson alone
 * writes to a Report; the other file helpers leave reporting to the caller. Report guards its list
 * with a mutex, so bodies run by ParallelFor can add to one shared Report.
 */
#include "vestara-content/Common.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace vestara::content {

void Report::Add(std::string file, std::string record, std::string message) {
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back({std::move(file), std::move(record), std::move(message)});
}

std::string Report::Text() const {
    // Locking in a const method is why mutex_ is mutable. Called while workers still run, this
    // gives only the problems added so far.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    for (const auto& p : problems_) {
        out += p.file.empty() ? "(pack)" : p.file;
        out += ": ";
        if (!p.record.empty()) out += p.record + ": ";
        out += p.message;
        out += '\n';
    }
    return out;
}

// An empty file gives an empty string, so nullopt means only that the file could not be opened.
// Binary mode keeps line ends as they are on disk.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    // The result in ec is not looked at: if the folder could not be made, opening the file fails
    // and gives the false.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<std::string> ListFiles(const fs::path& root, bool deep) {
    std::vector<std::string> out;
    std::error_code ec;
    // A root that is missing or is not a folder gives an empty list, with no error for the caller.
    if (!fs::is_directory(root, ec)) return out;
    auto add = [&](const fs::directory_entry& e) {
        if (e.is_regular_file(ec)) out.push_back(fs::relative(e.path(), root, ec).generic_string());
    };
    if (deep) {
        for (const auto& e : fs::recursive_directory_iterator(root, ec)) add(e);
    } else {
        for (const auto& e : fs::directory_iterator(root, ec)) add(e);
    }
    // Directory iterators give entries in an unspecified order that can differ between machines.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<Json> LoadJson(const fs::path& path, Report& report, std::string_view shownName) {
    std::string shown = shownName.empty() ? path.generic_string() : std::string(shownName);
    auto text = ReadFile(path);
    if (!text) {
        report.Add(shown, "", "cannot read the file");
        return std::nullopt;
    }
    try {
        return Json::parse(*text);
    } catch (const std::exception& e) {
        report.Add(shown, "", std::string("not valid JSON: ") + e.what());
        return std::nullopt;
    }
}

// The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
// throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string DumpPretty(const Json& j) { return j.dump(1, ' ', false, Json::error_handler_t::replace) + "\n"; }

std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> out;
    auto text = ReadFile(path);
    if (!text) return out;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        // Trimming '\r' makes files with CRLF line ends read the same. When a is found, b is too,
        // so "  ab \r" has a = 2, b = 3 and becomes "ab".
        size_t a = line.find_first_not_of(" \t\r");
        size_t b = line.find_last_not_of(" \t\r");
        if (a == std::string::npos) continue;
        line = line.substr(a, b - a + 1);
        if (line[0] == '#') continue;
        out.push_back(line);
    }
    return out;
}

uint64_t Hash64(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    // unsigned char keeps bytes above 127 from being sign-extended before the xor, so the hash
    // does not depend on whether plain char is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void ParallelFor(size_t count, const std::function<void(size_t)>& body, unsigned threads) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than items: 8 threads for 3 items become 3, and a count of 0 falls to the
    // plain loop, which does nothing.
    threads = static_cast<unsigned>(std::min<size_t>(threads, count));
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i) body(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            // The atomic increment hands each index to one worker, in no fixed order of
            // completion, so body must be safe to run at once for different indexes. It must not
            // throw here, as an exception leaving a thread ends the program.
            for (size_t i = next++; i < count; i = next++) body(i);
        });
    }
    for (auto& th : pool) th.join();
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
// substr cuts its length to what s has, so an s shorter than prefix compares unequal without a
// size check.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string StripBytes(std::string_view ref) {
    if (EndsWith(ref, ".bytes")) ref.remove_suffix(6);
    return std::string(ref);
}

// Any JSON number is accepted, and a fraction is cut toward zero: 2.7 gives 2. A string such as
// "2" gives def.
int64_t IntOr(const Json& j, const char* key, int64_t def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return def;
    return it->get<int64_t>();
}
double NumOr(const Json& j, const char* key, double def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return def;
    return it->get<double>();
}
std::string StrOr(const Json& j, const char* key, std::string def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

}  // namespace vestara::content
