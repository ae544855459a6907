// The shipped content pack's records as the end-to-end tests read them, and the choice of an item
// a new player can wear.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vestara::testing {

// A text record of the built pack (text/<name>.json); discarded (not an object) when unreadable.
inline nlohmann::json ReadPackText(const std::string& name) {
    std::ifstream in(std::filesystem::path(VESTARA_CONTENT) / "text" / (name + ".json"), std::ios::binary);
    return nlohmann::json::parse(std::string((std::istreambuf_iterator<char>(in)), {}), nullptr, false);
}

// The first item of the category that a new player can wear: unlocked at level 0, not vip, and
// free or priced in the given unit ("1" cash, "2" gems). Its record, or nullopt.
inline std::optional<nlohmann::json> PickItem(const nlohmann::json& catalogue, int type, bool priced, const char* unit = "1") {
    if (!catalogue.is_object() || !catalogue.contains("types")) return std::nullopt;
    for (const nlohmann::json& t : catalogue["types"]) {
        if (t.value("type", 0) != type) continue;
        for (const nlohmann::json& item : t["items"]) {
            if (item.value("level_unlock", 0) != 0 || item.value("vip", 0) != 0) continue;
            int price = item.value("price", 0);
            if (priced ? price > 0 && item.value("price_unit", "") == unit : price == 0) return item;
        }
    }
    return std::nullopt;
}

}  // namespace vestara::testing
