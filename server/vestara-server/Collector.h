// The analytics collector: takes a JSON batch from the game's uploader and appends one event per
// line (compact JSON) to a file. A batch is an array of events, an object {"events":[...]}, or a
// single event object. Anything else is refused and nothing is written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace vestara::server {

class Collector {
public:
    enum class Result { Stored, Invalid, WriteFailed };

    // An empty path accepts and counts batches without writing them.
    explicit Collector(std::filesystem::path file);

    Result Append(std::string_view body, size_t* stored = nullptr);
    size_t Total() const;

private:
    std::filesystem::path file_;
    mutable std::mutex mutex_;
    size_t total_ = 0;
};

}  // namespace vestara::server
