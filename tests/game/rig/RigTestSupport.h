// A match scene for rig tests: a pack with the 33 categories, one task, a topic catalogue with
// three accessory sub-categories, model 2 with its body and default pictures, and the game's own
// match prefabs (content/ui), built through the real scene builder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/content/ContentTestSupport.h"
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

struct CategoryRow {
    const char* name;
    int id;
    const char* category;
    int parent;
    int order;
};

// The shipped category table: index order, type ids, drawing orders.
inline const std::vector<CategoryRow>& Categories() {
    static const std::vector<CategoryRow> rows = {
        {"Dress", 1, "dress_up", 0, 32},      {"Top", 2, "dress_up", 0, 28},       {"Bottom", 3, "dress_up", 0, 24},
        {"Shoes", 4, "dress_up", 0, 20},      {"Earrings", 5, "dress_up", 0, 62},  {"Bag", 6, "dress_up", 0, 54},
        {"Necklace", 7, "dress_up", 0, 48},   {"Blush", 8, "make_up", 0, 14},      {"Eyebrows", 9, "make_up", 0, 12},
        {"Hair", 10, "dress_up", 0, 66},      {"Lens", 11, "make_up", 0, 10},      {"Lips", 12, "make_up", 0, 16},
        {"Flowers", 13, "dress_up", 0, 72},   {"Facemask", 14, "dress_up", 0, 56}, {"Glass", 15, "dress_up", 0, 60},
        {"Socks", 16, "dress_up", 0, 6},      {"Tattoo", 17, "dress_up", 0, 4},    {"Jacket", 18, "dress_up", 0, 40},
        {"Specials", 19, "dress_up", 45, 80}, {"Scarf", 29, "dress_up", 45, 50},   {"Belt", 21, "dress_up", 45, 36},
        {"Hat", 32, "dress_up", 45, 70},      {"Bracelet", 23, "dress_up", 45, 46}, {"Stolecape", 30, "dress_up", 45, 52},
        {"Gloves", 25, "dress_up", 45, 44},   {"Wings", 31, "dress_up", 45, 78},   {"Pin", 27, "dress_up", 45, 74},
        {"Mask", 28, "dress_up", 45, 58},     {"Eyes", 33, "make_up", 0, 8},       {"Skin", 41, "dress_up", 0, 2},
        {"Ballon", 35, "dress_up", 45, 82},   {"Veil", 34, "dress_up", 45, 76},    {"Accessory", 45, "dress_up", 0, 0},
    };
    return rows;
}

inline fs::path GamePrefabs() { return fs::path(VESTARA_TEST_DATA) / ".." / ".." / "content" / "ui"; }

class RigWorld {
public:
    RigWorld() : sprites(&w.assets), prefabs(w.runtime, &w.assets, &sprites) {
        w.runtime.sprites = &sprites;
        nlohmann::json types = nlohmann::json::array();
        for (const auto& c : Categories())
            types.push_back({{"id", c.id}, {"name", c.name}, {"category", c.category}, {"parent_id", c.parent},
                             {"order_layer", c.order}});
        w.Ship("tasks", nlohmann::json{{"version", 1},
                                       {"tasks", {{{"id", 31}, {"require_topic", 3}, {"category_id", 1}}}},
                                       {"types", types}}
                            .dump());
        w.Ship("topics", R"({"version":1,"topics":[{"id":3,"name":"Beach","countries":["ALL"]}]})");
        // Three accessory sub-categories (hat, scarf, wings) and a dress.
        w.Ship("topic_3", R"({"version":1,"types":[{"type":1,"items":[{"id":1001,"price":0}]},
            {"type":32,"items":[{"id":32001}]},{"type":29,"items":[{"id":29001}]},{"type":31,"items":[{"id":31001}]}]})");
        w.ShipPicture("uploads/model/model_2.png", Png(250, 220, 200, 255, 750, 1334));
        w.ShipPicture("uploads/model/hair.png", Png(90, 50, 30, 255, 40, 60));
        w.ShipPicture("uploads/model/lips.png", Png(200, 40, 60, 255, 20, 10));
        fs::create_directories(w.dir.Path() / "pack/ui");
        // Every match prefab: the screen nests the list cells and popups.
        for (const auto& entry : fs::directory_iterator(GamePrefabs()))
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), w.dir.Path() / "pack/ui" / entry.path().filename(), fs::copy_options::overwrite_existing);
    }

    // The profile with its body covers, the model catalogue, the loader and the scene.
    void Open(bool withProfile = true) {
        FirebaseController& remote = w.Remote();
        Model model{.id = 2, .name = "two", .image = "uploads/model/model_2.png.bytes"};
        model.default_items = {{10, "uploads/model/hair.png.bytes", 1500, 1000}, {12, "uploads/model/lips.png.bytes", 1500, 900}};
        remote.modelsDic[2] = model;
        if (withProfile) {
            Node* node = w.runtime.CreateNode("GameManager");
            w.runtime.KeepAlive(node);
            profile = node->Add<GameManager>();
            profile->dressSetDefault = Sprite::FromImage(*ImageCodec::Decode(Png(1, 1, 1)), "body/dress");
            profile->topDefault = Sprite::FromImage(*ImageCodec::Decode(Png(2, 2, 2)), "body/top");
            profile->bottomDefault = Sprite::FromImage(*ImageCodec::Decode(Png(3, 3, 3)), "body/bottom");
        }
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
