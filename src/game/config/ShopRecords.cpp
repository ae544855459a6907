/*
 * Converts the package detail and its free offers to and from JSON, using the same keys both ways
 * so that written text reads back into equal records.
 */
#include "game/config/ShopRecords.h"

#include "io/JsonRecord.h"

namespace vestara {

void FromJson(const nlohmann::json& j, ShopData& r) {
    Read(j, "name", r.name);
    Read(j, "value", r.value);
}

void ToJson(nlohmann::ordered_json& j, const ShopData& r) {
    Write(j, "name", r.name);
    Write(j, "value", r.value);
}

void FromJson(const nlohmann::json& j, PackageDetail& r) {
    Read(j, "free_data", r.free_data);
}

void ToJson(nlohmann::ordered_json& j, const PackageDetail& r) {
    Write(j, "free_data", r.free_data);
}

}  // namespace vestara
