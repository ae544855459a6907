#include "game/match/GamePlayScene.h"

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/content/LoadDataController.h"
#include "game/match/CompetitorModel.h"
#include "game/match/ItemController.h"
#include "game/rig/DragItemController.h"
#include "game/rig/ModelController.h"
#include "game/rig/ModelRig.h"

namespace vestara {

namespace {
constexpr const char* kTag = "gameplay";
}  // namespace

bool GamePlayScene::Build(Node& root, Prefabs& prefabs) {
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) {
        Log::Warn(kTag, "the match scene opened before the content loader was made; making it now");
        loader = LoadDataController::Create(root.GetRuntime());
    }
    if (loader && !loader->isDataLoaded) Log::Warn(kTag, "the match scene opened before the content was loaded");
    const std::vector<Types> types = loader ? loader->taskData.types : std::vector<Types>{};

    Node* scene = prefabs.Instantiate(kPrefab, &root);
    if (!scene) return false;
    PrefabBinder bind(*scene, "GamePlayScene");
    Node* playerNode = bind.Node("transformPlayer");
    Node* competitorNode = bind.Node("transformCompetitor");
    Node* tool = bind.Node("toolMakeup");
    if (!bind.Ok()) return false;

    auto* playerRig = playerNode->Add<ModelRig>();
    auto* competitorRig = competitorNode->Add<ModelRig>();
    if (!playerRig->Build(types, prefabs, ItemController::kPlayerLayer) ||
        !competitorRig->Build(types, prefabs, ItemController::kCompetitorLayer))
        return false;

    // Created in the order they start: the competitor's rig is bound before the player's
    // controller orders both models, and the defaults go on once the orders are set.
    auto* competitor = scene->CreateChild("CompetitorModel")->Add<CompetitorModel>();
    competitor->Bind(*competitorRig);
    auto* items = scene->CreateChild("ItemController")->Add<ItemController>();
    items->Bind(*playerRig);
    auto* models = scene->CreateChild("ModelController")->Add<ModelController>();
    models->player = playerRig;
    models->competitor = competitorRig;
    tool->Add<DragItemController>();
    Log::Info(kTag, "match scene built with ", types.size(), " slots per model");
    return true;
}

}  // namespace vestara
