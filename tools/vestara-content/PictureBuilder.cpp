/*
 * Turns the recipes in art/pictures.json into encoded PNG or JPEG pictures. Write loads the list
 * and one shared model scene, runs Render over the recipes in parallel, then reports and stores
 * the results one by one. Render stacks the layers on a canvas through DrawLayer, crops if asked
 * and encodes. Problems travel as strings in a list per picture, and empty bytes mean there is
 * nothing to store.
 */
#include "vestara-content/PictureBuilder.h"

#include <algorithm>
#include <cmath>

namespace vestara::content {

namespace {
// A missing key arrives here as null and so takes def, as does an array of another length.
RegionF RectOf(const Json& j, const RegionF& def) {
    if (!j.is_array() || j.size() != 4) return def;
    return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>(), j[3].get<double>()};
}
}  // namespace

bool PictureBuilder::DrawLayer(Canvas& canvas, const Json& layer, const RegionF& rect, const ModelScene& scene,
                               std::vector<std::string>& errors) const {
    std::string err;
    if (layer.contains("item")) {
        int id = layer["item"].get<int>();
        const ArtRecipe* recipe = scene.RecipeOf(id);
        // An item with sameAs borrows the bounds of the item it names: id 12 with sameAs 7 looks
        // up 7.
        auto b = ctx_.itemBounds.find(recipe && recipe->sameAs ? recipe->sameAs : id);
        if (!recipe || b == ctx_.itemBounds.end()) {
            errors.push_back("no drawn item " + std::to_string(id));
            return false;
        }
        RegionF region = RectOf(layer.value("region", Json()), b->second);
        // Only the default bounds get a margin, 4% of the longer side all round: 100 by 200 gives
        // a pad of 8 and a region of 116 by 216.
        if (!layer.contains("region")) {
            double pad = std::max(region.w, region.h) * 0.04;
            region = {region.x - pad, region.y - pad, region.w + 2 * pad, region.h + 2 * pad};
        }
        // The passes are painted bottom to top with the same region and rect, so they line up.
        for (const char* pass : {"back", "front", "top"}) {
            auto svg = ctx_.art.Svg(*recipe, pass, errors);
            if (!svg) return false;
            if (!ItemRenderer::DrawRegion(canvas, *svg, 750, 1334, region, rect, err)) errors.push_back(err);
        }
        return true;
    }
    if (layer.contains("model")) {
        std::vector<int> items;
        for (const auto& v : layer["model"]) items.push_back(v.get<int>());
        RegionF region = RectOf(layer.value("region", Json()), {0, 0, 750, 1334});
        return scene.Draw(canvas, items, region, rect, errors, layer.value("clip", std::string()) == "circle");
    }
    ArtRecipe recipe = ArtRecipe::FromJson(layer);
    // Svg and CanvasSize below both receive these vars, so the size has to be filled in first.
    if (ctx_.art.AutoCanvas(recipe.templ)) {
        // A template sized by its recipe: it gets the layer's size unless the recipe sets one.
        if (!recipe.vars.count("w")) recipe.vars["w"] = std::to_string(static_cast<int>(std::lround(rect.w)));
        if (!recipe.vars.count("h")) recipe.vars["h"] = std::to_string(static_cast<int>(std::lround(rect.h)));
    }
    auto svg = ctx_.art.Svg(recipe, layer.value("pass", std::string()), errors);
    if (!svg) return false;
    auto [w, h] = ctx_.art.CanvasSize(recipe.templ, &recipe.vars);
    RegionF region = RectOf(layer.value("region", Json()), {0, 0, double(w), double(h)});
    if (layer.value("stretch", false)) {
        if (!Raster::RenderSvg(canvas, *svg, rect.x, rect.y, rect.w, rect.h, err)) errors.push_back(err);
        return true;
    }
    if (!ItemRenderer::DrawRegion(canvas, *svg, w, h, region, rect, err)) errors.push_back(recipe.templ + ": " + err);
    return true;
}

