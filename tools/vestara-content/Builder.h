// The build: reads content/ and writes the pack and the server tree. Art is rendered first (item
// positions come from the rendered pictures), then the records that point at it, the texts, the
// sounds and the server's extras.
#pragma once

#include <string>

#include "vestara-content/Common.h"

namespace vestara::content {

struct BuildOptions {
    fs::path source;
    fs::path out;
    unsigned jobs = 0;  // rendering threads; 0: one per core
};

class Builder {
public:
    explicit Builder(BuildOptions options) : options_(std::move(options)) {}
    // True when every output was written and no source problem was found.
    bool Run(Report& report);
    std::string Summary() const { return summary_; }

private:
    BuildOptions options_;
    std::string summary_;
};

}  // namespace vestara::content
