// Analytics parameters as one JSON object (name -> value), for the local log's exports and the
// driver. Non-finite numbers become null. Only for the few files that write analytics JSON.
#pragma once

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/AnalyticsService.h"

namespace vestara {

template <class Json>
Json AnalyticsParamsObject(const std::vector<AnalyticsParam>& params) {
    Json object = Json::object();
    for (const auto& p : params) {
        if (const auto* s = std::get_if<std::string>(&p.value)) {
            object[p.name] = *s;
        } else if (const auto* i = std::get_if<int64_t>(&p.value)) {
            object[p.name] = *i;
        } else {
            double d = std::get<double>(p.value);
            object[p.name] = std::isfinite(d) ? Json(d) : Json(nullptr);
        }
    }
    return object;
}

}  // namespace vestara