bool PictureBuilder::Render(const Json& recipe, const ModelScene& scene, std::string& bytes,
                            std::vector<std::string>& errors) const {
    Json size = recipe.value("size", Json::array({750, 1334}));
    int w = size[0].get<int>(), h = size[1].get<int>();
    Canvas canvas(w, h);
    if (!canvas.Valid()) {
        errors.push_back("bad size");
        return false;
    }
    RegionF full{0, 0, double(w), double(h)};
    // Later layers land on top. DrawLayer's result is ignored, so a failed layer leaves its error
    // and the rest still draw.
    for (const auto& layer : recipe.value("layers", Json::array())) DrawLayer(canvas, layer, RectOf(layer.value("rect", Json()), full), scene, errors);

    if (recipe.contains("centre")) {
        // A picture whose centre is fixed on the model canvas: crop symmetrically around it.
        double cx = recipe["centre"][0].get<double>(), cy = recipe["centre"][1].get<double>();
        RectI b = Raster::AlphaBounds(canvas);
        if (b.Empty()) {
            errors.push_back("draws nothing");
            return false;
        }
        // The half sizes reach to the farther edge of the drawing, so nothing is cut: bounds from
        // 100 to 151 around 120 give 31, a width of 62.
        double hw = std::max(cx - b.x, b.x + b.w - cx), hh = std::max(cy - b.y, b.y + b.h - cy);
        int cw = static_cast<int>(std::ceil(hw)) * 2, ch = static_cast<int>(std::ceil(hh)) * 2;
        // Whole-pixel crop centred on the point (the centre may sit on a half pixel).
        int x0 = static_cast<int>(std::lround(cx - cw / 2.0)), y0 = static_cast<int>(std::lround(cy - ch / 2.0));
        // An even size cannot centre on a half pixel: with cx 120.5 and cw 62, x0 rounds to 90 and
        // the middle falls on 121, so cw becomes 63 and x0 89.
        if (std::fabs((x0 + cw / 2.0) - cx) > 0.01) ++cw;
        if (std::fabs((y0 + ch / 2.0) - cy) > 0.01) ++ch;
        x0 = static_cast<int>(std::floor(cx - cw / 2.0));
        y0 = static_cast<int>(std::floor(cy - ch / 2.0));
        canvas = Raster::Crop(canvas, {x0, y0, cw, ch});
    } else if (recipe.value("trim", false)) {
        RectI b = Raster::AlphaBounds(canvas);
        if (!b.Empty()) canvas = Raster::Crop(canvas, b);
    }
    if (recipe.value("format", std::string("png")) == "jpeg") {
        bytes = Raster::EncodeJpeg(canvas, static_cast<int>(recipe.value("quality", 82)));
    } else {
        bytes = Raster::EncodePng(canvas);
    }
    return !bytes.empty();
}

void PictureBuilder::Write() {
    std::error_code ec;
    fs::path file = ctx_.source / "art/pictures.json";
    if (!fs::exists(file, ec)) return;
    auto doc = LoadJson(file, *ctx_.report, "art/pictures.json");
    if (!doc || !doc->contains("pictures")) return;
    ModelScene scene;
    scene.Load(ctx_.source, ctx_.art, *ctx_.report);
    const Json& list = (*doc)["pictures"];
    // Sized before the loop, so each worker writes to its own slots and needs no lock.
    std::vector<std::string> bytes(list.size());
    std::vector<std::vector<std::string>> errors(list.size());
    ParallelFor(list.size(), [&](size_t i) { Render(list[i], scene, bytes[i], errors[i]); }, ctx_.jobs);
    // Going through the list on one thread keeps the order of reports and output independent of
    // which worker finished first.
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& r = list[i];
        std::string name = r.contains("sprite") ? "sprite " + r["sprite"].get<std::string>() : r.value("out", std::string("?"));
        for (const auto& e : errors[i]) ctx_.Problem("art/pictures.json", name, e);
        // Errors alone do not hold a picture back; only missing bytes do.
        if (bytes[i].empty()) continue;
        if (r.contains("sprite")) ctx_.out->Sprite(r["sprite"].get<std::string>(), bytes[i]);
        else ctx_.out->Picture(r.value("out", std::string()), bytes[i], r.value("shipped", true));
    }
}

}  // namespace vestara::content
