/*
 * Holds the pixel work of the tool on cairo image surfaces: librsvg paints SVG into a Canvas,
 * cairo crops, scales and fills, and the encoders turn the result into bytes. Pixels are
 * premultiplied 32-bit words with alpha in the top byte, and they are converted to straight alpha
 * for PNG or flattened for JPEG. Code that touches the pixels directly flushes the surface first
 * and marks it dirty after writing, because cairo may otherwise hold pending or cached drawing.
 * Decode takes the opposite way, from PNG or JPEG bytes to a Canvas.
 */
#include "vestara-content/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "vestara-content/PngWriter.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace vestara::content {

// The size is kept even when no surface could be made, so callers must test Valid and not W or H.
// Cairo reports failure through a surface in an error state, never a null pointer, hence the
// status check.
Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    if (w <= 0 || h <= 0) return;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
}

Canvas::~Canvas() {
    if (surface_) cairo_surface_destroy(surface_);
}

// Clearing the source pointer leaves one owner, so the surface is destroyed once. The moved-from
// canvas keeps its size but is no longer Valid.
Canvas::Canvas(Canvas&& other) noexcept : surface_(other.surface_), w_(other.w_), h_(other.h_) {
    other.surface_ = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without this test a self-move would destroy the surface and then null the pointer, losing
    // the picture.
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = other.surface_;
        w_ = other.w_;
        h_ = other.h_;
        other.surface_ = nullptr;
    }
    return *this;
}

// Outside the canvas, or without a surface, the answer is 0, the same as a transparent pixel.
uint32_t Canvas::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    uint32_t v;
    // Rows are stride bytes apart, which may be more than four times the width. Copying a native
    // word keeps alpha in the top byte on either byte order.
    std::memcpy(&v, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
    return v;
}

bool Raster::RenderSvg(Canvas& canvas, const std::string& svg, double vx, double vy, double vw, double vh,
                       std::string& error, const ClipRect& clip) {
    if (!canvas.Valid()) {
        error = "no canvas";
        return false;
    }
    GError* gerr = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerr);
    if (!handle) {
        // The message is copied into error before the GError that owns it is freed.
        error = gerr ? gerr->message : "cannot parse the SVG";
        if (gerr) g_error_free(gerr);
        return false;
    }
    cairo_t* cr = cairo_create(canvas.Surface());
    if (clip.w > 0 && clip.h > 0) {
        if (clip.round) {
            // A unit circle is scaled into the ellipse: a clip at 10, 20 of 100 by 60 gets centre
            // 60, 50 and radii 50 and 30. The restore undoes the scaling but not the path, so the
            // SVG is not drawn scaled.
            cairo_save(cr);
            cairo_translate(cr, clip.x + clip.w / 2, clip.y + clip.h / 2);
            cairo_scale(cr, clip.w / 2, clip.h / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
            cairo_restore(cr);
        } else {
            cairo_rectangle(cr, clip.x, clip.y, clip.w, clip.h);
        }
        cairo_clip(cr);
    }
    RsvgRectangle viewport{vx, vy, vw, vh};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerr);
    if (!ok) {
        error = gerr ? gerr->message : "cannot render the SVG";
        if (gerr) g_error_free(gerr);
    }
    cairo_destroy(cr);
    g_object_unref(handle);
    return ok;
}

