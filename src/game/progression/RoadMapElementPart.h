// One box of a road-map row, free or premium: its banner picture by kind (another kind hides the
// box), its caption and tooltip, and its state: locked (level ahead: the lock and what it holds),
// passed (nothing to pay, or claimed: the tick, the claimed frame, half opacity) or claimable (the
// claim button, and the road-map hint's hand on the first such box of an opening).
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"
#include "game/config/RoadMapRecords.h"
#include "game/progression/RoadMapRewardBlocks.h"

namespace vestara {

class Button;
class Node;
class RoadMapElement;
class ToolTips;
class UIImage;
class UIText;

class RoadMapElementPart : public Behaviour {
public:
    enum class State { Hidden, Locked, Passed, Claimable };

    UIImage* imageFrame = nullptr;
    UIImage* banner = nullptr;  // the banner picture in use
    UIText* txtName = nullptr;
    RoadMapRewardBlocks rewards;
    Node* objTick = nullptr;
    Button* btnClaim = nullptr;
    Node* objHand = nullptr;
    Node* objLock = nullptr;
    UIText* txtTooltip = nullptr;
    ToolTips* tooltip = nullptr;
    SpritePtr spriteFrame, spriteClaimed;
    bool isFree = true;
    RoadMapElement* row = nullptr;
    State state = State::Hidden;

    static RoadMapElementPart* Attach(Node& box, bool isFree, RoadMapElement& row);

    void Init(const RoadMapPrize& data, const std::string& kind, const std::string& name, const std::vector<SubReward>& subRewards);
    void OnClaim();

private:
    void Reset();
    void ShowPassed();
    void Dim(float alpha);
    RoadMapPrize prize_;
};

}  // namespace vestara
