// Checks a built pack (and, when present, its server tree) against the rules the game relies on:
// category table, topics and tasks, items and catalogues, model, level tables and road map,
// events and leaderboards, daily features, names, pictures and sounds. Each violation names the
// file and the record.
#pragma once

#include <string>

#include "vestara-content/Common.h"

namespace vestara::content {

class Validator {
public:
    // dir holds pack/ and server/, or is a pack itself (then a sibling server/ is used if present).
    explicit Validator(fs::path dir);
    void Run(Report& report);
    std::string Summary() const { return summary_; }

private:
    fs::path pack_, server_;
    std::string summary_;
};

}  // namespace vestara::content
