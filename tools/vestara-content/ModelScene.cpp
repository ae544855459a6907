/*
 * Loads the records into maps by id, then turns a list of item ids into a sorted stack of SVG
 * layers. Draw first settles one recipe per type, then adds the body, covers and defaults, and
 * only then sorts and paints. Load must run before Draw, because it sets the art pointer and the
 * tables that Draw reads.
 */
#include "vestara-content/ModelScene.h"

#include <algorithm>

namespace vestara::content {

bool ModelScene::Load(const fs::path& root, const ArtLibrary& art, Report& report) {
    // Only the address is kept, so the library must outlive the scene.
    art_ = &art;
    // A source tree may lack any of these (a small test tree): the scene is then just emptier.
    auto load = [&](const char* rel) -> Json {
        std::error_code ec;
        if (!fs::exists(root / rel, ec)) return Json::object();
        auto j = LoadJson(root / rel, report, rel);
        return j ? *j : Json::object();
    };
    Json t = load("records/tasks.json"), i = load("records/items.json"), m = load("records/models.json");
    Json* tasks = &t;
    Json* items = &i;
    Json* models = &m;
    // Absent arrays are filled in so that the loops below run over nothing.
    if (!tasks->contains("types")) (*tasks)["types"] = Json::array();
    if (!items->contains("items")) (*items)["items"] = Json::array();
    if (!models->contains("models")) (*models)["models"] = Json::array();
    int index = 0;
    for (const auto& t : (*tasks)["types"]) {
        TypeInfo info;
        info.index = index++;
        info.order = static_cast<int>(IntOr(t, "order_layer"));
        info.makeUp = StrOr(t, "category") == "make_up";
        types_[static_cast<int>(IntOr(t, "id"))] = info;
    }
    for (const auto& it : (*items)["items"]) {
        ItemInfo info;
        info.type = static_cast<int>(IntOr(it, "type"));
        info.recipe = ArtRecipe::FromJson(it.value("art", Json::object()));
        items_[static_cast<int>(IntOr(it, "id"))] = info;
    }
    for (const auto& m : (*models)["models"]) {
        // The defaults come from model 2 alone; other models in the records are passed over.
        if (IntOr(m, "id") != 2) continue;
        for (const auto& d : m["default_items"])
            defaults_.push_back({static_cast<int>(IntOr(d, "type_id")), ArtRecipe::FromJson(d.value("art", Json::object()))});
    }
    // Item 5 supplies the body that Draw uses when no type 41 item is chosen.
    if (auto it = items_.find(5); it != items_.end()) body_ = it->second.recipe;
    return true;
}

int ModelScene::TypeOf(int id) const {
    auto it = items_.find(id);
    return it == items_.end() ? 0 : it->second.type;
}

const ArtRecipe* ModelScene::RecipeOf(int id) const {
    auto it = items_.find(id);
    if (it == items_.end()) return nullptr;
    // Follows sameAs links to the item that holds the drawing, so the links must not form a
    // circle. The type is not followed: Draw takes it from the id it was given. The pointer refers
    // into items_.
    if (it->second.recipe.sameAs) return RecipeOf(it->second.recipe.sameAs);
    return &it->second.recipe;
}

bool ModelScene::Draw(Canvas& canvas, const std::vector<int>& items, const RegionF& region, const RegionF& dest,
                      std::vector<std::string>& errors, bool round) const {
    std::map<int, const ArtRecipe*> chosen;  // by type id
    for (int id : items) {
        const ArtRecipe* recipe = RecipeOf(id);
        if (!recipe) {
            errors.push_back("no item " + std::to_string(id));
            continue;
        }
        int type = TypeOf(id);
        chosen[type] = recipe;
        // A dress and a top-and-bottom are never worn together: the later choice wins.
        if (type == 1) chosen.erase(2), chosen.erase(3);
        if (type == 2 || type == 3) chosen.erase(1);
    }
    // Layers hold copies of recipes because the covers are built in locals. The order is a double
    // to allow half steps.
    struct Layer {
        double order;
        ArtRecipe recipe;
        std::string pass;
    };
    std::vector<Layer> layers;
    auto orderOf = [&](int type) {
        auto t = types_.find(type);
        return t == types_.end() ? 0 : t->second.order;
    };
    layers.push_back({double(orderOf(41)), chosen.count(41) ? *chosen[41] : body_, "front"});
    // Removed so that the loop over chosen does not draw this skin a second time.
    chosen.erase(41);
    auto cover = [&](const char* templ, int type) {
        ArtRecipe s;
        s.templ = templ;
        s.palette = "cover";
        layers.push_back({double(orderOf(type)), s, "front"});
    };
    // Covers are settled before the defaults are merged, so they depend on the chosen items alone.
    // Nothing chosen gives the slip, a top alone gives cover_bottom, and a dress gives none.
    if (!chosen.count(1) && !chosen.count(2) && !chosen.count(3)) cover("cover_slip", 1);
    if (!chosen.count(1) && (chosen.count(2) || chosen.count(3))) {
        if (!chosen.count(2)) cover("cover_top", 2);
        if (!chosen.count(3)) cover("cover_bottom", 3);
    }
    for (const auto& [type, recipe] : defaults_)
        if (!chosen.count(type)) chosen[type] = &recipe;
    for (const auto& [type, recipe] : chosen) {
        double o = orderOf(type);
        layers.push_back({o, *recipe, "front"});
        // For shoes of order 12 the layers sit at -12, 12 and 12.5, so the strap lies over its own
        // shoe but under anything of order 13.
        layers.push_back({-o, *recipe, "back"});
        if (type == 4) layers.push_back({o + 0.5, *recipe, "top"});
    }
    // Stable sorting keeps equal orders as they were added: body, covers, then types by rising id.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    for (const auto& l : layers) {
        auto svg = art_->Svg(l.recipe, l.pass, errors);
        // A failed layer is left out and the rest still draw. Draw returns true either way, so
        // failures show only in errors.
        if (!svg) continue;
        std::string err;
        if (!ItemRenderer::DrawRegion(canvas, *svg, ItemRenderer::kCanvasW, ItemRenderer::kCanvasH, region, dest, err, round))
            errors.push_back(l.recipe.templ + ": " + err);
    }
    return true;
}

}  // namespace vestara::content
