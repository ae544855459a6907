/*
 * Converts the road-map prize list to and from JSON, one call per field. The records nest: the
 * list holds prizes, and each prize holds a free and a premium list of sub-rewards. The key
 * strings are repeated in both directions, so a key renamed in a reader must change in its writer
 * too, or written text no longer reads back.
 */
#include "game/config/RoadMapRecords.h"

#include "io/JsonRecord.h"

namespace vestara {

void FromJson(const nlohmann::json& j, SubReward& r) {
    Read(j, "type", r.type);
    Read(j, "value", r.value);
}

void ToJson(nlohmann::ordered_json& j, const SubReward& r) {
    Write(j, "type", r.type);
    Write(j, "value", r.value);
}

void FromJson(const nlohmann::json& j, RoadMapPrize& r) {
    Read(j, "level", r.level);
    Read(j, "text_free", r.text_free);
    Read(j, "text_premium", r.text_premium);
    Read(j, "tooltip_free", r.tooltip_free);
    Read(j, "tooltip_premium", r.tooltip_premium);
    Read(j, "banner_free", r.banner_free);
    Read(j, "banner_premium", r.banner_premium);
    Read(j, "free", r.free);
    Read(j, "premium", r.premium);
}

void ToJson(nlohmann::ordered_json& j, const RoadMapPrize& r) {
    Write(j, "level", r.level);
    Write(j, "text_free", r.text_free);
    Write(j, "text_premium", r.text_premium);
    Write(j, "tooltip_free", r.tooltip_free);
    Write(j, "tooltip_premium", r.tooltip_premium);
    Write(j, "banner_free", r.banner_free);
    Write(j, "banner_premium", r.banner_premium);
    Write(j, "free", r.free);
    Write(j, "premium", r.premium);
}

// Prizes are stored as they come; this function neither sorts them nor checks for ascending level.
void FromJson(const nlohmann::json& j, RoadMapPrizeData& r) {
    Read(j, "roadMapPrizes", r.roadMapPrizes);
}

void ToJson(nlohmann::ordered_json& j, const RoadMapPrizeData& r) {
    Write(j, "roadMapPrizes", r.roadMapPrizes);
}

}  // namespace vestara
