// The multiplier arrow of the match result: an arrow swinging (its own clip) over a bar of seven
// zones worth 2 3 4 5 4 3 2. Whenever the arrow enters a zone its label turns white, the others
// grey, and the offer's texts read "GET X" with the zone's multiplier and the reward it gives.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Component.h"

namespace vestara {

class Animator;
class Node;
class UIText;

class ArrowResult : public Component {
public:
    static constexpr int kZones = 7;
    static constexpr std::array<int, kZones> kMultipliers{2, 3, 4, 5, 4, 3, 2};
    // The multiplier offered before the arrow first enters a zone, and by the fixed offer.
    static constexpr int kFixedMultiplier = 3;
    static constexpr const char* kSwingClip = "ArrowSwing";

    std::vector<Node*> listColliders;  // the seven zones, in order
    std::vector<UIText*> zoneLabels;   // each zone's label
    UIText* textGetXReward = nullptr;  // "GET X4"
    UIText* valueXReward = nullptr;    // the multiplied reward
    Node* arrow = nullptr;
    Animator* animArrow = nullptr;     // plays the swing
    int XReward = kFixedMultiplier;

    // Binds the bar below xReward ("zones/zone0".."zone6" with their "txtZone", "arrow" with its
    // animator) and the offer's two texts; null (logged) when a part is missing.
    static ArrowResult* Attach(Node& xReward, UIText& getText, UIText& valueText);

    // The reward the offer multiplies; every label grey, the multiplier back to the fixed one.
    void Init(int32_t rewardCurrency);
    // The fixed offer (the arrow and its bar hidden): "GET" and the reward times three.
    void ShowFixedOffer();
    // The arrow stops where it is (its zone's multiplier stays) or swings again.
    void StopArrow();
    void StartArrow();
    bool Swinging() const;
    // The arrow is in zone k now (0..6).
    void EnterZone(int k);
    int CurrentZone() const { return zone_; }
    // The zone under the arrow's tip, or -1.
    int ZoneUnderArrow() const;
    // rewardCurrency times the multiplier, kept inside int32.
    static int32_t Multiplied(int32_t reward, int multiplier);

    void LateUpdate() override;

private:
    int32_t reward_ = 0;
    int zone_ = -1;
};

}  // namespace vestara
