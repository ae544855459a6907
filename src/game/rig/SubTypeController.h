// The accessory slot's holder of sub-slots: one per accessory sub-category of the match
// catalogue, so several accessories can be worn at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"

namespace vestara {

class SubTypeItem;

class SubTypeController : public Component {
public:
    static constexpr const char* kPlayerLayer = "DressUp";
    static constexpr const char* kCompetitorLayer = "Bot Competitor";
    static constexpr float kShowSeconds = 0.8f;

    std::vector<SubTypeItem*> subTypeItems;

    // Builds a sub-slot for each catalogue category whose parent is id, in catalogue order, on
    // the player's layer (modelType 0) or the competitor's (1). Replaces any built before.
    void Init(int32_t id, int modelType);
    // Every sub-slot goes clear, with its back layer and highlight (for an entrance that fades
    // them in).
    void HideSubTypeItem();
    // Fades every sub-slot, with its back layer and highlight, to fully opaque over 0.8 s.
    void ShowSubTypeItem();
    // The sub-slot of a sub-category type id, or null.
    SubTypeItem* Find(int32_t typeId) const;
};

}  // namespace vestara
