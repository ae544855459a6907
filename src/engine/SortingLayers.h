// The ordered sorting layers, back to front. Content configures the names; unknown names sort
// on the first layer with a log line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestara {

class SortingLayers {
public:
    SortingLayers();
    void Set(std::vector<std::string> names);
    int IndexOf(std::string_view name) const;  // 0 when unknown
    bool Has(std::string_view name) const;
    const std::string& Name(int index) const;
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace vestara
