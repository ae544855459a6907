// The competitors' display names shipped in the pack (text/sample_names.json, a JSON array of 200
// texts). Read defensively: a missing or malformed file, and entries that are not usable names
// (not text, empty, too long, listed twice), are logged and left out; a short list is used as far
// as it goes; with no usable name at all the single fallback name stands in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vestara {

class Runtime;

class SampleNames {
public:
    static constexpr const char* kFile = "sample_names";
    static constexpr size_t kCount = 200;      // the shipped list's length
    static constexpr size_t kMaxLength = 40;   // bytes; longer entries do not fit a name plate
    static constexpr const char* kFallbackName = "Rival";

    // The usable names, in the file's order; never empty.
    static std::vector<std::string> Load(const Runtime& runtime);
    // The same from a document's text (sourceName names it in the log).
    static std::vector<std::string> Parse(const std::string& text, const std::string& sourceName);
};

}  // namespace vestara
