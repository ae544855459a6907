/*
 * Keeps an ordered list of layer names and converts between a name and its position, which is the
 * sorting index.
 */
#include "engine/SortingLayers.h"

#include "engine/core/Log.h"

namespace vestara {

SortingLayers::SortingLayers() : names_{"Default", "PlayerLose", "Bot Competitor", "DressUp", "UI"} {}

void SortingLayers::Set(std::vector<std::string> names) {
    // An empty list is refused so that index 0, the fallback of IndexOf, keeps a name.
    if (names.empty()) {
        Log::Warn("layers", "an empty list of sorting layers was ignored");
        return;
    }
    names_ = std::move(names);
}

int SortingLayers::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    Log::Warn("layers", "unknown sorting layer '", name, "', using the first");
    return 0;
}

bool SortingLayers::Has(std::string_view name) const {
    for (auto& n : names_)
        if (n == name) return true;
    return false;
}

const std::string& SortingLayers::Name(int index) const {
    // Static, because a reference to it is returned for an index out of range.
    static const std::string kNone;
    return index >= 0 && size_t(index) < names_.size() ? names_[index] : kNone;
}

}  // namespace vestara
