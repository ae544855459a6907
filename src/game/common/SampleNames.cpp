/*
 * Turns a JSON array into a list of distinct, usable display names. Load fetches the text and
 * hands it to Parse, which filters the entries; each way of failing ends in a list holding just
 * the fallback name, so callers can pick from the result without checking for empty.
 */
#include "game/common/SampleNames.h"

#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "io/Assets.h"
#include "io/Json.h"

namespace vestara {

namespace {

constexpr const char* kTag = "SampleNames";

}  // namespace

std::vector<std::string> SampleNames::Load(const Runtime& runtime) {
    // A runtime without assets is treated like a missing file.
    std::optional<std::string> text = runtime.assets ? runtime.assets->ReadText(kFile) : std::nullopt;
    if (!text) {
        Log::Warn(kTag, "the pack has no competitor names; \"", kFallbackName, "\" stands in");
        return {kFallbackName};
    }
    return Parse(*text, kFile);
}

std::vector<std::string> SampleNames::Parse(const std::string& text, const std::string& sourceName) {
    nlohmann::json doc;
    if (!ParseJson(text, doc, sourceName) || !doc.is_array()) {
        Log::Warn(kTag, sourceName, " is not a list of names; \"", kFallbackName, "\" stands in");
        return {kFallbackName};
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
    size_t skipped = 0;
    for (const nlohmann::json& entry : doc) {
        // The type is tested first because get_ref throws on an entry that is not text. The
        // pointer refers into doc, so nothing is copied yet.
        const std::string* name = entry.is_string() ? &entry.get_ref<const std::string&>() : nullptr;
        // The insert comes last, so only names that passed the other tests enter seen. For ["Ann",
        // "", "Ann", 7] one name is kept and three are skipped.
        if (!name || name->empty() || name->size() > kMaxLength || !seen.insert(*name).second) {
            ++skipped;
            continue;
        }
        names.push_back(*name);
    }
    if (skipped > 0) Log::Warn(kTag, sourceName, ": ", skipped, " entries are not usable names and are left out");
    if (names.empty()) {
        Log::Warn(kTag, sourceName, " holds no usable name; \"", kFallbackName, "\" stands in");
        return {kFallbackName};
    }
    // Only a short list is reported; a longer one is returned whole.
    if (names.size() < kCount)
        Log::Warn(kTag, sourceName, " holds ", names.size(), " usable names of ", kCount, "; those are drawn from");
    return names;
}

}  // namespace vestara
