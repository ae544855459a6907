/*
 * Draws a recipe's passes on the design canvas, measures them, and cuts them to one shared
 * rectangle before encoding. Render keeps two rectangles: visible covers the picture passes and
 * frames the thumbnail, while crop also covers the mask pass. Categories with a scale above 1 are
 * drawn a second time at that scale, with the first drawing used only to find where to look.
 * Thumbnail then reuses the SVG text of the passes that drew something, so it needs no second
 * template run for them.
 */
#include "vestara-content/ItemRenderer.h"

#include <algorithm>
#include <cmath>

namespace vestara::content {

// The order matters to Render, which reads the results by index: 0 is front, 1 back, 2 top.
std::vector<std::string> ItemRenderer::Passes(int typeId) {
    if (typeId == 4) return {"front", "back", "top"};
    return {"front", "back"};
}

bool ItemRenderer::DrawRegion(Canvas& canvas, const std::string& svg, int docW, int docH, const RegionF& region,
                              const RegionF& dest, std::string& error, bool round) {
    if (region.w <= 0 || region.h <= 0) return false;
    // The smaller ratio makes the whole region fit, and ox and oy centre it. A 100 x 200 region in
    // a 160 x 160 dest gets k = 0.8, is 80 wide, and leaves 40 on each side.
    double k = std::min(dest.w / region.w, dest.h / region.h);
    double ox = dest.x + (dest.w - region.w * k) / 2;
    double oy = dest.y + (dest.h - region.h * k) / 2;
    ClipRect clip{dest.x, dest.y, dest.w, dest.h, round};
    // The whole document is placed so that the region's corner lands on (ox, oy); the clip then
    // hides what falls outside dest.
    return Raster::RenderSvg(canvas, svg, ox - region.x * k, oy - region.y * k, docW * k, docH * k, error, clip);
}

namespace {
RectI Union(const RectI& a, const RectI& b) {
    // An empty rectangle adds nothing, so a blank pass cannot pull the union toward its own x and
    // y. For {10, 10, 20, 20} and {25, 5, 10, 10} the result is {10, 5, 25, 25}.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int ScaleOf(const ArtLibrary& art, int typeId) {
    const Json* c = art.Category(typeId);
    return c ? static_cast<int>(IntOr(*c, "scale", 1)) : 1;
}
}  // namespace

bool ItemRenderer::CarriesMask(int typeId, const std::string& marker) {
    if (typeId == 32) return marker != "head";
    if (typeId == 4) return marker == "black";
    return false;
}

bool ItemRenderer::Render(const ArtRecipe& recipe, int typeId, bool fullCanvas, ItemPictures& out,
                          std::vector<std::string>& errors, bool withMask) const {
    const int scale = std::max(1, ScaleOf(art_, typeId));
    out.scale = scale;
    std::vector<std::string> names = Passes(typeId), svgs;
    const size_t pictures = names.size();  // the passes that become pictures; the mask pass follows them
    // The mask goes last, so its index equals pictures and the loops up to pictures leave it out.
    if (withMask) names.push_back("mask");
    std::vector<Canvas> layers;
    RectI visible, crop;
    std::vector<bool> drawn;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& pass = names[i];
        auto svg = art_.Svg(recipe, pass, errors);
        if (!svg) return false;
        Canvas c(kCanvasW, kCanvasH);
        std::string err;
        if (!Raster::RenderSvg(c, *svg, 0, 0, kCanvasW, kCanvasH, err)) {
            errors.push_back(pass + " pass: " + err);
            return false;
        }
        RectI b = Raster::AlphaBounds(c);
        drawn.push_back(!b.Empty());
        // The mask widens crop but not visible, so the thumbnail frames the drawing and not the
        // hidden region around it.
        if (i < pictures) visible = Union(visible, b);
        crop = Union(crop, b);
        svgs.push_back(*svg);
        layers.push_back(std::move(c));
    }
    // Blank back and top passes are fine, but a blank front pass stops the item.
    if (!drawn[0]) {
        errors.push_back("the front pass draws nothing");
        return false;
    }
    if (withMask && !drawn[pictures]) {
        errors.push_back(typeId == 32 ? "head-wear without the head marker needs a mask pass (the hair shows only inside the hat picture)"
                                      : "marked shoes need a mask pass (a marked garment shows only inside the shoe picture)");
        return false;
    }
    if (fullCanvas) visible = crop = {0, 0, kCanvasW, kCanvasH};

