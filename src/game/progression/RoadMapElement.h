// One row of the road map: the level number, the track segment (filled once the row's free box is
// passed or claimable), the player's position marker on the highest reached row (its effect shows
// 0.8 s after the row comes into view), the free and the premium box, and the top decoration on
// the highest row.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/core/Signal.h"
#include "game/config/RoadMapRecords.h"

namespace vestara {

class Node;
class ProgressBar;
class RoadMapElementPart;
class RoadMapPanel;
class UIText;

class RoadMapElement : public Behaviour {
public:
    static constexpr float kMarkerEffectDelay = 0.8f;

    UIText* textTrophy = nullptr;
    ProgressBar* progressBar = nullptr;
    Node* objPoint = nullptr;
    RoadMapElementPart* partFree = nullptr;
    RoadMapElementPart* partPremium = nullptr;
    Node* maxLine = nullptr;
    RoadMapPrize roadMapPrize;
    RoadMapPanel* panel = nullptr;

    static RoadMapElement* Attach(Node& row, RoadMapPanel& panel);

    void Init(const RoadMapPrize& data);
    // A free box was passed or can be claimed: the track fills, and the marker shows on the
    // highest reached row.
    void MarkProgress();

    void Destroyed() override;

private:
    Routine ShowMarkerEffect();
    ScopedConnection closed_;
};

}  // namespace vestara
