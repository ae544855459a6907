// Renders one item recipe into the pictures the records point at: the worn picture, its back
// layer (or a shoe's strap layer), all cropped to one rectangle so they share a centre, the
// centre position in the category's units (design px, or 4x px for the make-up and face
// categories), and the list thumbnail on a soft card. Pictures the game cuts another layer to
// (hats cut the hair, marked shoes a marked garment) also carry their mask region: the
// template's "mask" pass, laid under the worn picture in pixels too faint to see.
#pragma once

#include <string>
#include <vector>

#include "vestara-content/ArtLibrary.h"
#include "vestara-content/Raster.h"

namespace vestara::content {

struct RegionF {
    double x = 0, y = 0, w = 0, h = 0;
};

struct ItemPictures {
    std::string front, back, top, thumb;  // PNG bytes; back and top may be empty
    double posX = 0, posY = 0;            // picture centre in the category's units
    int scale = 1;
    RegionF bounds;                       // the visible drawing in design px (what thumbnails frame)
    RegionF crop;                         // the shared crop in design px: the drawing and its mask region
};

class ItemRenderer {
public:
    static constexpr int kCanvasW = 750, kCanvasH = 1334;
    static constexpr int kThumb = 160;
    // The alpha of a mask region: above the game's mask cut-off (any alpha from 1 up), too faint to see.
    static constexpr uint8_t kMaskAlpha = 2;

    explicit ItemRenderer(const ArtLibrary& art) : art_(art) {}

    // Renders the passes of recipe for a category. fullCanvas keeps the whole 750 x 1334 canvas
    // (the skin category); withMask lays the "mask" pass under the worn picture and widens the
    // crop to it. False with errors when the recipe cannot be drawn, draws nothing, or lacks the
    // mask region it needs.
    bool Render(const ArtRecipe& recipe, int typeId, bool fullCanvas, ItemPictures& out, std::vector<std::string>& errors,
                bool withMask = false) const;

    // Whether an item's worn picture is used as a mask by the game and so carries a mask region:
    // head-wear (type 32) without the head marker, whose picture the hair shows inside, and shoes
    // with the shoe-mask marker, whose picture a marked dress or bottom shows inside.
    static bool CarriesMask(int typeId, const std::string& marker);

    // Draws a document's region (in document units) into dest (canvas pixels), uniformly scaled
    // and centred. docW/docH is the document's viewBox size.
    // Drawing stays inside dest (or the ellipse inside it when round).
    static bool DrawRegion(Canvas& canvas, const std::string& svg, int docW, int docH, const RegionF& region,
                           const RegionF& dest, std::string& error, bool round = false);

    // The passes a category draws: front and back, plus top for shoes.
    static std::vector<std::string> Passes(int typeId);

private:
    std::string Thumbnail(const ArtRecipe& recipe, int typeId, const std::vector<std::string>& passSvgs,
                          const std::vector<std::string>& passNames, const RegionF& bounds,
                          std::vector<std::string>& errors) const;

    const ArtLibrary& art_;
};

}  // namespace vestara::content
