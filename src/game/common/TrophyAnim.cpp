/*
 * Fills a strip of level points, then plays the arrival of a won trophy on the current one. Attach
 * gathers the nodes, Init sets the state for a level, and FlyFrom runs the flight that ends in
 * MoveDestinationDone, which in turn starts GrowMarker when a prize has a marker. Init must come
 * before FlyFrom, because currentPoint, prize and prizeMarker carry its result to the later steps.
 */
#include "game/common/TrophyAnim.h"

#include <string>

#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/SoundController.h"
#include "game/progression/RoadMapBanner.h"
#include "game/progression/RoadMapBarPrize.h"

namespace vestara {

namespace {

constexpr const char* kTag = "TrophyAnim";
constexpr const char* kArrivalSound = "collect_trophy";
constexpr Vec2 kMarkerOffset{0, 50};  // the prize marker sits above its point

// Where node's centre is, as the anchored position of a centre-anchored child of parent.
Vec2 OffsetIn(const Node& parent, const Node& node) {
    // Screen distances are divided by the parent's scale and y changes sign: a node 100 to the
    // right and 50 further along screen y, under a parent of scale 2, gives (50, -25). A scale of
    // 0 gives 0 instead of a division by zero.
    const Vec2 d = node.ScreenCentre() - parent.ScreenCentre();
    const Vec3 s = parent.WorldScale();
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? -d.y / s.y : 0};
}

}  // namespace

TrophyAnim* TrophyAnim::Attach(Node& strip) {
    PrefabBinder bind(strip, "TrophyAnim");
    std::vector<Point> found;
    for (int i = 0; i < kPoints; ++i) {
        const std::string path = "point" + std::to_string(i);
        Point p;
        p.node = bind.Node(path);
        p.image = bind.Get<UIImage>(path);
        p.label = bind.Get<UIText>(path + "/txtLevel");
        found.push_back(p);
    }
    auto* effect = bind.Get<ParticleEffect>("particle");
    Node* flyer = bind.Node("trophy");
    // The parts are collected in locals up to here, so a failed bind leaves an already attached
    // component as it was.
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = strip.Get<TrophyAnim>() ? strip.Get<TrophyAnim>() : strip.Add<TrophyAnim>();
    self->points = std::move(found);
    self->particle = effect;
    self->trophy = flyer;
    if (SpriteLibrary* sprites = strip.GetRuntime().sprites) {
        self->pointSprite = sprites->Get("levelbar/point");
        self->pointGreenSprite = sprites->Get("levelbar/point_green");
    }
    return self;
}

// Levels 1 to 10 give 1: for 10, 9 / 10 is 0. Level 11 gives 10 / 10 * 10 + 1 = 11.
int32_t TrophyAnim::BlockStart(int32_t playerLevel) {
    // Division towards zero, as the level bars have always counted: level 0 is in the first block.
    return (playerLevel - 1) / kPoints * kPoints + 1;
}

void TrophyAnim::Paint(const Point& point, bool reached) {
    if (point.image) {
        const SpritePtr& sprite = reached ? pointGreenSprite : pointSprite;
        // Without a loaded sprite the image keeps its present picture and only the label shows the
        // change.
        if (sprite) point.image->SetSprite(sprite);
    }
    if (point.label) point.label->color = reached ? Color::Black() : kLabelColour;
}

void TrophyAnim::Init(int32_t playerLevel, const std::optional<RoadMapPrizeData>& roadMap) {
    level = playerLevel;
    // Everything left from an earlier level is reset, so Init can be called again on the same
    // strip.
    currentPoint = -1;
    rewardStepPlayed = false;
    const int32_t first = BlockStart(playerLevel);
    for (size_t i = 0; i < points.size(); ++i) {
        Point& p = points[i];
        p.level = first + static_cast<int32_t>(i);
        if (p.label) p.label->text = std::to_string(p.level);
        // Strictly below, so the current point stays unreached until the trophy lands. For level
        // 23 the points read 21 to 30, 21 and 22 are painted as reached, and currentPoint becomes
        // 2. For level 0 no label matches and it stays -1.
        Paint(p, p.level < playerLevel);
        if (p.level == playerLevel) currentPoint = static_cast<int>(i);
    }
    if (particle) {
        Node& effect = particle->GetNode();
        if (currentPoint >= 0 && effect.Parent()) {
            // The effect may hang under a different parent than the points, so the point's place
            // is converted into that parent's space.
            effect.Rect().anchoredPosition = OffsetIn(*effect.Parent(), *points[static_cast<size_t>(currentPoint)].node);
            effect.SetActive(true);
            if (particle->IsShown()) particle->Play();  // else it starts when shown
        } else {
            effect.SetActive(false);
        }
    }
    if (trophy) trophy->SetActive(false);

    // The old marker is destroyed first, or a second Init would leave two on the strip.
    if (prizeMarker) {
        GetRuntime().Destroy(prizeMarker);
        prizeMarker = nullptr;
    }
    prize.reset();
    if (roadMap)
        for (const RoadMapPrize& entry : roadMap->roadMapPrizes)
            if (entry.level == playerLevel) {
                // The first entry for the level wins. It is copied, so the prize does not depend
                // on roadMap after Init.
                prize = entry;
                break;
            }
    if (!prize) return;
    for (const Point& p : points)
        if (p.level == prize->level && p.node) {
            prizeMarker = CreatePrizeMarker(*p.node, *prize);
            // Starts at nothing; GrowMarker scales it up after the trophy has arrived.
            if (prizeMarker) prizeMarker->localScale = {0, 0, 1};
            break;
        }
}

