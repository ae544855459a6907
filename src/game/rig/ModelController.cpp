/*
 * Keeps a map from slot index to default picture and position, and pushes its entries onto both
 * rigs. Start puts the body covers on first; LoadDefaultItem then requests the body picture and
 * the default items, and each callback stores its result and calls PutDefault for that slot. The
 * last entry stored for a slot wins. The counter pending_ tracks unanswered requests, which is
 * what DefaultsLoaded reads.
 */
#include "game/rig/ModelController.h"

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SlotPictures.h"
#include "game/shell/GameManager.h"
#include "io/Assets.h"
#include "io/Json.h"

namespace vestara {

namespace {
constexpr const char* kTag = "rig";

// A named copy: defaults are never released by a slot that replaces them.
SpritePtr Named(const SpritePtr& sprite, std::string name) {
    // The copy shares the picture and pixel rectangle under a new name. The pivot is not among the
    // constructor's arguments, so it is carried over separately to keep the placement.
    if (!sprite) return nullptr;
    auto named = std::make_shared<Sprite>(sprite->GetPicture(), sprite->PixelRect(), std::move(name));
    named->SetPivot(sprite->Pivot());
    return named;
}
}  // namespace

Vec3 ModelController::RenderPosition(const std::vector<Types>& types, int index, float x, float y) {
    // For a quarter-scale category (200, 400) becomes (50, 100) before the conversion; other
    // categories pass through unscaled.
    if (ModelRig::QuarterScale(types, index)) {
        x *= 0.25f;
        y *= 0.25f;
    }
    return ModelRig::DesignToSlot(x, y);
}

Vec3 ModelController::RenderPosition(int index, float x, float y) { return RenderPosition(LoadDataController::CurrentTypes(), index, x, y); }

void ModelController::Created() { ClaimInstance(this); }

void ModelController::Start() {
    // The covers must go first: a default item for the dress, top or bottom slot then replaces the
    // cover, and not the other way round.
    PutBodyCovers();
    if (loadDefaultsOnStart) LoadDefaultItem();
}

void ModelController::Destroyed() {
    // The default pictures go with the match scene; the slots holding them go with it too.
    currentModel.clear();
}

// The body cover named by the profile's scene record (text "profile"), for a match scene opened
// before the player profile exists (the driver's match command) or one whose profile has none.
SpritePtr ModelController::ProfileCover(const char* key) const {
    const Runtime& runtime = GetRuntime();
    if (!runtime.assets || !runtime.sprites) return nullptr;
    auto text = runtime.assets->ReadText("profile");
    nlohmann::json doc;
    // A missing text, unreadable JSON or a key that holds no string all end in null, which the
    // caller logs.
    if (!text || !ParseJson(*text, doc, "profile") || !doc.is_object()) return nullptr;
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return nullptr;
    return runtime.sprites->Get(it->get<std::string>());
}

void ModelController::PutBodyCovers() {
    const GameManager* profile = GameManager::instance;
    struct Cover {
        int index;
        SpritePtr sprite;
        const char* key;
        Vec3 position;
    } covers[] = {
        {TypeIndex::DressSet, profile ? profile->dressSetDefault : nullptr, "dressSetDefault", kDressSetDefaultPosition},
        {TypeIndex::Top, profile ? profile->topDefault : nullptr, "topDefault", kTopDefaultPosition},
        {TypeIndex::Bottom, profile ? profile->bottomDefault : nullptr, "bottomDefault", kBottomDefaultPosition},
    };
    for (auto& c : covers) {
        // The text record is read only for a cover the player profile did not supply.
        if (!c.sprite) c.sprite = ProfileCover(c.key);
        if (!c.sprite) Log::Info(kTag, "no body-cover picture for slot ", c.index);
        // The entry is stored even with a null picture, so the slot still has a default position.
        currentModel[c.index] = DefaultItemData{c.sprite, c.position};
        PutDefault(c.index);
    }
}

// A slot without an entry is left as it is, and a rig that is unset or lacks the slot is skipped,
// so one model can be dressed without the other.
void ModelController::PutDefault(int index) {
    auto it = currentModel.find(index);
    if (it == currentModel.end()) return;
    for (ModelRig* rig : {player, competitor}) {
        SpriteRenderer* slot = rig ? rig->Slot(index) : nullptr;
        if (!slot) continue;
        SlotPictures::ReplaceSprite(*slot, it->second.sprite);
        slot->GetNode().localPosition = it->second.position;
    }
}

void ModelController::LoadDefaultItem() {
    // Set before the early return below, so DefaultsLoaded also turns true when there is nothing
    // to load.
    requested_ = true;
    const FirebaseController* remote = FirebaseController::instance;
    const Model* model = nullptr;
    if (remote) {
        auto it = remote->modelsDic.find(kModelId);
        if (it != remote->modelsDic.end()) model = &it->second;
    }
    LoadDataController* loader = LoadDataController::instance;
    if (!model || !loader) {
        Log::Warn(kTag, "model ", kModelId, " is not in the model catalogue (or no content loader); no default look");
        return;
    }
    const Model& m = *model;
    const std::vector<Types>& types = loader->taskData.types;
    auto token = Token();

    // Counted before the request, so a loader that answers within the call cannot take the counter
    // below zero.
    ++pending_;
    loader->LoadSprite(m.image, 1, [this, token](SpritePtr sprite) {
        // This test comes first because no member, pending_ included, may be touched once the
        // component is gone.
        if (token.expired()) return;
        // Counted down before the failure test, so a picture that fails to load does not hold
        // DefaultsLoaded at false.
        --pending_;
        if (!sprite) {
            Log::Warn(kTag, "the body picture of model ", kModelId, " could not be loaded");
            return;
        }
        SpritePtr body = Named(sprite, "default_model");
        for (ModelRig* rig : {player, competitor})
            if (rig && rig->modelSprite) SlotPictures::ReplaceSprite(*rig->modelSprite, body);
        currentModel[TypeIndex::Skin] = DefaultItemData{body, Vec3{0, 0, 0}};
        PutDefault(TypeIndex::Skin);
    });

    for (size_t i = 0; i < m.default_items.size(); ++i) {
        const DefaultItem& item = m.default_items[i];
        int index = -1;
        // Slots are numbered by position in the category list, not by id: with ids {3, 7, 9} a
        // type_id of 7 gives index 1. The loop runs to the end, so the last match counts.
        for (size_t k = 0; k < types.size(); ++k)
            if (types[k].id == item.type_id) index = static_cast<int>(k);
        if (index < 0) {
            Log::Warn(kTag, "a default item of model ", kModelId, " names type ", item.type_id, ", which is not a category");
            continue;
        }
        Vec3 position = RenderPosition(types, index, item.pos_x, item.pos_y);
        std::string name = "default_" + std::to_string(i);
        ++pending_;
        // Index, position and name are captured by value because they last only for this turn of
        // the loop, while the answer may come later.
        loader->LoadSprite(item.image, 1, [this, token, index, position, name](SpritePtr sprite) {
            if (token.expired()) return;
            --pending_;
            if (!sprite) {
                Log::Warn(kTag, "the default picture ", name, " could not be loaded");
                return;
            }
            currentModel[index] = DefaultItemData{Named(sprite, name), position};
            PutDefault(index);
        });
    }
}

}  // namespace vestara
