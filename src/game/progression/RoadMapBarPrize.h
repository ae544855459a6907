// A road-map prize marker over a point of a level strip: the picture of the prize's free banner
// kind (a kind without a marker picture hides it), the free caption and its cash and gem values
// (unsigned). A tap on it opens the road map, on the home screen only.
// Prefab "progression/road_map_bar_prize".
#pragma once

#include "engine/Behaviour.h"
#include "engine/core/Math.h"
#include "game/config/RoadMapRecords.h"
#include "game/progression/RoadMapRewardBlocks.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class RoadMapBarPrize : public Behaviour {
public:
    static constexpr const char* kPrefab = "progression/road_map_bar_prize";
    static constexpr Vec2 kOffset{0, 50};
    static constexpr float kScale = 0.5f;

    UIImage* image = nullptr;
    UIText* txtCaption = nullptr;
    RoadMapRewardBlocks rewards;
    Button* button = nullptr;
    RoadMapPrize prize;

    static RoadMapBarPrize* Attach(Node& marker);
    // Builds a marker on point (at kOffset, scale kScale) and fills it; null (logged) when the
    // prefab cannot be built.
    static RoadMapBarPrize* Create(Node& point, const RoadMapPrize& data);

    void Init(const RoadMapPrize& data);
    // The road map, when the home screen shows it.
    void OpenRoadmap();
};

}  // namespace vestara
