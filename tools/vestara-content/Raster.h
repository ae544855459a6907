// Pixels for the content tool: SVG documents rendered with librsvg into cairo image surfaces,
// alpha bounds and crops, scaled drawing, and PNG (no metadata, so the bytes depend only on the
// pixels) and JPEG encoding. Also decodes PNG and JPEG for the pack checks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vestara-content/Color.h"

typedef struct _cairo_surface cairo_surface_t;

namespace vestara::content {

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};

// An ARGB32 (premultiplied) cairo image surface, transparent when made.
class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Valid() const { return surface_ != nullptr; }
    int W() const { return w_; }
    int H() const { return h_; }
    cairo_surface_t* Surface() const { return surface_; }
    // Premultiplied 0xAARRGGBB of a pixel (flushes pending drawing first).
    uint32_t Pixel(int x, int y) const;
    uint8_t Alpha(int x, int y) const { return static_cast<uint8_t>(Pixel(x, y) >> 24); }

private:
    cairo_surface_t* surface_ = nullptr;
    int w_ = 0, h_ = 0;
};

// Where drawing may land: a rectangle, or the ellipse inside it; no clip when w <= 0.
struct ClipRect {
    double x = 0, y = 0, w = 0, h = 0;
    bool round = false;
};

class Raster {
public:
    // Renders an SVG document so that its viewBox fills the viewport (canvas pixels); false with
    // the renderer's message on failure.
    static bool RenderSvg(Canvas& canvas, const std::string& svg, double vx, double vy, double vw, double vh,
                          std::string& error, const ClipRect& clip = ClipRect());
    // Smallest rectangle holding every pixel with alpha above threshold; empty when none.
    static RectI AlphaBounds(const Canvas& canvas, int threshold = 2);
    // A copy of rect (parts outside the canvas are transparent).
    static Canvas Crop(const Canvas& canvas, RectI rect);
    // Draws src onto dst with its top-left at (x, y) and the given scale and opacity.
    static void Draw(Canvas& dst, const Canvas& src, double x, double y, double scale = 1.0, double alpha = 1.0);
    // Fills the canvas with a colour.
    static void Fill(Canvas& canvas, const Rgb& colour, double alpha = 1.0);
    // Raises every pixel of canvas that cover covers (at least half) to an alpha of at least
    // alpha, in black: a fill too faint to see that still widens the picture's silhouette where
    // the game cuts another layer to it. Both canvases have the same size.
    static void Underlay(Canvas& canvas, const Canvas& cover, uint8_t alpha);

    // PNG bytes: a palette of up to 256 colours with alpha by default (see PngWriter; full
    // colour for a picture no palette keeps), or full colour when asked.
    static std::string EncodePng(const Canvas& canvas, bool allowPalette = true);
    // Straight-alpha RGBA bytes of the canvas.
    static std::vector<uint8_t> Straight(const Canvas& canvas);
    // JPEG of the canvas flattened on a background colour.
    static std::string EncodeJpeg(const Canvas& canvas, int quality, const Rgb& background = {1, 1, 1});

    struct Info {
        int width = 0, height = 0;
        bool png = false, jpeg = false;
        bool hasAlpha = false;
    };
    // Size and format of PNG or JPEG bytes; nullopt when neither decodes.
    static std::optional<Info> Probe(const std::string& bytes);
    // Decodes PNG or JPEG into a canvas.
    static std::optional<Canvas> Decode(const std::string& bytes);
};

}  // namespace vestara::content
