// One typed parameter of an analytics event: its name, its value as text, its kind and the
// service parameter built from them, so the service receives numbers as numbers.
#pragma once

#include <cstdint>
#include <string>

#include "services/AnalyticsService.h"

namespace vestara {

class TrackingParameter {
public:
    static constexpr int kText = 1;
    static constexpr int kInteger = 2;  // 64-bit
    static constexpr int kFloating = 3;  // double

    TrackingParameter(std::string key, std::string value);
    TrackingParameter(std::string key, const char* value);
    TrackingParameter(std::string key, int64_t value);
    TrackingParameter(std::string key, int32_t value);
    TrackingParameter(std::string key, double value);

    std::string key;
    std::string value;  // integers in decimal, floating values in their shortest text
    int state = kText;
    AnalyticsParam parameter;
};

}  // namespace vestara
