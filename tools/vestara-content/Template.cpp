/*
 * Turns template text into output in one left-to-right pass: plain text is copied and each {{..}}
 * tag is handled by its first character. Expand starts ExpandAt, which calls itself for the body
 * of a kept block and for the text of a partial. Arithmetic tags go through Evaluate and its
 * recursive-descent Parser, paint tags through Paint, which writes SVG use elements. Errors
 * collect in the caller's vector while expansion goes on where it can, so one run may list
 * several.
 */
#include "vestara-content/Template.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "vestara-content/Color.h"

namespace vestara::content {

namespace {
// The top text is depth 0, so partials at depths 1 to 12 are expanded and depth 13 is refused.
// This limit is what ends a partial that includes itself.
constexpr int kMaxDepth = 12;

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Finds the {{/name}} that closes a block opened just before `from`, skipping nested blocks of
// the same name. Returns the position of the closing tag or npos.
size_t FindClose(const std::string& text, const std::string& name, size_t from) {
    int level = 1;
    size_t pos = from;
    while (true) {
        size_t open = text.find("{{", pos);
        if (open == std::string::npos) return std::string::npos;
        size_t end = text.find("}}", open);
        if (end == std::string::npos) return std::string::npos;
        std::string tag = Trim(text.substr(open + 2, end - open - 2));
        // Openers with # and ^ both count, since both end in the same {{/name}}. After the first
        // tag of "{{#a}}x{{^a}}y{{/a}}z{{/a}}" the level goes 1, 2, 1, 0, so the outer block ends
        // at the last tag.
        if (!tag.empty() && (tag[0] == '#' || tag[0] == '^') && Trim(tag.substr(1)) == name) ++level;
        if (!tag.empty() && tag[0] == '/' && Trim(tag.substr(1)) == name) {
            if (--level == 0) return open;
        }
        pos = end + 2;
    }
}
}  // namespace

namespace {
// Sum calls Product and Product calls Primary, which gives * and / precedence; Primary returns to
// Sum for parentheses. A failure only clears ok and parsing carries on, so a result counts only
// after ok is checked. The references need the text and variables to outlive the parser.
struct Parser {
    const std::string& s;
    const Vars& vars;
    size_t i = 0;
    bool ok = true;
    void Skip() {
        while (i < s.size() && s[i] == ' ') ++i;
    }
    double Primary() {
        Skip();
        if (i < s.size() && s[i] == '(') {
            ++i;
            double v = Sum();
            Skip();
            if (i < s.size() && s[i] == ')') ++i;
            else ok = false;
            return v;
        }
        if (i < s.size() && s[i] == '-') {
            ++i;
            return -Primary();
        }
        size_t start = i;
        if (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) {
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
            // Exponents are not read: "1e3" stops after the 1, and the rest makes Evaluate fail.
            return std::atof(s.substr(start, i - start).c_str());
        }
        while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
        std::string name = s.substr(start, i - start);
        auto it = vars.find(name);
        if (name.empty() || it == vars.end()) {
            ok = false;
            return 0;
        }
        // The variable's text is read by atof, so a value that does not start with a number counts
        // as 0 and raises no error.
        return std::atof(it->second.c_str());
    }
    double Product() {
        double v = Primary();
        while (true) {
            Skip();
            if (i < s.size() && s[i] == '*') ++i, v *= Primary();
            else if (i < s.size() && s[i] == '/') {
                ++i;
                double d = Primary();
                // Division by zero fails the whole expression, so no "inf" reaches the output.
                if (d == 0) ok = false;
                else v /= d;
            } else return v;
        }
    }
    double Sum() {
        double v = Product();
        while (true) {
            Skip();
            if (i < s.size() && s[i] == '+') ++i, v += Product();
            else if (i < s.size() && s[i] == '-') ++i, v -= Product();
            else return v;
        }
    }
};

// Two decimals at most, with trailing zeros dropped: 12.5 gives "12.5" and 3 gives "3". A tiny
// negative such as -0.001 prints as "-0.00", shrinks to "-0" and becomes "0".
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string out = buf;
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    if (out == "-0") out = "0";
    return out;
}
}  // namespace

std::optional<double> Template::Evaluate(const std::string& expr, const Vars& vars) {
    Parser p{expr, vars};
    double v = p.Sum();
    p.Skip();
    // The whole text must be used up: "2 3" parses the 2 and stops, so it yields nullopt.
    if (!p.ok || p.i != expr.size()) return std::nullopt;
    return v;
}

bool Template::Truthy(const Vars& vars, const std::string& name) {
    auto it = vars.find(name);
    if (it == vars.end()) return false;
    // "none" also counts as not set. The match is on exact text, so "0.0" counts as set.
    return !(it->second.empty() || it->second == "0" || it->second == "false" || it->second == "none");
}

std::string Template::Expand(const std::string& text, const Vars& vars, std::vector<std::string>& errors) const {
    return ExpandAt(text, vars, errors, 0);
}

