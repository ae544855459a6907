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

void Show(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
}  // namespace

RoadMapBarPrize* RoadMapBarPrize::Attach(Node& marker) {
    PrefabBinder bind(marker, kTag);
    auto* picture = bind.Get<UIImage>("image");
    auto* caption = bind.Get<UIText>("txtCaption");
    Node* one = bind.Node("objReward1");
    Node* gem = bind.Node("objReward1/gem");
    auto* gem1 = bind.Get<UIText>("objReward1/gem/txtValue");
    Node* cash = bind.Node("objReward1/cash");
    auto* cash1 = bind.Get<UIText>("objReward1/cash/txtValue");
    Node* two = bind.Node("objReward2");
    auto* gem2 = bind.Get<UIText>("objReward2/txtGem");
    auto* cash2 = bind.Get<UIText>("objReward2/txtCash");
    auto* tap = bind.Get<Button>("");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = marker.Get<RoadMapBarPrize>() ? marker.Get<RoadMapBarPrize>() : marker.Add<RoadMapBarPrize>();
    self->image = picture;
    self->txtCaption = caption;
    self->objReward1 = one;
    self->gemBlock = gem;
    self->txtGem1 = gem1;
    self->cashBlock = cash;
    self->txtCash1 = cash1;
    self->objReward2 = two;
    self->txtGem2 = gem2;
    self->txtCash2 = cash2;
    self->button = tap;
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
    if (picture < 0) {
        node.SetActive(false);
        return;
    }
    node.SetActive(true);
    if (SpriteLibrary* sprites = GetRuntime().sprites) image->SetSprite(sprites->Get(RoadMapBanner::MarkerSprite(picture)));
    txtCaption->SetText(data.text_free);
    const auto pays = RoadMapBanner::Payable(data.free);
    Show(objReward1, pays.size() == 1);
    Show(objReward2, pays.size() >= 2);
    if (pays.size() >= 2) {
        for (const CurrencyAmount& p : pays) (p.currency == Currency::Hard ? txtGem2 : txtCash2)->SetText(std::to_string(p.amount));
    } else if (pays.size() == 1) {
        const bool gem = pays[0].currency == Currency::Hard;
        Show(gemBlock, gem);
        Show(cashBlock, !gem);
        (gem ? txtGem1 : txtCash1)->SetText(std::to_string(pays[0].amount));
    }
}

void RoadMapBarPrize::OpenRoadmap() {
    if (GetRuntime().GetScenes().ActiveName() != kMenuScene) return;
    if (RoadMapController* roadMap = RoadMapController::instance) roadMap->OpenRoadmapPanel();
}

}  // namespace vestara
