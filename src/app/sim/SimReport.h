// The economy study as a designer reads it: one self-contained HTML page (inline SVG, no script,
// nothing fetched) with level by day (median and the 10th-90th percentile band), win rate by
// level, balances by day, income and spend by source and sink, and ads per day by placement.
// Given two studies it draws them side by side on the same axes (a comparison of two configs).
#pragma once

#include <string>
#include <vector>

namespace vestara {

class SimStudy;

class SimReport {
public:
    // names[i] labels studies[i] (one or two of them).
    static std::string Html(const std::vector<const SimStudy*>& studies, const std::vector<std::string>& names);
};

}  // namespace vestara