std::string Template::ExpandAt(const std::string& text, const Vars& vars, std::vector<std::string>& errors,
                               int depth) const {
    if (depth > kMaxDepth) {
        errors.push_back("partials nest too deeply");
        return "";
    }
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        size_t end = text.find("}}", open + 2);
        if (end == std::string::npos) {
            errors.push_back("unclosed {{");
            break;
        }
        std::string tag = Trim(text.substr(open + 2, end - open - 2));
        pos = end + 2;
        if (tag.empty()) continue;
        char kind = tag[0];
        if (kind == '!') continue;
        if (kind == '#' || kind == '^') {
            std::string name = Trim(tag.substr(1));
            size_t close = FindClose(text, name, pos);
            if (close == std::string::npos) {
                errors.push_back("block \"" + name + "\" is not closed");
                break;
            }
            bool keep = Truthy(vars, name) == (kind == '#');
            // The body keeps the current depth, as only partials count towards the limit. A
            // dropped block is never expanded, so errors inside it are not reported.
            if (keep) out += ExpandAt(text.substr(pos, close - pos), vars, errors, depth);
            size_t closeEnd = text.find("}}", close);
            pos = closeEnd + 2;
            continue;
        }
        if (kind == '/') {
            // Matched closing tags are jumped over together with their block, so one met here has
            // no opener.
            errors.push_back("stray closing tag \"" + tag + "\"");
            continue;
        }
        if (kind == '>') {
            std::string name = Trim(tag.substr(1));
            if (!name.empty() && name[0] == '@') {
                auto it = vars.find(name.substr(1));
                if (it == vars.end()) {
                    errors.push_back("no variable \"" + name.substr(1) + "\" naming a partial");
                    continue;
                }
                name = it->second;
            }
            auto partial = partials_ ? partials_(name) : std::nullopt;
            if (!partial) {
                errors.push_back("no partial \"" + name + "\"");
                continue;
            }
            out += ExpandAt(*partial, vars, errors, depth + 1);
            continue;
        }
        if (kind == '=') {
            auto v = Evaluate(Trim(tag.substr(1)), vars);
            if (!v) errors.push_back("cannot evaluate \"" + tag.substr(1) + "\"");
            else out += Number(*v);
            continue;
        }
        if (kind == '@') {
            std::istringstream in(tag.substr(1));
            std::string macro;
            in >> macro;
            std::string rest;
            std::getline(in, rest);
            if (macro == "paint") {
                out += Paint(Trim(rest), vars, errors);
            } else {
                errors.push_back("unknown macro \"" + macro + "\"");
            }
            continue;
        }
        auto it = vars.find(tag);
        if (it == vars.end()) {
            errors.push_back("no variable \"" + tag + "\"");
            continue;
        }
        // The value goes in as it is; tags inside it are not expanded.
        out += it->second;
    }
    return out;
}

std::string Template::Paint(const std::string& args, const Vars& vars, std::vector<std::string>& errors) const {
    std::istringstream in(args);
    std::string id, colour = "main", flags = "psho";
    in >> id;
    if (!(in >> colour)) colour = "main";
    if (!(in >> flags)) flags = "psho";
    if (id.empty()) {
        errors.push_back("paint needs a shape id");
        return "";
    }
    auto get = [&](const std::string& key) -> std::string {
        auto it = vars.find(key);
        if (it != vars.end()) return it->second;
        // A literal colour may be given instead of a palette key.
        if (!key.empty() && key[0] == '#') return key;
        errors.push_back("no variable \"" + key + "\" for paint");
        // The error is recorded and a visible magenta keeps the output well formed.
        return "#ff00ff";
    };
    std::string fill = get(colour);
    // The outline is the colour's own deep tone; a colour without one (a derived tone, a literal)
    // gets it computed here.
    std::string line;
    if (auto it = vars.find(colour + "_line"); it != vars.end()) {
        line = it->second;
    } else if (auto c = Color::Parse(fill)) {
        // The tones are made under the throwaway prefix "c", so the outline is read back as
        // "c_line".
        Vars tones;
        Color::AddTones(tones, "c", *c);
        line = tones["c_line"];
    } else {
        line = "#3a2430";
    }
    std::string lw = vars.count("lw") ? vars.find("lw")->second : "1.6";
    std::string ref = "xlink:href=\"#" + id + "\"";
    std::string out;
    // The layers are stacked in this order, as later SVG elements cover earlier ones: fill,
    // pattern, shading, shine, outline. The pattern also needs the "pattern" variable to be set.
    out += "<use " + ref + " fill=\"" + fill + "\"/>";
    if (flags.find('p') != std::string::npos && Truthy(vars, "pattern"))
        out += "<use " + ref + " fill=\"url(#pat)\"/>";
    if (flags.find('s') != std::string::npos) out += "<use " + ref + " fill=\"url(#shadeH)\"/><use " + ref + " fill=\"url(#shadeV)\"/>";
    if (flags.find('h') != std::string::npos) out += "<use " + ref + " fill=\"url(#shine)\"/>";
    if (flags.find('o') != std::string::npos)
        out += "<use " + ref + " fill=\"none\" stroke=\"" + line + "\" stroke-width=\"" + lw +
               "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>";
    return out;
}

}  // namespace vestara::content