RectI Raster::AlphaBounds(const Canvas& canvas, int threshold) {
    if (!canvas.Valid()) return {};
    cairo_surface_flush(canvas.Surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.Surface());
    int stride = cairo_image_surface_get_stride(canvas.Surface());
    // The bounds start inside out, so the first pixel that counts sets all four, and maxX still at
    // -1 means none did.
    int minX = canvas.W(), minY = canvas.H(), maxX = -1, maxY = -1;
    for (int y = 0; y < canvas.H(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.W(); ++x) {
            // The comparison is strict: with the default threshold of 2, alpha 3 is the faintest
            // that counts.
            if (static_cast<int>(row[x] >> 24) > threshold) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) return {};
    // Both ends are inclusive, hence the 1: columns 10 to 19 are 10 wide.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Pixels are replaced, not blended: with alpha 3, a covered pixel of alpha 1 becomes 0x03000000
// and loses its colour, while one of alpha 3 or more stays as it is. Canvases of different sizes
// leave the picture untouched.
void Raster::Underlay(Canvas& canvas, const Canvas& cover, uint8_t alpha) {
    if (!canvas.Valid() || !cover.Valid() || canvas.W() != cover.W() || canvas.H() != cover.H()) return;
    cairo_surface_flush(canvas.Surface());
    cairo_surface_flush(cover.Surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.Surface());
    const unsigned char* under = cairo_image_surface_get_data(cover.Surface());
    int stride = cairo_image_surface_get_stride(canvas.Surface()), coverStride = cairo_image_surface_get_stride(cover.Surface());
    for (int y = 0; y < canvas.H(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint32_t* c = reinterpret_cast<const uint32_t*>(under + static_cast<size_t>(y) * coverStride);
        for (int x = 0; x < canvas.W(); ++x)
            if ((c[x] >> 24) >= 128 && (row[x] >> 24) < alpha) row[x] = static_cast<uint32_t>(alpha) << 24;
    }
    cairo_surface_mark_dirty(canvas.Surface());
}

// An empty rect gives a canvas that is not Valid; an invalid source gives a transparent one of the
// asked size.
Canvas Raster::Crop(const Canvas& canvas, RectI rect) {
    Canvas out(rect.w, rect.h);
    if (!out.Valid() || !canvas.Valid()) return out;
    cairo_t* cr = cairo_create(out.Surface());
    // The negative offset puts the rect's corner at 0, 0 of the copy. A rect that starts at -5
    // gets five transparent columns on the left.
    cairo_set_source_surface(cr, canvas.Surface(), -rect.x, -rect.y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

void Raster::Draw(Canvas& dst, const Canvas& src, double x, double y, double scale, double alpha) {
    if (!dst.Valid() || !src.Valid()) return;
    cairo_t* cr = cairo_create(dst.Surface());
    // Translating before scaling keeps x and y in dst pixels: with x 10 and scale 0.5, source
    // column 40 lands at 30.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, src.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint_with_alpha(cr, alpha);
    cairo_destroy(cr);
}

// The colour is blended over what is there, so only an alpha of 1 hides the old pixels completely.
void Raster::Fill(Canvas& canvas, const Rgb& colour, double alpha) {
    if (!canvas.Valid()) return;
    cairo_t* cr = cairo_create(canvas.Surface());
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_paint(cr);
    cairo_destroy(cr);
}

namespace {
// stb_image_write hands over the file in several chunks, so each is appended to the string behind
// context.
void AppendJpeg(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Borrows the bytes, which must outlive the read; pos moves on with each call of ReadPng.
struct PngReader {
    const std::string* bytes;
    size_t pos = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // A request past the end fails whole, so a truncated file ends in an error status on the
    // surface.
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

// Rows are packed without stride padding, the layout PngWriter expects. An invalid canvas gives an
// empty vector.
std::vector<uint8_t> Raster::Straight(const Canvas& canvas) {
    std::vector<uint8_t> rgba;
    if (!canvas.Valid()) return rgba;
    cairo_surface_flush(canvas.Surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.Surface());
    int stride = cairo_image_surface_get_stride(canvas.Surface());
    rgba.resize(static_cast<size_t>(canvas.W()) * canvas.H() * 4);
    for (int y = 0; y < canvas.H(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.W(); ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint8_t* o = &rgba[(static_cast<size_t>(y) * canvas.W() + x) * 4];
            // Alpha 0 would divide by zero below, and such a pixel has no colour to recover.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Adding a / 2 rounds to nearest: a premultiplied 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128.
            o[0] = static_cast<uint8_t>((((p >> 16) & 255) * 255 + a / 2) / a);
            o[1] = static_cast<uint8_t>((((p >> 8) & 255) * 255 + a / 2) / a);
            o[2] = static_cast<uint8_t>(((p & 255) * 255 + a / 2) / a);
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return rgba;
}

std::string Raster::EncodePng(const Canvas& canvas, bool allowPalette) {
    if (!canvas.Valid()) return {};
    std::vector<uint8_t> rgba = Straight(canvas);
    if (allowPalette) return PngWriter::Indexed(rgba, canvas.W(), canvas.H());
    return PngWriter::Truecolor(rgba, canvas.W(), canvas.H());
}

// JPEG has no alpha, so each pixel is mixed with the background. Half-transparent red, 0x80800000,
// on white comes out as 255, 127, 127.
std::string Raster::EncodeJpeg(const Canvas& canvas, int quality, const Rgb& background) {
    std::string out;
    if (!canvas.Valid()) return out;
    cairo_surface_flush(canvas.Surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.Surface());
    int stride = cairo_image_surface_get_stride(canvas.Surface());
    std::vector<unsigned char> rgb(static_cast<size_t>(canvas.W()) * canvas.H() * 3);
    for (int y = 0; y < canvas.H(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.W(); ++x) {
            uint32_t p = row[x];
            double a = (p >> 24) / 255.0;
            // Premultiplied source over an opaque background.
            double r = ((p >> 16) & 255) / 255.0 + background.r * (1 - a);
            double g = ((p >> 8) & 255) / 255.0 + background.g * (1 - a);
            double b = (p & 255) / 255.0 + background.b * (1 - a);
            unsigned char* o = &rgb[(static_cast<size_t>(y) * canvas.W() + x) * 3];
            // The clamp keeps a sum slightly above 1 from wrapping round when it is narrowed to a
            // byte.
            o[0] = static_cast<unsigned char>(std::lround(std::clamp(r, 0.0, 1.0) * 255));
            o[1] = static_cast<unsigned char>(std::lround(std::clamp(g, 0.0, 1.0) * 255));
            o[2] = static_cast<unsigned char>(std::lround(std::clamp(b, 0.0, 1.0) * 255));
        }
    }
    stbi_write_jpg_to_func(&AppendJpeg, &out, canvas.W(), canvas.H(), 3, rgb.data(), quality);
    return out;
}

// Reads the header without decoding the pixels, so bytes that pass here can still fail in Decode.
// The png and jpeg flags come from the leading bytes, and both stay false for another format that
// stb_image recognises.
std::optional<Raster::Info> Raster::Probe(const std::string& bytes) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &n))
        return std::nullopt;
    Info info;
    info.width = w;
    info.height = h;
    info.png = bytes.size() > 8 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0;
    info.jpeg = bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8;
    // The channel count is 2 for grey with alpha and 4 for RGBA.
    info.hasAlpha = n == 4 || n == 2;
    return info;
}

// PNG goes through cairo, and anything else is left to stb_image.
std::optional<Canvas> Raster::Decode(const std::string& bytes) {
    if (bytes.size() > 8 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0) {
        PngReader reader{&bytes};
        cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&ReadPng, &reader);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            // A surface in an error state still has to be released.
            cairo_surface_destroy(s);
            return std::nullopt;
        }
        // Cairo may pick another pixel format for the loaded PNG, such as one without alpha.
        // Painting it into a Canvas gives the ARGB32 layout the other methods read.
        Canvas c(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(c.Surface());
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return c;
    }
    int w = 0, h = 0, n = 0;
    // Four channels are requested whatever the file holds, so a JPEG arrives with alpha 255.
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return std::nullopt;
    Canvas c(w, h);
    cairo_surface_flush(c.Surface());
    unsigned char* data = cairo_image_surface_get_data(c.Surface());
    int stride = cairo_image_surface_get_stride(c.Surface());
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = px + (static_cast<size_t>(y) * w + x) * 4;
            uint32_t a = p[3];
            // Premultiplies as cairo requires. Rounding down never lifts a channel above alpha:
            // 200 at alpha 128 becomes 100.
            uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(c.Surface());
    stbi_image_free(px);
    return c;
}

}  // namespace vestara::content
