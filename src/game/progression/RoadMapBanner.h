// What a road-map box's banner kind means: the box picture it shows (any other kind hides the
// box), the level-bar marker picture, the category a level opens, and the box's claim key. Also
// which boxes can be claimed: reached, shown, holding cash or gems, and not claimed yet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/config/RoadMapRecords.h"
#include "game/shell/Currency.h"

namespace vestara {

class Prefs;

class RoadMapBanner {
public:
    static constexpr const char* claimRoadmapFreeLevel = "CLAIM_ROADMAP_FREE_LEVEL_";
    static constexpr const char* claimRoadmapPremiumLevel = "CLAIM_ROADMAP_PREMIUM_LEVEL_";
    static constexpr int kBoxPictures = 13;
    static constexpr int kMarkerPictures = 7;

    struct CategoryUnlock {
        const char* name;  // "Bag", shown followed by " unlocked"
        int picture;       // index of the category popup's pictures
        const char* sprite;
    };

    // The box picture of a banner kind (0..12), or -1: the box is hidden.
    static int BoxPicture(const std::string& kind);
    static std::string BoxSprite(int picture);
    // The level-bar marker picture of a banner kind (0..6), or -1: no marker shows.
    static int MarkerPicture(const std::string& kind);
    static std::string MarkerSprite(int picture);
    // The category a level prize opens, for the category kinds.
    static std::optional<CategoryUnlock> Category(const std::string& kind);

    // "CLAIM_ROADMAP_FREE_LEVEL_" or "CLAIM_ROADMAP_PREMIUM_LEVEL_" followed by the level.
    static std::string ClaimKey(bool isFree, int32_t level);
    // The cash and gems a box pays, in its order; entries of other types, and amounts of nothing
    // or less, are left out.
    static std::vector<CurrencyAmount> Payable(const std::vector<SubReward>& rewards);
    // The box can be claimed now: the level is reached, its kind shows it, it pays something and
    // its claim key is not set.
    static bool Claimable(const RoadMapPrize& prize, bool isFree, int32_t playerLevel, const Prefs& prefs);
    // Some box of the road map can be claimed at playerLevel (the road-map dot).
    static bool AnyClaimable(const RoadMapPrizeData& data, int32_t playerLevel, const Prefs& prefs);
};

}  // namespace vestara
