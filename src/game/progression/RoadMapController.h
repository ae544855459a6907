// The road map on the home screen: its entry (bottomBar/btnRoadmap) with the dot that tells of a
// box to claim, the road-map panel, and the claims. A box is claimed at the tap: its cash and gems
// and its claim key commit in one store transaction (the coins only animate), so a second tap, a
// tap on a recycled row or a kill while the coins fly can never pay it twice. The dot counts
// only boxes that can be claimed (shown, paying something, not claimed), so it always goes out.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/config/RoadMapRecords.h"

namespace vestara {

class Button;
class Node;
class ParticleEffect;
class RoadMapBarController;
class RoadMapPanel;

class RoadMapController : public Behaviour, public Singleton<RoadMapController> {
public:
    static constexpr const char* kPanel = "roadMapPanel";
    static constexpr const char* kPlacement = "roadmap_reward";
    static constexpr const char* kClaimSound = "claim_gem";

    Node* roadMapPanel = nullptr;
    RoadMapPanel* panel = nullptr;
    Node* roadmapDot = nullptr;
    Button* btnRoadmap = nullptr;
    ParticleEffect* confetiParticle = nullptr;
    RoadMapBarController* levelBar = nullptr;
    int32_t currentLevelRoadmap = 0;  // the highest entry level reached (0: none)
    int32_t maxLevel = 0;             // the highest entry level

    // Binds the entry, its dot, the panel and the level bar below the home screen's root, and
    // shows the entry; null (logged) when a part is missing.
    static RoadMapController* Attach(Node& home);

    // The road-map records of the profile (none when absent or malformed).
    static const RoadMapPrizeData* Data();
    int32_t PlayerLevel() const;

    void OpenRoadmapPanel();
    void SetDotRoadmap();
    // Claims one box: pays its cash and gems with its claim key in one transaction, from `from`
    // (the box's reward group). False, nothing paid, when the box cannot be claimed now or the
    // store refused.
    bool Claim(const RoadMapPrize& prize, bool isFree, Node* from);

    void Created() override;
    void Start() override;
};

}  // namespace vestara
