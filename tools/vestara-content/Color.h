// Colours for the art recipes: "#rrggbb" parsing, mixing, and the derived tones every palette
// colour gets (_line for outlines, _dark for shade, _light and _pale for highlights and cards).
#pragma once

#include <optional>
#include <string>

#include "vestara-content/Common.h"
#include "vestara-content/Template.h"

namespace vestara::content {

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..1
};

class Color {
public:
    static std::optional<Rgb> Parse(const std::string& hex);
    static std::string Hex(const Rgb& c);
    static Rgb Mix(const Rgb& a, const Rgb& b, double t);  // t = 0 gives a
    // Sets name and its derived tones in vars.
    static void AddTones(Vars& vars, const std::string& name, const Rgb& c);
    // Adds every "#rrggbb" entry of a palette object with its tones; other entries as plain text.
    static void AddPalette(Vars& vars, const Json& palette);
};

}  // namespace vestara::content
