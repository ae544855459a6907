#include "vestara-content/ItemRenderer.h"

#include <algorithm>
#include <cmath>

namespace vestara::content {

std::vector<std::string> ItemRenderer::Passes(int typeId) {
    if (typeId == 4) return {"front", "back", "top"};
    return {"front", "back"};
}

bool ItemRenderer::DrawRegion(Canvas& canvas, const std::string& svg, int docW, int docH, const RegionF& region,
                              const RegionF& dest, std::string& error, bool round) {
    if (region.w <= 0 || region.h <= 0) return false;
    double k = std::min(dest.w / region.w, dest.h / region.h);
    double ox = dest.x + (dest.w - region.w * k) / 2;
    double oy = dest.y + (dest.h - region.h * k) / 2;
    ClipRect clip{dest.x, dest.y, dest.w, dest.h, round};
    return Raster::RenderSvg(canvas, svg, ox - region.x * k, oy - region.y * k, docW * k, docH * k, error, clip);
}

namespace {
RectI Union(const RectI& a, const RectI& b) {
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

bool ItemRenderer::Render(const ArtRecipe& recipe, int typeId, bool fullCanvas, ItemPictures& out,
                          std::vector<std::string>& errors) const {
    const int scale = std::max(1, ScaleOf(art_, typeId));
    out.scale = scale;
    std::vector<std::string> names = Passes(typeId), svgs;
    std::vector<Canvas> layers;
    RectI bounds;
    std::vector<bool> drawn;
    for (const auto& pass : names) {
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
        bounds = Union(bounds, b);
        svgs.push_back(*svg);
        layers.push_back(std::move(c));
    }
    if (!drawn[0]) {
        errors.push_back("the front pass draws nothing");
        return false;
    }
    if (fullCanvas) bounds = {0, 0, kCanvasW, kCanvasH};

    std::vector<std::string> pngs(names.size());
    if (scale == 1) {
        for (size_t i = 0; i < names.size(); ++i)
            if (drawn[i]) pngs[i] = Raster::EncodePng(Raster::Crop(layers[i], bounds));
        out.posX = bounds.x + bounds.w / 2.0;
        out.posY = bounds.y + bounds.h / 2.0;
        out.bounds = {double(bounds.x), double(bounds.y), double(bounds.w), double(bounds.h)};
    } else {
        // Render the padded region again at the category's scale and crop it exactly there.
        RectI region{bounds.x - 2, bounds.y - 2, bounds.w + 4, bounds.h + 4};
        std::vector<Canvas> big;
        RectI bigBounds;
        for (size_t i = 0; i < names.size(); ++i) {
            Canvas c(region.w * scale, region.h * scale);
            std::string err;
            if (drawn[i] && !Raster::RenderSvg(c, svgs[i], -region.x * scale, -region.y * scale, kCanvasW * scale,
                                               kCanvasH * scale, err)) {
                errors.push_back(names[i] + " pass at scale: " + err);
                return false;
            }
            if (drawn[i]) bigBounds = Union(bigBounds, Raster::AlphaBounds(c));
            big.push_back(std::move(c));
        }
        for (size_t i = 0; i < names.size(); ++i)
            if (drawn[i]) pngs[i] = Raster::EncodePng(Raster::Crop(big[i], bigBounds));
        out.posX = region.x * scale + bigBounds.x + bigBounds.w / 2.0;
        out.posY = region.y * scale + bigBounds.y + bigBounds.h / 2.0;
        out.bounds = {region.x + bigBounds.x / double(scale), region.y + bigBounds.y / double(scale),
                      bigBounds.w / double(scale), bigBounds.h / double(scale)};
    }
    out.front = pngs[0];
    out.back = names.size() > 1 ? pngs[1] : "";
    out.top = names.size() > 2 ? pngs[2] : "";
    if (!out.back.empty() && !out.top.empty()) errors.push_back("a shoe may have a back layer or a strap layer, not both");

    std::vector<std::string> thumbSvgs, thumbNames;
    for (size_t i = 0; i < names.size(); ++i) {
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
