// The design canvas that screens are laid out in and the world camera draws onto: always 750 px
// wide, and as tall as the screen's shape makes it, from 1334 on a 9:16 screen (or anything wider)
// to kMaxHeight. So a taller phone (9:19.5, 9:21) gets a taller canvas, not black bars: nodes
// anchored to the top, the bottom or stretched follow its real edges, and the camera sees more
// of the world. Wider screens keep 1334 and show the canvas between side bars; screens taller
// than kMaxHeight allows show it between bars above and below.
#pragma once

#include "engine/core/Math.h"

namespace vestara {

struct DesignCanvas {
    static constexpr float kWidth = 750.f;
    // The height of a 9:16 screen, which every layout was drawn at (and a headless run keeps).
    static constexpr float kBaseHeight = 1334.f;
    // A 5:12 screen, a little taller than the tallest phones (9:21 is 1750).
    static constexpr float kMaxHeight = 1800.f;

    // The canvas height for a screen of width x height pixels: 750 * height / width within
    // [kBaseHeight, kMaxHeight]; kBaseHeight for an empty or unknown screen.
    static float HeightFor(float width, float height);
    static Vec2 SizeFor(float width, float height) { return {kWidth, HeightFor(width, height)}; }
    // Screen pixels per design pixel when the canvas is fitted, centred, into such a screen (0 for
    // an empty one). The canvas fills the screen but for the bars of a wider or a very tall one.
    static float ScaleFor(float width, float height);
    // How far the canvas's top edge lies below the screen's (the bar above it), in screen pixels.
    static float TopBarFor(float width, float height);
};

}  // namespace vestara
