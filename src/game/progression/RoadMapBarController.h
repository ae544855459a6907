// The home screen's level bar: ten points for the block of ten levels holding the player's level
// L (labelled from ((L - 1) div 10) x 10 + 1, level 0 in the first block), the point of L green,
// and a marker for the next road-map prize within reach of the bar (and for the last prize once
// the player is past it). A tap on a marker opens the road map.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"
#include "game/config/RoadMapRecords.h"

namespace vestara {

class Node;
class RoadMapBarPrize;
class UIImage;
class UIText;

class RoadMapBarController : public Behaviour {
public:
    static constexpr int kPoints = 10;

    struct Point {
        Node* node = nullptr;
        UIImage* image = nullptr;
        UIText* label = nullptr;
        int32_t level = 0;
    };
    Node* transformListPoint = nullptr;
    std::vector<Point> points;
    SpritePtr point_green;
    std::vector<RoadMapBarPrize*> markers;

    static RoadMapBarController* Attach(Node& bar);

    // The entries that get a marker at level L with the bar starting at first.
    static std::vector<RoadMapPrize> ChosenPrizes(const RoadMapPrizeData& data, int32_t level, int32_t first, int points);

    void Init();
    void Start() override;
};

}  // namespace vestara
