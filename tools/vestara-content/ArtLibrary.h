// The art sources: SVG templates and partials, named palettes and patterns, and the per-category
// art settings. Expands a recipe (template, palette, pattern, variables) into an SVG document
// for one drawing pass: "front" (the worn picture), "back" (the layer behind the body), "top"
// (a shoe's strap layer), "mask" (the region a masking picture must cover, see ItemRenderer) or
// "" for plain pictures.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vestara-content/Common.h"
#include "vestara-content/Template.h"

namespace vestara::content {

// One art recipe: {"t": template, "pal": palette, "pat": pattern, "v": {variables}}.
struct ArtRecipe {
    std::string templ;
    std::string palette;
    std::string pattern;
    Vars vars;
    int sameAs = 0;  // {"same_as": id}: reuse another item's pictures

    static ArtRecipe FromJson(const Json& j);
    bool Empty() const { return templ.empty() && sameAs == 0; }
};

class ArtLibrary {
public:
    // Reads art/ (templates/, partials/, palettes.json, categories.json) under the content root.
    bool Load(const fs::path& contentRoot, Report& report);

    bool HasTemplate(const std::string& name) const { return templates_.count(name) > 0; }
    // The SVG document of a recipe for a pass; nullopt (and errors) when it cannot be expanded.
    std::optional<std::string> Svg(const ArtRecipe& recipe, const std::string& pass, std::vector<std::string>& errors) const;
    // The canvas size a template declares ("<!-- canvas W H -->"), 750 x 1334 by default;
    // "<!-- canvas auto -->" takes the recipe's variables w and h.
    std::pair<int, int> CanvasSize(const std::string& templ, const Vars* vars = nullptr) const;
    bool AutoCanvas(const std::string& templ) const;

    // Art settings of a category by type id (scale, thumbnail region and under-layers); null when none.
    const Json* Category(int typeId) const;
    const Json& Palettes() const { return palettes_; }

private:
    std::map<std::string, std::string> templates_;
    std::map<std::string, std::string> partials_;
    Json palettes_ = Json::object();
    Json categories_ = Json::object();
};

}  // namespace vestara::content