    std::vector<std::string> pngs(pictures);
    if (scale == 1) {
        // The mask is laid under after the bounds are measured and before the crop is cut, so its
        // faint pixels reach the PNG without changing visible.
        if (withMask) Raster::Underlay(layers[0], layers[pictures], kMaskAlpha);
        // A pass that drew nothing keeps an empty string, which is how callers tell that there is
        // no such layer.
        for (size_t i = 0; i < pictures; ++i)
            if (drawn[i]) pngs[i] = Raster::EncodePng(Raster::Crop(layers[i], crop));
        // Dividing by 2.0 keeps the half pixel of an odd size: x = 100 and w = 51 give 125.5.
        out.posX = crop.x + crop.w / 2.0;
        out.posY = crop.y + crop.h / 2.0;
        out.bounds = {double(visible.x), double(visible.y), double(visible.w), double(visible.h)};
        out.crop = {double(crop.x), double(crop.y), double(crop.w), double(crop.h)};
    } else {
        // Render the padded region again at the category's scale and crop it exactly there.
        RectI region{crop.x - 2, crop.y - 2, crop.w + 4, crop.h + 4};
        std::vector<Canvas> big;
        RectI bigCrop, bigVisible;
        for (size_t i = 0; i < names.size(); ++i) {
            Canvas c(region.w * scale, region.h * scale);
            std::string err;
            // The negative offset moves the region's corner to (0, 0). Blank passes are not drawn
            // again, but their empty canvas is still stored so indexes match names.
            if (drawn[i] && !Raster::RenderSvg(c, svgs[i], -region.x * scale, -region.y * scale, kCanvasW * scale,
                                               kCanvasH * scale, err)) {
                errors.push_back(names[i] + " pass at scale: " + err);
                return false;
            }
            if (drawn[i]) {
                RectI b = Raster::AlphaBounds(c);
                bigCrop = Union(bigCrop, b);
                if (i < pictures) bigVisible = Union(bigVisible, b);
            }
            big.push_back(std::move(c));
        }
        if (withMask) Raster::Underlay(big[0], big[pictures], kMaskAlpha);
        for (size_t i = 0; i < pictures; ++i)
            if (drawn[i]) pngs[i] = Raster::EncodePng(Raster::Crop(big[i], bigCrop));
        // The centre is in scaled pixels from the canvas origin. With scale 4, region.x = 298,
        // bigCrop.x = 9 and w = 100, posX is 1192 + 9 + 50 = 1251, while design gives x = 300.25
        // and w = 25.
        out.posX = region.x * scale + bigCrop.x + bigCrop.w / 2.0;
        out.posY = region.y * scale + bigCrop.y + bigCrop.h / 2.0;
        auto design = [&](const RectI& r) {
            return RegionF{region.x + r.x / double(scale), region.y + r.y / double(scale), r.w / double(scale), r.h / double(scale)};
        };
        out.bounds = design(bigVisible);
        out.crop = design(bigCrop);
    }
    out.front = pngs[0];
    out.back = pictures > 1 ? pngs[1] : "";
    out.top = pictures > 2 ? pngs[2] : "";
    // Adding this error does not stop the work or change the return value, so callers must look at
    // errors as well.
    if (!out.back.empty() && !out.top.empty()) errors.push_back("a shoe may have a back layer or a strap layer, not both");

    std::vector<std::string> thumbSvgs, thumbNames;
    for (size_t i = 0; i < pictures; ++i) {
        if (!drawn[i]) continue;
        thumbSvgs.push_back(svgs[i]);
        thumbNames.push_back(names[i]);
    }
    out.thumb = Thumbnail(recipe, typeId, thumbSvgs, thumbNames, out.bounds, errors);
    return !out.thumb.empty();
}

std::string ItemRenderer::Thumbnail(const ArtRecipe& recipe, int typeId, const std::vector<std::string>& passSvgs,
                                    const std::vector<std::string>& passNames, const RegionF& bounds,
                                    std::vector<std::string>& errors) const {
    (void)recipe;
    Canvas card(kThumb, kThumb);
    std::string err;
    ArtRecipe cardRecipe;
    cardRecipe.templ = "thumb_card";
    const Json* cat = art_.Category(typeId);
    if (cat) cardRecipe.palette = StrOr(*cat, "card", "");
    if (art_.HasTemplate("thumb_card")) {
        if (auto svg = art_.Svg(cardRecipe, "", errors)) Raster::RenderSvg(card, *svg, 0, 0, kThumb, kThumb, err);
    }
    // bounds is in design units, the same as thumb_region, so either one can be the region
    // whatever the category's scale.
    RegionF region = bounds;
    if (cat && cat->contains("thumb_region") && (*cat)["thumb_region"].is_array() && (*cat)["thumb_region"].size() == 4) {
        const auto& r = (*cat)["thumb_region"];
        region = {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
    } else {
        // A little air around the item, and never so close that a small item looks huge.
        double side = std::max({region.w, region.h, 60.0}) * 1.08;
        region = {region.x + region.w / 2 - side / 2, region.y + region.h / 2 - side / 2, side, side};
    }
    const double inset = 14;
    RegionF dest{inset, inset, kThumb - 2 * inset, kThumb - 2 * inset};
    // Close-ups (make-up on the face, a head of hair) sit in a round window on the card.
    bool closeUp = cat && cat->contains("thumb_region");
    if (closeUp) dest = {10, 9, kThumb - 20.0, kThumb - 22.0};
    auto draw = [&](const std::string& svg) {
        if (!DrawRegion(card, svg, kCanvasW, kCanvasH, region, dest, err, closeUp)) errors.push_back("thumbnail: " + err);
    };
    // Stacking from the bottom: the item's back, the thumb_under recipes, its other passes, then
    // thumb_over. This puts thumb_under between the item's own layers.
    for (size_t i = 0; i < passSvgs.size(); ++i)
        if (passNames[i] == "back") draw(passSvgs[i]);
    if (cat && cat->contains("thumb_under") && (*cat)["thumb_under"].is_array()) {
        for (const auto& u : (*cat)["thumb_under"]) {
            if (auto svg = art_.Svg(ArtRecipe::FromJson(u), "front", errors)) draw(*svg);
        }
    }
    for (size_t i = 0; i < passSvgs.size(); ++i)
        if (passNames[i] != "back") draw(passSvgs[i]);
    if (cat && cat->contains("thumb_over") && (*cat)["thumb_over"].is_array()) {
        for (const auto& u : (*cat)["thumb_over"]) {
            if (auto svg = art_.Svg(ArtRecipe::FromJson(u), "front", errors)) draw(*svg);
        }
    }
    return Raster::EncodePng(card);
}

}  // namespace vestara::content
