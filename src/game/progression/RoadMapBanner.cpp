/*
 * Translates road-map banner kinds into pictures and category unlocks, and decides which boxes can
 * be claimed. The kind tables feed the picture lookups through IndexOf, and Claimable joins
 * BoxPicture, Payable and ClaimKey with the player's level and the saved claims. The functions
 * hold no changing state; claims are read from Prefs and not written here.
 */
#include "game/progression/RoadMapBanner.h"

#include <utility>

#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

// Matches the whole string, case included; the array's length is deduced, so a longer table needs
// no change here.
template <size_t N>
int IndexOf(const char* const (&kinds)[N], const std::string& kind) {
    for (size_t i = 0; i < N; ++i)
        if (kind == kinds[i]) return static_cast<int>(i);
    return -1;
}

// The position is the picture number, so reordering entries changes the sprites shown. The two
// tables number kinds differently: "UNLOCK_AVATAR" is 3 here ("roadmap/banner_3") but 5 among the
// markers ("levelbar/marker_5").
constexpr const char* kBoxKinds[] = {"REWARD_CASH",      "REWARD_GEM",      "REWARD_GEM_AND_CASH", "UNLOCK_AVATAR",
                                     "UNLOCK_BAG",       "UNLOCK_BLUSH",    "UNLOCK_DAILYSPIN",    "UNLOCK_EARRINGS",
                                     "UNLOCK_EYEBROWS",  "UNLOCK_GLASS",    "UNLOCK_ITEMS",        "UNLOCK_NECKLACE",
                                     "UNLOCK_TATTOO"};
constexpr const char* kMarkerKinds[] = {"REWARD_GEM",      "REWARD_CASH",   "REWARD_GEM_AND_CASH", "UNLOCK_BAG",
                                        "UNLOCK_NECKLACE", "UNLOCK_AVATAR", "UNLOCK_CITY_NewYork"};

}  // namespace

int RoadMapBanner::BoxPicture(const std::string& kind) { return IndexOf(kBoxKinds, kind); }

// Does not check for -1, so callers must drop a hidden box before asking for its sprite.
std::string RoadMapBanner::BoxSprite(int picture) { return "roadmap/banner_" + std::to_string(picture); }

int RoadMapBanner::MarkerPicture(const std::string& kind) { return IndexOf(kMarkerKinds, kind); }

std::string RoadMapBanner::MarkerSprite(int picture) { return "levelbar/marker_" + std::to_string(picture); }

// Kinds that open no category, such as "REWARD_GEM" or "UNLOCK_AVATAR", give nullopt.
std::optional<RoadMapBanner::CategoryUnlock> RoadMapBanner::Category(const std::string& kind) {
    static const std::pair<const char*, CategoryUnlock> kCategories[] = {
        {"UNLOCK_BAG", {"Bag", 0, "unlock/bag"}},
        {"UNLOCK_BLUSH", {"Blush", 1, "unlock/blush"}},
        {"UNLOCK_EARRINGS", {"Earrings", 2, "unlock/earrings"}},
        {"UNLOCK_EYEBROWS", {"Eyebrows", 3, "unlock/eyebrows"}},
        {"UNLOCK_GLASS", {"Glass", 4, "unlock/glass"}},
        {"UNLOCK_NECKLACE", {"Necklace", 5, "unlock/necklace"}},
        {"UNLOCK_TATTOO", {"Tattoo", 6, "unlock/tattoo"}}};
    for (const auto& [name, unlock] : kCategories)
        if (kind == name) return unlock;
    return std::nullopt;
}

// Free and premium boxes of one level have separate keys, so claiming one leaves the other open.
// The key for a free box at level 12 is "CLAIM_ROADMAP_FREE_LEVEL_12"; a changed prefix would lose
// sight of saved claims.
std::string RoadMapBanner::ClaimKey(bool isFree, int32_t level) {
    return (isFree ? claimRoadmapFreeLevel : claimRoadmapPremiumLevel) + std::to_string(level);
}

// Entries of one type are not added up: GEM 5, CASH 0, GEM 10 gives two Hard amounts, 5 and 10.
std::vector<CurrencyAmount> RoadMapBanner::Payable(const std::vector<SubReward>& rewards) {
    std::vector<CurrencyAmount> out;
    for (const SubReward& r : rewards) {
        if (r.value <= 0) continue;
        if (r.type == "GEM") out.push_back({Currency::Hard, r.value});
        if (r.type == "CASH") out.push_back({Currency::Soft, r.value});
    }
    return out;
}

bool RoadMapBanner::Claimable(const RoadMapPrize& prize, bool isFree, int32_t playerLevel, const Prefs& prefs) {
    if (playerLevel < prize.level) return false;
    if (BoxPicture(isFree ? prize.banner_free : prize.banner_premium) < 0) return false;
    // A box that only unlocks something has nothing to pay and so does not count as claimable.
    if (Payable(isFree ? prize.free : prize.premium).empty()) return false;
    return !PlayerPrefsX::GetBool(prefs, ClaimKey(isFree, prize.level));
}

bool RoadMapBanner::AnyClaimable(const RoadMapPrizeData& data, int32_t playerLevel, const Prefs& prefs) {
    for (const RoadMapPrize& prize : data.roadMapPrizes)
        if (Claimable(prize, true, playerLevel, prefs) || Claimable(prize, false, playerLevel, prefs)) return true;
    return false;
}

}  // namespace vestara