Node* TrophyAnim::CreatePrizeMarker(Node& point, const RoadMapPrize& roadMapPrize) {
    // The road map's prize marker, filled from the prize (caption, currency values).
    if (RoadMapBarPrize* marker = RoadMapBarPrize::Create(point, roadMapPrize)) return &marker->GetNode();
    // Without the marker's prefab (a bare set-up) the marker is the prize kind's picture alone.
    Node* marker = point.CreateChild("prizeMarker");
    UIRect& r = marker->Rect();
    r.sizeDelta = {64, 64};
    r.anchoredPosition = kMarkerOffset;
    auto* image = marker->Add<UIImage>();
    image->raycastTarget = false;
    image->preserveAspect = true;
    const int picture = RoadMapBanner::MarkerPicture(roadMapPrize.banner_free);
    if (picture >= 0 && GetRuntime().sprites) image->SetSprite(GetRuntime().sprites->Get(RoadMapBanner::MarkerSprite(picture)));
    // A kind without a picture keeps its (hidden) marker, so the prize still follows the trophy.
    marker->SetActive(picture >= 0);
    return marker;
}

void TrophyAnim::FlyFrom(Node& from) {
    // With nowhere to fly to, the arrival still runs, so its sound and the steps after it are not
    // lost.
    if (currentPoint < 0 || !trophy || !trophy->Parent()) {
        MoveDestinationDone();
        return;
    }
    StartRoutine(Fly(&from));
}

Routine TrophyAnim::Fly(Node* from) {
    Node& parent = *trophy->Parent();
    // The from node is read only here, before the first wait, so the rest of the flight does not
    // need it.
    trophy->Rect().anchoredPosition = OffsetIn(parent, *from);
    trophy->localScale = {1, 1, 1};
    trophy->SetActive(true);
    const Vec2 target = OffsetIn(parent, *points[static_cast<size_t>(currentPoint)].node);
    // The shrink runs alongside the move with the same duration; only the move is awaited.
    ScaleTo(trophy, 0.6f, kFlySeconds, Ease::InQuad);
    co_await AnchorMove(trophy, target, kFlySeconds, Ease::InQuad);
    trophy->SetActive(false);
    MoveDestinationDone();
}

void TrophyAnim::MoveDestinationDone() {
    SoundController::PlaySFX(GetRuntime(), kArrivalSound);
    if (particle) {
        particle->GetNode().SetActive(true);
        particle->Play();
    }
    // FlyFrom also gets here without a current point, hence the check before indexing.
    if (currentPoint >= 0) Paint(points[static_cast<size_t>(currentPoint)], true);
    if (prize && prizeMarker) {
        StartRoutine(GrowMarker());
        return;
    }
    // No marker has to grow, so the reward step is over at once.
    rewardStepPlayed = true;
}

Routine TrophyAnim::GrowMarker() {
    co_await ScaleTo(prizeMarker, kMarkerScale, kMarkerGrowSeconds, Ease::OutBack);
    // From the start of a flight, the callback comes after about 0.7 + 0.4 + 0.3 = 1.4 s.
    co_await Wait(kPrizeDelay);
    if (onPrizeReached && prize) {
        // rewardStepPlayed stays false on this branch, because a prize popup is now due.
        onPrizeReached(*prize);
    } else {
        // The result popup announces the prize once it has gone (its hide step).
        Log::Info(kTag, "level ", level, " holds a road-map prize; the result announces it when it closes");
        rewardStepPlayed = true;
    }
}

}  // namespace vestara
