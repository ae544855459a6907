// The level strip: ten points for the block of ten levels that holds the player's level L
// (labelled b, b + 1, ... with b = ((L - 1) div 10) x 10 + 1). Points below L are green with black
// text; the point of L is the current one and takes the strip's particle effect. A road-map prize
// at L gets a marker on its point, shrunk to nothing. A won trophy flies to the current point;
// its arrival (MoveDestinationDone) plays the effect, turns the point green and grows the marker.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "engine/core/Math.h"
#include "game/config/RoadMapRecords.h"

namespace vestara {

class Node;
class ParticleEffect;
class UIImage;
class UIText;

class TrophyAnim : public Behaviour {
public:
    static constexpr int kPoints = 10;
    static constexpr float kFlySeconds = 0.7f;
    static constexpr float kMarkerScale = 0.7f;
    static constexpr float kMarkerGrowSeconds = 0.4f;
    static constexpr float kPrizeDelay = 0.3f;
    static constexpr Color kLabelColour = Color::White();

    struct Point {
        Node* node = nullptr;
        UIImage* image = nullptr;
        UIText* label = nullptr;
        int32_t level = 0;
    };
    std::vector<Point> points;                // in order along the strip
    ParticleEffect* particle = nullptr;       // moves to the current point
    Node* trophy = nullptr;                   // the trophy that flies to the current point
    SpritePtr pointSprite, pointGreenSprite;  // a point not yet reached, and one reached
    int32_t level = 0;                        // L
    int currentPoint = -1;                    // index of the point labelled L, or -1
    std::optional<RoadMapPrize> prize;        // the road-map prize at L
    Node* prizeMarker = nullptr;              // on the prize's point
    bool rewardStepPlayed = false;            // the trophy arrived (and no prize popup is due)
    // Opens the level prize popup for the prize, 0.3 s after the marker has grown (unset: the
    // screen holding the strip opens it in its own time).
    std::function<void(const RoadMapPrize&)> onPrizeReached;

    // Binds "point0".."point9" (each an image with a "txtLevel" text), "particle" and "trophy"
    // below strip; null (logged) when one is missing.
    static TrophyAnim* Attach(Node& strip);
    // The first block level of the block holding level: ((level - 1) div 10) x 10 + 1.
    static int32_t BlockStart(int32_t level);

    // Labels the points for level L and marks the prize at L (from the road map; none when absent).
    void Init(int32_t playerLevel, const std::optional<RoadMapPrizeData>& roadMap);
    // The trophy flies from `from` to the current point, then MoveDestinationDone. Without a
    // current point it arrives at once.
    void FlyFrom(Node& from);
    void MoveDestinationDone();

private:
    void Paint(const Point& point, bool reached);
    // The marker of the road-map prize on its point.
    Node* CreatePrizeMarker(Node& point, const RoadMapPrize& roadMapPrize);
    Routine Fly(Node* from);
    Routine GrowMarker();
};

}  // namespace vestara
