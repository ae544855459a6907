/*
 * Turns "#rrggbb" text into colours and back, and fills the variable map that art templates read.
 * AddPalette sends each colour entry through Parse and AddTones, which mixes the derived shades
 * and stores them as hex text under suffixed names.
 */
#include "vestara-content/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vestara::content {

// Takes exactly "#" and six hex digits in either case; "#fff" is refused. "#ff8000" gives r = 1, g
// = 128/255 and b = 0.
std::optional<Rgb> Color::Parse(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = hex[i];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return Rgb{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

std::string Color::Hex(const Rgb& c) {
    // Clamping keeps each channel within two hex digits, so the text fits the eight-byte buffer
    // with its terminator.
    auto ch = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
    return buf;
}

Rgb Color::Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void Color::AddTones(Vars& vars, const std::string& name, const Rgb& c) {
    // Outlines are a deep, slightly warm version of the colour rather than black: softer on pastels.
    const Rgb deep{0.20, 0.09, 0.16};
    const Rgb white{1, 1, 1};
    vars[name] = Hex(c);
    // For white, red is 1 + (0.20 - 1) * 0.62 = 0.504, or 129 of 255; the whole line colour is
    // "#816f7a".
    vars[name + "_line"] = Hex(Mix(c, deep, 0.62));
    vars[name + "_dark"] = Hex(Mix(c, deep, 0.28));
    vars[name + "_light"] = Hex(Mix(c, white, 0.38));
    vars[name + "_pale"] = Hex(Mix(c, white, 0.72));
}

void Color::AddPalette(Vars& vars, const Json& palette) {
    if (!palette.is_object()) return;
    for (auto it = palette.begin(); it != palette.end(); ++it) {
        if (!it.value().is_string()) {
            // Numbers are kept as their JSON text; booleans, nulls and nested values are skipped.
            if (it.value().is_number()) vars[it.key()] = it.value().dump();
            continue;
        }
        std::string v = it.value().get<std::string>();
        if (auto c = Parse(v)) {
            AddTones(vars, it.key(), *c);
        } else {
            vars[it.key()] = v;
        }
    }
}

}  // namespace vestara::content
