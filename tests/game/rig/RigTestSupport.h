// A match scene for rig tests: a pack with the 33 categories, one task, a topic catalogue with
// three accessory sub-categories, model 2 with its body and default pictures, and the game's own
// match prefabs (content/ui), built through the real scene builder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/content/ContentTestSupport.h"
#include "support/CategoryTable.h"
#include "support/PrefabTree.h"
#include "engine/Prefabs.h"
#include "engine/Scenes.h"
#include "engine/SpriteLibrary.h"
#include "game/match/CompetitorModel.h"
#include "game/match/GamePlayScene.h"
#include "game/match/ItemController.h"
#include "game/rig/ModelController.h"
#include "game/rig/ModelRig.h"
#include "game/shell/GameManager.h"

namespace vestara::testing {

inline fs::path GamePrefabs() { return fs::path(VESTARA_TEST_DATA) / ".." / ".." / "content" / "ui"; }

// Model 2 of the catalogue with a default hair and lips (pictures shipped by the worlds below).
inline void AddModelTwo(FirebaseController& remote) {
    Model model{.id = 2, .name = "two", .image = "uploads/model/model_2.png.bytes"};
    model.default_items = {{10, "uploads/model/hair.png.bytes", 1500, 1000}, {12, "uploads/model/lips.png.bytes", 1500, 900}};
    remote.modelsDic[2] = model;
}

// A kept-alive player profile with one-pixel body covers.
inline GameManager* AddProfileWithCovers(Runtime& runtime) {
    Node* node = runtime.CreateNode("GameManager");
    runtime.KeepAlive(node);
    auto* profile = node->Add<GameManager>();
    profile->dressSetDefault = Sprite::FromImage(*ImageCodec::Decode(Png(1, 1, 1)), "body/dress");
    profile->topDefault = Sprite::FromImage(*ImageCodec::Decode(Png(2, 2, 2)), "body/top");
    profile->bottomDefault = Sprite::FromImage(*ImageCodec::Decode(Png(3, 3, 3)), "body/bottom");
    return profile;
}

class RigWorld {
public:
    RigWorld() : sprites(&w.assets), prefabs(w.runtime, &w.assets, &sprites) {
        w.runtime.sprites = &sprites;
        w.Ship("tasks", nlohmann::json{{"version", 1},
                                       {"tasks", {{{"id", 31}, {"require_topic", 3}, {"category_id", 1}}}},
                                       {"types", CategoriesJson()}}
                            .dump());
        w.Ship("topics", R"({"version":1,"topics":[{"id":3,"name":"Beach","countries":["ALL"]}]})");
        // Three accessory sub-categories (hat, scarf, wings) and a dress.
        w.Ship("topic_3", R"({"version":1,"types":[{"type":1,"items":[{"id":1001,"price":0}]},
            {"type":32,"items":[{"id":32001}]},{"type":29,"items":[{"id":29001}]},{"type":31,"items":[{"id":31001}]}]})");
        w.ShipPicture("uploads/model/model_2.png", Png(250, 220, 200, 255, 750, 1334));
        w.ShipPicture("uploads/model/hair.png", Png(90, 50, 30, 255, 40, 60));
        w.ShipPicture("uploads/model/lips.png", Png(200, 40, 60, 255, 20, 10));
        // Every prefab: the screen nests the list cells, the popups and the shared popup shell.
        CopyPrefabTree(GamePrefabs(), w.dir.Path() / "pack/ui");
    }

    // The profile with its body covers, the model catalogue, the loader and the scene.
    void Open(bool withProfile = true) {
        AddModelTwo(w.Remote());
        if (withProfile) profile = AddProfileWithCovers(w.runtime);
        LoadDataController& loader = w.Loader();
        loader.task = loader.taskData.tasks.at(0);
        bool done = false;
        loader.SetTopicByTask([&](bool) { done = true; });
        EXPECT_TRUE(done);
        w.runtime.GetScenes().Register(2, "GamePlay", [this](Node& root) { built = GamePlayScene::Build(root, prefabs); });
        w.runtime.GetScenes().Register(1, "MainMenu", [](Node&) {});
        w.runtime.GetScenes().Load("GamePlay");
        w.runtime.RunFrames(3);
        ASSERT_TRUE(built);
        items = ItemController::instance;
        competitor = CompetitorModel::instance;
        models = ModelController::instance;
        ASSERT_TRUE(items && competitor && models);
        player = items->rig;
        rival = competitor->rig;
    }

    int Layer(const char* name) { return w.runtime.Layers().IndexOf(name); }
    static int Order(int index) { return Categories()[index].order; }

    ContentWorld w;
    SpriteLibrary sprites;
    Prefabs prefabs;
    bool built = false;
    GameManager* profile = nullptr;
    ItemController* items = nullptr;
    CompetitorModel* competitor = nullptr;
    ModelController* models = nullptr;
    ModelRig* player = nullptr;
    ModelRig* rival = nullptr;
};

}  // namespace vestara::testing
