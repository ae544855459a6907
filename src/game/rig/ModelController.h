// Puts the default look on both models of the match screen: the body-cover pictures of the player
// profile on the dress, top and bottom slots when the screen opens, then model 2's body picture
// (also the skin slot's default) and its default items. Remembers each slot's default picture and
// position in `currentModel`, which is what a slot returns to when nothing is worn there. Also
// converts item coordinates to slot positions.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Math.h"
#include "game/content/TaskRecords.h"

namespace vestara {

class ModelRig;
class SpriteRenderer;

// What a slot shows when nothing is chosen there.
struct DefaultItemData {
    SpritePtr sprite;
    Vec3 position;
};

class ModelController : public Behaviour, public Singleton<ModelController> {
public:
    static constexpr int32_t kModelId = 2;  // the model the game dresses
    // The body covers' fixed positions (slot units).
    static constexpr Vec3 kDressSetDefaultPosition{0.35f, 1.995f, 0.f};
    static constexpr Vec3 kTopDefaultPosition{0.275f, 2.97f, 0.f};
    static constexpr Vec3 kBottomDefaultPosition{0.375f, 0.88f, 0.f};

    std::map<int, DefaultItemData> currentModel;  // slot index -> default
    ModelRig* player = nullptr;
    ModelRig* competitor = nullptr;
    // The scene's own start puts the defaults on; a match controller that calls LoadDefaultItem
    // itself at match start turns this off.
    bool loadDefaultsOnStart = true;

    // Dresses both models in model 2's defaults.
    void LoadDefaultItem();
    // Every default picture asked for by LoadDefaultItem has arrived (or failed).
    bool DefaultsLoaded() const { return requested_ && pending_ == 0; }

    // Design coordinates of category index to a slot position: make-up categories and earrings,
    // necklace, hair and face mask are given at 4x and scaled by 0.25 first.
    static Vec3 RenderPosition(int index, float x, float y);
    static Vec3 RenderPosition(const std::vector<Types>& types, int index, float x, float y);

    // Shows a default on slot index of both models.
    void PutDefault(int index);

    void Created() override;
    void Start() override;
    void Destroyed() override;

private:
    void PutBodyCovers();
    SpritePtr ProfileCover(const char* key) const;

    bool requested_ = false;
    int pending_ = 0;
};

}  // namespace vestara
