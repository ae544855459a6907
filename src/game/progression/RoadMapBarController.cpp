/*
 * Fills the strip of level points on the home screen and hangs prize markers on it. Attach binds
 * the points from the prefab; Init later writes their levels, highlights the player's own point
 * and rebuilds the markers through RoadMapBarPrize. ChosenPrizes decides which prizes qualify, and
 * Init matches each pick to the point with the same level.
 */
#include "game/progression/RoadMapBarController.h"

#include <string>

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/common/TrophyAnim.h"
#include "game/progression/RoadMapBarPrize.h"
#include "game/progression/RoadMapController.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

RoadMapBarController* RoadMapBarController::Attach(Node& bar) {
    PrefabBinder bind(bar, "RoadMapBarController");
    Node* strip = bind.Node("transformListPoint");
    std::vector<Point> found;
    for (int i = 0; i < kPoints; ++i) {
        const std::string path = "transformListPoint/point" + std::to_string(i);
        Point p;
        p.node = bind.Node(path);
        p.image = bind.Get<UIImage>(path);
        p.label = bind.Get<UIText>(path + "/txtLevel");
        found.push_back(p);
    }
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = bar.Get<RoadMapBarController>() ? bar.Get<RoadMapBarController>() : bar.Add<RoadMapBarController>();
    self->transformListPoint = strip;
    self->points = std::move(found);
    if (SpriteLibrary* sprites = bar.GetRuntime().sprites) self->point_green = sprites->Get("levelbar/point_green");
    bar.SetActive(true);
    return self;
}

// Expects roadMapPrizes in ascending level order: the loop stops at the first entry ahead of the
// player, and back() stands for the final prize. With that order the two cases exclude each other,
// so the result holds at most one entry, and none for an empty list.
std::vector<RoadMapPrize> RoadMapBarController::ChosenPrizes(const RoadMapPrizeData& data, int32_t level, int32_t first,
                                                             int pointCount) {
    std::vector<RoadMapPrize> out;
    const auto& prizes = data.roadMapPrizes;
    for (const RoadMapPrize& p : prizes)
        if (p.level > level && p.level <= first + pointCount) {
            out.push_back(p);
            break;
        }
    if (!prizes.empty() && level >= prizes.back().level) out.push_back(prizes.back());
    return out;
}

void RoadMapBarController::Start() { Init(); }

void RoadMapBarController::Init() {
    const Prefs* prefs = GetRuntime().prefs;
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    const int32_t first = TrophyAnim::BlockStart(level);
    for (size_t i = 0; i < points.size(); ++i) {
        Point& p = points[i];
        p.level = first + static_cast<int32_t>(i);
        p.label->SetText(std::to_string(p.level));
        if (p.level == level) {
            // At the strip's point size: the picture's own 28 px would shrink it below its neighbours.
            if (point_green) p.image->SetSprite(point_green);
            p.label->color = Color::Black();
        }
    }
    // The old marker nodes go first, or a second Init would stack new markers on top of them.
    for (RoadMapBarPrize* m : markers) GetRuntime().Destroy(&m->GetNode());
    markers.clear();
    const RoadMapPrizeData* data = RoadMapController::Data();
    if (!data) return;
    // A pick without a point of exactly its level gets no marker. With the last prize at 50, a
    // player at 50 has the block 41 to 50 and sees it on the tenth point; at 53 the block starts
    // at 51 and nothing matches.
    for (const RoadMapPrize& prize : ChosenPrizes(*data, level, first, kPoints))
        for (const Point& p : points)
            if (p.level == prize.level) {
                if (RoadMapBarPrize* marker = RoadMapBarPrize::Create(*p.node, prize)) markers.push_back(marker);
                break;
            }
}

}  // namespace vestara
