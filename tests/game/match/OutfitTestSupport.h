// A match for the outfit and competitor tests: the shipped category table, one task with every
// category, a topic catalogue given by the test (its pictures shipped with the pack, so they
// arrive at once, or served by the development backend), model 2's defaults, and both model rigs
// built from the game's model prefab with the outfit, competitor, default-look, score and
// win-rate controllers beside them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../rig/RigTestSupport.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "game/match/CompetitorModel.h"
#include "game/match/ItemController.h"
#include "game/match/ScoreController.h"
#include "game/match/TypeIndex.h"
#include "game/match/WinRateController.h"
#include "game/rig/ModelController.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SubTypeController.h"
#include "game/rig/SubTypeItem.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"

namespace vestara::testing {

// One catalogue item.
struct CatalogueItem {
    int id = 0;
    int price = 0;
    std::string top;  // thumb_top: "" none, "own" a picture of its own, or a marker
    float score = 1;
    int level = 0;
    std::vector<int> models = {2};
    int vip = 0;
    bool served = false;  // the picture comes from the backend instead of the pack
    float x = 375, y = 667;  // picture centre, design px
};

inline constexpr const char* kOwnTop = "own";

// The type id of category index in the shipped table.
inline int TypeAt(int index) { return Categories()[index].id; }

class OutfitWorld {
public:
    OutfitWorld() : sprites(&w.assets), prefabs(w.runtime, &w.assets, &sprites) {
        w.runtime.sprites = &sprites;
        nlohmann::json types = nlohmann::json::array();
        std::vector<int> all;
        for (const auto& c : Categories()) {
            types.push_back({{"id", c.id}, {"name", c.name}, {"category", c.category}, {"parent_id", c.parent},
                             {"order_layer", c.order}, {"lv_unlock_id", c.id}});
            all.push_back(c.id);
        }
        filterTypes = all;
        typesJson = types;
        nlohmann::json factors = nlohmann::json::array();
        for (int id : all) factors.push_back({{"id", id}, {"factor", 1.0}});
        w.Ship("topics", nlohmann::json{{"version", 1},
                                        {"topics", {{{"id", 3}, {"name", "Beach"}, {"countries", {"ALL"}}, {"factor_types", factors}}}}}
                             .dump());
        w.ShipPicture("uploads/model/model_2.png", Png(250, 220, 200, 255, 40, 80));
        w.ShipPicture("uploads/model/hair.png", Png(90, 50, 30, 255, 40, 60));
        w.ShipPicture("uploads/model/lips.png", Png(200, 40, 60, 255, 20, 10));
        w.ShipPicture("uploads/item/black.png", Png(0, 0, 0, 255, 8, 8));
        fs::create_directories(w.dir.Path() / "pack/ui/rig");
        fs::copy_file(GamePrefabs() / "rig/model_rig.json", w.dir.Path() / "pack/ui/rig/model_rig.json",
                      fs::copy_options::overwrite_existing);
    }

    // The topic catalogue: items by category index (accessory sub-categories by their own index).
    void Catalogue(const std::map<int, std::vector<CatalogueItem>>& byIndex) {
        nlohmann::json types = nlohmann::json::array();
        for (const auto& [index, entries] : byIndex) {
            nlohmann::json list = nlohmann::json::array();
            for (const CatalogueItem& s : entries) {
                std::string image = "uploads/item/" + std::to_string(s.id) + ".png";
                std::string top = s.top == kOwnTop ? "uploads/item/" + std::to_string(s.id) + "_top.png.bytes" : s.top;
                auto colour = static_cast<uint8_t>(s.id % 251);
                if (s.served) {
                    w.ServePicture(image, Png(colour, 10, 10, 255, 12, 12));
                } else {
                    w.ShipPicture(image, Png(colour, 10, 10, 255, 12, 12));
                    if (s.top == kOwnTop) w.ShipPicture("uploads/item/" + std::to_string(s.id) + "_top.png", Png(colour, 20, 20));
                }
                list.push_back({{"id", s.id}, {"image", image + ".bytes"}, {"price", s.price}, {"price_unit", "1"},
                                {"pos_x", s.x}, {"pos_y", s.y}, {"styles", {{{"id", 1}, {"score", s.score}}}},
                                {"thumb_top", top}, {"level_unlock", s.level}, {"in_local", s.served ? 0 : 1},
                                {"models", s.models}, {"vip", s.vip}});
            }
            types.push_back({{"type", TypeAt(index)}, {"items", list}});
        }
        w.Ship("topic_3", nlohmann::json{{"version", 1}, {"types", types}}.dump());
    }

