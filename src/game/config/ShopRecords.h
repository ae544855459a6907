// Shop records as published: the package detail with its free offers. Plain data; JSON keys are
// the field names (mapping in ShopRecords.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

// One offer; the free offers use name ("CASH" or "GEM") and value.
struct ShopData {
    std::string name;
    int32_t value = 0;
    bool operator==(const ShopData&) const = default;
};

struct PackageDetail {
    std::vector<ShopData> free_data;
    bool operator==(const PackageDetail&) const = default;
};

void FromJson(const nlohmann::json& j, ShopData& r);
void ToJson(nlohmann::ordered_json& j, const ShopData& r);
void FromJson(const nlohmann::json& j, PackageDetail& r);
void ToJson(nlohmann::ordered_json& j, const PackageDetail& r);

}  // namespace vestara
