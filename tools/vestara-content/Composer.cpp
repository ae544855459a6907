/*
 * Draws one panel per look into a single wide canvas and writes it as a PNG. Each panel is built
 * from the bottom up: the optional background, the dressed model from ModelScene, then the
 * optional guide, all mapped to the same dest. Drawing errors are gathered and reported while the
 * picture is still written; only a failed scene load or a failed write makes Run return false.
 */
#include "vestara-content/Composer.h"

#include <cmath>

#include "vestara-content/ModelScene.h"

namespace vestara::content {

bool Composer::Run(Report& report) {
    ArtLibrary art;
    art.Load(options_.source, report);
    ModelScene scene;
    if (!scene.Load(options_.source, art, report)) return false;
    RegionF region = options_.face ? RegionF{328, 70, 160, 200} : RegionF{0, 0, 750, 1334};
    // The face view is 160 x 200 design units at 4 times the scale, so scale 1 gives a panel of
    // 640 x 800. A region set in the options replaces the rectangle but keeps this factor.
    double scale = options_.face ? 4.0 * options_.scale : options_.scale;
    if (options_.region[2] > 0) region = {options_.region[0], options_.region[1], options_.region[2], options_.region[3]};
    int w = static_cast<int>(std::lround(region.w * scale)), h = static_cast<int>(std::lround(region.h * scale));
    std::vector<std::vector<int>> looks = options_.looks;
    // One empty look still makes one panel: the model in its defaults.
    if (looks.empty()) looks.emplace_back();
    Canvas canvas(w * static_cast<int>(looks.size()), h);
    std::vector<std::string> errors;
    for (size_t i = 0; i < looks.size(); ++i) {
        RegionF dest{double(w) * i, 0, double(w), double(h)};
        if (art.HasTemplate("compose_bg")) {
            ArtRecipe bg;
            bg.templ = "compose_bg";
            if (auto svg = art.Svg(bg, "", errors)) {
                std::string err;
                Raster::RenderSvg(canvas, *svg, dest.x, 0, w, h, err);
            }
        }
        scene.Draw(canvas, looks[i], region, dest, errors);
        if (options_.guide && art.HasTemplate("body_guide")) {
            ArtRecipe g;
            g.templ = "body_guide";
            if (auto svg = art.Svg(g, "front", errors)) {
                std::string err;
                ItemRenderer::DrawRegion(canvas, *svg, 750, 1334, region, dest, err);
            }
        }
    }
    for (const auto& e : errors) report.Add(options_.output.generic_string(), "", e);
    if (!WriteFile(options_.output, Raster::EncodePng(canvas))) {
        report.Add(options_.output.generic_string(), "", "cannot write the picture");
        return false;
    }
    return true;
}

}  // namespace vestara::content
