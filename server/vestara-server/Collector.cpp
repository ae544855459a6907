/*
 * Turns one posted JSON text into newline-terminated records and a running count. Append parses
 * the batch, checks its entries and builds the output text before it takes the mutex, so just the
 * file write and the count are serialized. The count grows after the write has succeeded, so a
 * failed write leaves it as it was.
 */
#include "vestara-server/Collector.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "io/Json.h"

namespace vestara::server {

namespace {
constexpr const char* kTag = "collect";

// One write() per batch in append mode, so concurrent batches never interleave inside a line.
bool AppendAll(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    // A failure here is not reported on its own; it shows up as the failed open() that follows.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error(kTag, "cannot open ", file.string(), ": ", std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    // write() may take only part of the buffer, so each round resumes at done; a call interrupted
    // by a signal is repeated.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Error(kTag, "cannot write ", file.string(), ": ", std::strerror(errno));
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}
}  // namespace

Collector::Collector(std::filesystem::path file) : file_(std::move(file)) {}

Collector::Result Collector::Append(std::string_view body, size_t* stored) {
    if (stored) *stored = 0;
    nlohmann::json doc;
    if (!ParseJson(body, doc, "analytics batch")) return Result::Invalid;
    const nlohmann::json* events = nullptr;
    nlohmann::json single = nlohmann::json::array();
    if (doc.is_array()) {
        events = &doc;
    } else if (doc.is_object() && doc.contains("events") && doc["events"].is_array()) {
        events = &doc["events"];
    } else if (doc.is_object()) {
        // Wrapping the lone event in an array lets the checks and the output below treat it like a
        // batch of one.
        single.push_back(std::move(doc));
        events = &single;
    } else {
        Log::Warn(kTag, "refusing a batch that is neither an event nor a list of events");
        return Result::Invalid;
    }
    // Every entry must be an event (an object with a name), or nothing of the batch is kept.
    for (const auto& e : *events) {
        // For a non-object, name is just a filler that is not dereferenced, because the next test
        // stops at is_object() first.
        auto name = e.is_object() ? e.find("name") : e.end();
        if (!e.is_object() || name == e.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            Log::Warn(kTag, "refusing a batch with an entry that is not an event: ", DumpJson(e).substr(0, 80));
            return Result::Invalid;
        }
    }
    std::string lines;
    for (const auto& e : *events) {
        lines += DumpJson(e);
        lines += '\n';
    }
    std::lock_guard lock(mutex_);
    // An empty array gives no lines, so the file is not even opened and the result is Stored with
    // a count of 0.
    if (!lines.empty() && !file_.empty() && !AppendAll(file_, lines)) return Result::WriteFailed;
    total_ += events->size();
    if (stored) *stored = events->size();
    return Result::Stored;
}

size_t Collector::Total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

}  // namespace vestara::server
