// A dressed model drawn the way the game stacks its slots: back layers behind the body at the
// negative of their category's order, the body (or a chosen skin) at the skin order, pictures at
// their category's order, the model's default hair and face where nothing is chosen, and the
// body covers in the dress, top and bottom slots. Used for previews and for pictures that show
// the model (covers, loading screen, cards).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vestara-content/ArtLibrary.h"
#include "vestara-content/ItemRenderer.h"

namespace vestara::content {

class ModelScene {
public:
    // Reads the category table, the item pool and the model defaults from the content records.
    bool Load(const fs::path& contentRoot, const ArtLibrary& art, Report& report);

    // Draws the model wearing items (ids; the last one of a category wins) with the region of
    // the design canvas mapped into dest.
    bool Draw(Canvas& canvas, const std::vector<int>& items, const RegionF& region, const RegionF& dest,
              std::vector<std::string>& errors, bool round = false) const;

    bool HasItem(int id) const { return items_.count(id) > 0; }
    int TypeOf(int id) const;
    const ArtRecipe* RecipeOf(int id) const;

private:
    struct TypeInfo {
        int index = 0, order = 0;
        bool makeUp = false;
    };
    struct ItemInfo {
        int type = 0;
        ArtRecipe recipe;
    };
    const ArtLibrary* art_ = nullptr;
    std::map<int, TypeInfo> types_;
    std::map<int, ItemInfo> items_;
    std::vector<std::pair<int, ArtRecipe>> defaults_;
    ArtRecipe body_;
};

}  // namespace vestara::content
