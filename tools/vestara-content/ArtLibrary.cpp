/*
 * Keeps the art sources in memory and turns a recipe into SVG text for one pass. Load fills the
 * template and partial maps and the two JSON tables, so it has to run before the lookups can find
 * anything. Svg gathers variables from palettes, pattern, pass and recipe, expands the template
 * with partials fetched by name, and wraps the result in a root element sized by CanvasSize if it
 * has none. Problems go into the caller's error list, which can gain entries even when a document
 * is returned.
 */
#include "vestara-content/ArtLibrary.h"

#include <cstdio>

#include "vestara-content/Color.h"

namespace vestara::content {

// Anything but an object gives an empty recipe. Variables are stored as text: the number 12
// becomes "12", while booleans, nulls, arrays and objects are dropped.
ArtRecipe ArtRecipe::FromJson(const Json& j) {
    ArtRecipe s;
    if (!j.is_object()) return s;
    s.templ = StrOr(j, "t");
    s.palette = StrOr(j, "pal");
    s.pattern = StrOr(j, "pat");
    s.sameAs = static_cast<int>(IntOr(j, "same_as"));
    if (auto it = j.find("v"); it != j.end() && it->is_object()) {
        for (auto v = it->begin(); v != it->end(); ++v) {
            if (v.value().is_string()) s.vars[v.key()] = v.value().get<std::string>();
            else if (v.value().is_number()) s.vars[v.key()] = v.value().dump();
        }
    }
    return s;
}

namespace {
// The key is the file name without its last four characters, ".svg": "box.svg" is stored as "box".
// A file that cannot be read gets no entry.
void LoadFolder(const fs::path& dir, std::map<std::string, std::string>& into) {
    for (const auto& rel : ListFiles(dir, false)) {
        if (!EndsWith(rel, ".svg")) continue;
        if (auto text = ReadFile(dir / rel)) into[rel.substr(0, rel.size() - 4)] = *text;
    }
}
}  // namespace

bool ArtLibrary::Load(const fs::path& contentRoot, Report& report) {
    fs::path art = contentRoot / "art";
    LoadFolder(art / "templates", templates_);
    LoadFolder(art / "partials", partials_);
    std::error_code ec;
    // Both JSON files are optional; without them the tables stay empty objects. Faults in a file
    // that exists are left to LoadJson and the report.
    if (fs::exists(art / "palettes.json", ec)) {
        if (auto j = LoadJson(art / "palettes.json", report, "art/palettes.json")) palettes_ = *j;
    }
    if (fs::exists(art / "categories.json", ec)) {
        if (auto j = LoadJson(art / "categories.json", report, "art/categories.json")) categories_ = *j;
    }
    return true;
}

bool ArtLibrary::AutoCanvas(const std::string& templ) const {
    auto it = templates_.find(templ);
    return it != templates_.end() && it->second.find("<!-- canvas auto -->") != std::string::npos;
}

// The size falls back in steps. An auto canvas takes w and h if both are given; otherwise the
// declared numbers are read, so "<!-- canvas 200 100 -->" gives 200 x 100. With "auto" and no
// variables the scan finds no numbers, and 750 x 1334 is used, as for an unknown template.
std::pair<int, int> ArtLibrary::CanvasSize(const std::string& templ, const Vars* vars) const {
    auto it = templates_.find(templ);
    if (it == templates_.end()) return {750, 1334};
    if (vars && AutoCanvas(templ)) {
        auto w = vars->find("w"), h = vars->find("h");
        if (w != vars->end() && h != vars->end()) return {std::atoi(w->second.c_str()), std::atoi(h->second.c_str())};
    }
    int w = 0, h = 0;
    size_t p = it->second.find("<!-- canvas ");
    if (p != std::string::npos && std::sscanf(it->second.c_str() + p, "<!-- canvas %d %d", &w, &h) == 2 && w > 0 && h > 0)
        return {w, h};
    return {750, 1334};
}

const Json* ArtLibrary::Category(int typeId) const {
    auto it = categories_.find(std::to_string(typeId));
    // The pointer leads into categories_, so it is good only while the library lives and is not
    // loaded again.
    return it == categories_.end() ? nullptr : &*it;
}

std::optional<std::string> ArtLibrary::Svg(const ArtRecipe& recipe, const std::string& pass,
                                            std::vector<std::string>& errors) const {
    auto t = templates_.find(recipe.templ);
    if (t == templates_.end()) {
        errors.push_back("no template \"" + recipe.templ + "\"");
        return std::nullopt;
    }
    // Later steps overwrite earlier ones, so the order below sets the precedence: a recipe's own
    // value beats the palette's, which beats the base palette's.
    Vars vars;
    // House defaults, then the palette with its tones, the pattern, the pass and the recipe's own values.
    vars["lw"] = "1.6";
    if (auto base = palettes_.find("base"); base != palettes_.end()) Color::AddPalette(vars, *base);
    if (!recipe.palette.empty()) {
        auto p = palettes_.find(recipe.palette);
        if (p == palettes_.end()) {
            // Expansion goes on without the palette, so the same call can also collect the
            // template's errors.
            errors.push_back("no palette \"" + recipe.palette + "\"");
        } else {
            Color::AddPalette(vars, *p);
        }
    }
    if (!recipe.pattern.empty() && recipe.pattern != "none") {
        vars["pattern"] = recipe.pattern;
        vars["pattern_partial"] = "pat_" + recipe.pattern;
        // The pattern colour is filled in only if no palette set it: the trim colour if there is
        // one, else white. The recipe can still replace it below.
        if (!vars.count("pat_color")) vars["pat_color"] = vars.count("trim") ? vars["trim"] : "#ffffff";
    }
    vars["pass"] = pass;
    // The pass name also becomes a switch of its own: "back" sets back to "1". Plain pictures have
    // an empty pass and set no switch.
    if (!pass.empty()) vars[pass] = "1";
    for (const auto& [k, v] : recipe.vars) {
        vars[k] = v;
        if (auto c = Color::Parse(v)) {
            // Only lowercase letters and underscores count as a word, so values such as "1.6" or
            // "Hoop" switch nothing on.
            Color::AddTones(vars, k, *c);
        } else if (!v.empty() && v.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos) {
            // A word value also switches on the block of that name: {"style": "hoop"} opens {{#hoop}}.
            vars[v] = "1";
        }
    }
    Template engine([this](const std::string& name) -> std::optional<std::string> {
        auto p = partials_.find(name);
        if (p == partials_.end()) return std::nullopt;
        return p->second;
    });
    std::string body = engine.Expand(t->second, vars, errors);
    // A template that brings its own svg element is returned as expanded, without the shared defs.
    // Others get the root element and the defs, expanded with the same variables.
    if (body.find("<svg") == std::string::npos) {
        auto [w, h] = CanvasSize(recipe.templ, &vars);
        std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
                           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                           " " + std::to_string(h) + "\">";
        std::string defs;
        if (partials_.count("defs")) defs = engine.Expand(partials_.at("defs"), vars, errors);
        body = head + defs + body + "</svg>";
    }
    return body;
}

}  // namespace vestara::content
