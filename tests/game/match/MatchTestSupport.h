// A dress-up scene's surroundings for the scoring tests: a content loader holding a task list of
// every category (type id = 100 + category index), a remote-values holder and a profile, all
// without their start-up work, on an in-memory preference store.
#pragma once

#include <memory>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/ItemController.h"
#include "game/match/TypeIndex.h"
#include "game/shell/GameManager.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/ServiceTestSupport.h"

namespace vestara::testing {

constexpr int32_t Id(int index) { return 100 + index; }

struct MatchScene {
    explicit MatchScene(Prefs& prefs, uint64_t seed = 1) : runtime(RuntimeConfig{seed}) {
        runtime.prefs = &prefs;
        loader = Idle("LoadDataController")->Add<LoadDataController>();
        firebase = Idle("FirebaseController")->Add<FirebaseController>(Services{}, settings);
        profile = Idle("GameManager")->Add<GameManager>();
        outfit = Idle("ItemController")->Add<ItemController>();
        for (int i = 0; i <= TypeIndex::Accessory; ++i) {
            Types t;
            t.id = Id(i);
            if (i == TypeIndex::Pin) t.parent_id = Id(TypeIndex::Accessory);
            loader->taskData.types.push_back(t);
            loader->typeData[t.id] = t;
        }
    }
    // A node whose components never start.
    Node* Idle(const char* name) {
        Node* node = runtime.CreateNode(name);
        node->SetActive(false);
        return node;
    }
    void Factor(int index, float factor) { loader->topicsFactorTypes[Id(index)] = Filter{Id(index), factor}; }

    Settings settings;
    Runtime runtime;
    LoadDataController* loader = nullptr;
    FirebaseController* firebase = nullptr;
    GameManager* profile = nullptr;
    ItemController* outfit = nullptr;
};

inline Item Styled(int32_t id, float score) {
    Item item;
    item.id = id;
    item.styles = {ItemPoint{1, score}, ItemPoint{2, 99}};
    return item;
}

}  // namespace vestara::testing
