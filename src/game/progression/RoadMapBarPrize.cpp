/*
 * Builds and fills one prize marker hung on a level point. Create instantiates the prefab under
 * the point, lets Attach bind its parts and wire the tap, places the node and calls Init with the
 * prize. A tap ends in OpenRoadmap, which hands over to the RoadMapController singleton.
 */
#include "game/progression/RoadMapBarPrize.h"

#include <string>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/progression/RoadMapBanner.h"
#include "game/progression/RoadMapController.h"

namespace vestara {

namespace {
constexpr const char* kTag = "RoadMapBarPrize";
constexpr const char* kMenuScene = "MainMenu";
}  // namespace

RoadMapBarPrize* RoadMapBarPrize::Attach(Node& marker) {
    PrefabBinder bind(marker, kTag);
    auto* picture = bind.Get<UIImage>("image");
    auto* caption = bind.Get<UIText>("txtCaption");
    const RoadMapRewardBlocks blocks = RoadMapRewardBlocks::Bind(bind);
    auto* tap = bind.Get<Button>("");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = marker.Get<RoadMapBarPrize>() ? marker.Get<RoadMapBarPrize>() : marker.Add<RoadMapBarPrize>();
    self->image = picture;
    self->txtCaption = caption;
    self->rewards = blocks;
    self->button = tap;
    // The connection is released rather than kept in a member, so the lifetime token is what stops
    // a tap from reaching a destroyed marker.
    tap->onClick.Connect([self, token = self->Token()] {
        if (!token.expired()) self->OpenRoadmap();
    }).Release();
    return self;
}

RoadMapBarPrize* RoadMapBarPrize::Create(Node& point, const RoadMapPrize& data) {
    Runtime& runtime = point.GetRuntime();
    if (!runtime.assets) return nullptr;  // no prefabs in this set-up
    Prefabs prefabs(runtime, nullptr, nullptr);
    Node* node = prefabs.Instantiate(kPrefab, &point);
    if (!node) return nullptr;  // logged
    RoadMapBarPrize* marker = Attach(*node);
    if (!marker) {
        // A node that failed to bind would stay on the point unfilled, so it is destroyed before
        // giving up.
        runtime.Destroy(node);
        return nullptr;
    }
    node->Rect().anchoredPosition = kOffset;
    node->localScale = {kScale, kScale, 1};
    marker->Init(data);
    return marker;
}

void RoadMapBarPrize::Init(const RoadMapPrize& data) {
    prize = data;
    Node& node = GetNode();
    node.Rect().anchoredPosition = kOffset;
    const int picture = RoadMapBanner::MarkerPicture(data.banner_free);
    // The marker is hidden, not destroyed, so Create still returns it and the bar keeps it in its
    // list for the next clean-up.
    if (picture < 0) {
        node.SetActive(false);
        return;
    }
    // Undoes the hiding done by an earlier Init whose banner kind had no picture.
    node.SetActive(true);
    if (SpriteLibrary* sprites = GetRuntime().sprites) image->SetSprite(sprites->Get(RoadMapBanner::MarkerSprite(picture)));
    txtCaption->SetText(data.text_free);
    // Values without a sign on a marker.
    rewards.Show(RoadMapBanner::Payable(data.free), "");
}

void RoadMapBarPrize::OpenRoadmap() {
    if (GetRuntime().GetScenes().ActiveName() != kMenuScene) return;
    if (RoadMapController* roadMap = RoadMapController::instance) roadMap->OpenRoadmapPanel();
}

}  // namespace vestara