    // Opens the match scene (the catalogue, preference values and remote values set before).
    void Open() {
        w.Ship("tasks", nlohmann::json{{"version", 1},
                                       {"tasks", {{{"id", 31}, {"require_topic", 3}, {"category_id", 1},
                                                   {"filter_types", filterTypes}, {"group_level_id", 1}}}},
                                       {"types", typesJson}}
                            .dump());
        AddModelTwo(w.Remote());
        profile = AddProfileWithCovers(w.runtime);
        LoadDataController& loader = w.Loader();
        loader.task = loader.taskData.tasks.at(0);
        loader.SetTopicByTask([](bool) {});
        if (beforeScene) beforeScene();
        w.runtime.GetScenes().Register(2, "GamePlay", [this](Node& root) { Build(root); });
        w.runtime.GetScenes().Load("GamePlay");
        w.runtime.RunFrames(3);
        ASSERT_TRUE(items && competitor && models && score);
        // The score table's own timers would set these 1.6 s after the start.
        score->SetDefaultScores();
        score->ApplyFilterScores();
    }

    void Build(Node& root) {
        Node* playerNode = prefabs.Instantiate("rig/model_rig", &root);
        Node* competitorNode = prefabs.Instantiate("rig/model_rig", &root);
        ASSERT_TRUE(playerNode && competitorNode);
        playerNode->SetName("transformPlayer");
        competitorNode->SetName("transformCompetitor");
        const std::vector<Types>& types = w.Loader().taskData.types;
        player = playerNode->Add<ModelRig>();
        rival = competitorNode->Add<ModelRig>();
        ASSERT_TRUE(player->Build(types, prefabs, ItemController::kPlayerLayer));
        ASSERT_TRUE(rival->Build(types, prefabs, ItemController::kCompetitorLayer));
        competitor = root.CreateChild("CompetitorModel")->Add<CompetitorModel>();
        competitor->Bind(*rival);
        items = root.CreateChild("ItemController")->Add<ItemController>();
        items->Bind(*player);
        popupDataNull = root.CreateChild("popupDataNull");
        popupDataNull->SetActive(false);
        items->popupDataNull = popupDataNull;
        models = root.CreateChild("ModelController")->Add<ModelController>();
        models->player = player;
        models->competitor = rival;
        score = root.CreateChild("ScoreController")->Add<ScoreController>();
        winRate = root.CreateChild("WinRateController")->Add<WinRateController>();
    }

    // Preference values read when the match opens.
    void SetTutorialDone(bool done) { PlayerPrefsX::SetBool(*w.prefs, PrefKeys::kIsTutDone, done); }
    void SetInt(const char* key, int value) { w.prefs->SetInt(key, value); }

    // Makes category index current and wears the item of id from its list; false when the list
    // does not hold it.
    bool Wear(int index, int id, Node* cell = nullptr) {
        if (items->typeIndex != index) items->ChangeType(index);
        const std::vector<Item>& list = items->CurrentList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id == id) {
                items->SelectOnClick(static_cast<int>(i), cell);
                return true;
            }
        return false;
    }

    std::vector<int> Ids(int index) const {
        std::vector<int> ids;
        auto it = items->itemData.find(TypeAt(index));
        if (it != items->itemData.end())
            for (const Item& item : it->second) ids.push_back(item.id);
        return ids;
    }

    SpriteRenderer* Slot(int index) const { return player->slots.at(index); }
    SpriteRenderer* RivalSlot(int index) const { return rival->slots.at(index); }
    SubTypeItem* RivalSub(int typeId) const {
        auto* holder = rival->slots.at(TypeIndex::Accessory)->GetNode().Get<SubTypeController>();
        return holder ? holder->Find(typeId) : nullptr;
    }
    float PlayerScore(int index) { return score->playerItemScore[TypeAt(index)]; }
    float RivalScore(int index) { return score->competitorItemScore[TypeAt(index)]; }

    ContentWorld w;
    SpriteLibrary sprites;
    Prefabs prefabs;
    std::function<void()> beforeScene;  // after the match set-up, before the scene opens
    std::vector<int> filterTypes;
    nlohmann::json typesJson;
    GameManager* profile = nullptr;
    ItemController* items = nullptr;
    CompetitorModel* competitor = nullptr;
    ModelController* models = nullptr;
    ScoreController* score = nullptr;
    WinRateController* winRate = nullptr;
    ModelRig* player = nullptr;
    ModelRig* rival = nullptr;
    Node* popupDataNull = nullptr;
};

}  // namespace vestara::testing
