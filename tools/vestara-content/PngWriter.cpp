#include "vestara-content/PngWriter.h"

#include <dlfcn.h>
#include <libimagequant.h>
#include <png.h>

#include <algorithm>
#include <memory>

namespace vestara::content {

namespace {
// What libpng writes: 8-bit samples (palette indices are packed to bitDepth by libpng).
struct Layout {
    int width = 0, height = 0;
    int colourType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    int filters = PNG_ALL_FILTERS;
    const png_color* palette = nullptr;
    int paletteSize = 0;
    const png_byte* alphas = nullptr;  // tRNS: the palette's alpha up to its last translucent entry
    int alphaCount = 0;
};

void Append(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void Flush(png_structp) {}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

// libpng reports failure by a long jump back here, so only plain data lives in this frame.
bool WriteWithLibpng(const Layout& l, png_bytep const* rows, std::string* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Ignore);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, &Append, &Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(l.width), static_cast<png_uint_32>(l.height), l.bitDepth,
                 l.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (l.palette) png_set_PLTE(png, info, l.palette, l.paletteSize);
    if (l.alphaCount > 0) png_set_tRNS(png, info, l.alphas, l.alphaCount, nullptr);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, l.filters);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_write_info(png, info);
    if (l.bitDepth < 8) png_set_packing(png);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string Write(const Layout& l, const uint8_t* pixels, size_t rowBytes) {
    std::vector<png_bytep> rows(static_cast<size_t>(l.height));
    for (int y = 0; y < l.height; ++y) rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * rowBytes);
    std::string out;
    if (!WriteWithLibpng(l, rows.data(), &out)) return {};
    return out;
}

// libimagequant spreads its loops over OpenMP threads, as many as there are cores. The pictures
// are already quantized in parallel, one per worker: one thread each keeps the workers from
// piling up threads, and the palette from ever depending on how many cores the build had.
void SingleThreadedQuantizer() {
    using SetThreads = void (*)(int);
    static const auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (set) set(1);  // per calling thread
}

struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;
}  // namespace

std::string PngWriter::Truecolor(const std::vector<uint8_t>& rgba, int w, int h) {
    size_t n = static_cast<size_t>(w) * h;
    if (w <= 0 || h <= 0 || rgba.size() < n * 4) return {};
    bool opaque = true;
    for (size_t i = 0; i < n && opaque; ++i) opaque = rgba[i * 4 + 3] == 255;
    Layout l;
    l.width = w;
    l.height = h;
    if (!opaque) return Write(l, rgba.data(), static_cast<size_t>(w) * 4);
    // No alpha to keep: three bytes a pixel.
    std::vector<uint8_t> rgb(n * 3);
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = rgba[i * 4 + k];
    l.colourType = PNG_COLOR_TYPE_RGB;
    return Write(l, rgb.data(), static_cast<size_t>(w) * 3);
}

std::string PngWriter::Indexed(const std::vector<uint8_t>& rgba, int w, int h) {
    size_t n = static_cast<size_t>(w) * h;
    if (w <= 0 || h <= 0 || rgba.size() < n * 4) return {};
    SingleThreadedQuantizer();
    LiqPtr<liq_attr> attr(liq_attr_create());
    if (!attr) return Truecolor(rgba, w, h);
    liq_set_max_colors(attr.get(), 256);
    liq_set_quality(attr.get(), kMinQuality, kMaxQuality);
    liq_set_speed(attr.get(), 3);
    LiqPtr<liq_image> image(liq_image_create_rgba(attr.get(), rgba.data(), w, h, 0));
    if (!image) return Truecolor(rgba, w, h);

    // Every alpha up to kExactAlpha in the picture gets a fixed entry of exactly that alpha, in
    // the mean colour of its pixels (colour barely shows that faint).
    uint64_t sums[kExactAlpha + 1][3] = {}, counts[kExactAlpha + 1] = {};
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &rgba[i * 4];
        if (p[3] > kExactAlpha) continue;
        ++counts[p[3]];
        for (int k = 0; k < 3; ++k) sums[p[3]][k] += p[3] ? p[k] : 0;
    }
    for (int a = 0; a <= kExactAlpha; ++a) {
        if (!counts[a]) continue;
        auto mean = [&](int k) { return static_cast<unsigned char>((sums[a][k] + counts[a] / 2) / counts[a]); };
        liq_image_add_fixed_color(image.get(), liq_color{mean(0), mean(1), mean(2), static_cast<unsigned char>(a)});
    }

    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw) return Truecolor(rgba, w, h);
    LiqPtr<liq_result> result(raw);
    liq_set_dithering_level(result.get(), kDithering);
    std::vector<uint8_t> indices(n);
    if (liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size()) != LIQ_OK)
        return Truecolor(rgba, w, h);
    const liq_palette* pal = liq_get_palette(result.get());

    // The palette's error may move a pixel across the faint levels (an invisible pixel made
    // faint would widen a mask, a faint one made clear would narrow it): each pixel at or under
    // kExactAlpha takes an entry of its own alpha, each pixel above it an entry above it.
    std::vector<int> levels[kExactAlpha + 2];  // entries by alpha; the last holds those above
    for (int i = 0; i < static_cast<int>(pal->count); ++i) levels[std::min<int>(pal->entries[i].a, kExactAlpha + 1)].push_back(i);
    auto nearest = [&](const uint8_t* p, const std::vector<int>& entries) {
        int best = entries.front(), bestD = -1;
        for (int e : entries) {
            const liq_color& c = pal->entries[e];
            const int q[4] = {c.r, c.g, c.b, c.a};
            int d = 0;
            for (int k = 0; k < 4; ++k) {
                int v = k == 3 ? p[3] - q[3] : (p[k] * p[3] - q[k] * q[3]) / 255;  // premultiplied
                d += v * v;
            }
            if (bestD < 0 || d < bestD) bestD = d, best = e;
        }
        return static_cast<uint8_t>(best);
    };
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &rgba[i * 4];
        int want = std::min<int>(p[3], kExactAlpha + 1);
        if (std::min<int>(pal->entries[indices[i]].a, kExactAlpha + 1) == want) continue;
        if (levels[want].empty()) return Truecolor(rgba, w, h);  // not expected: the entries were fixed
        indices[i] = nearest(p, levels[want]);
    }

    Layout l;
    l.width = w;
    l.height = h;
    l.colourType = PNG_COLOR_TYPE_PALETTE;
    l.filters = PNG_FILTER_NONE;  // filters rarely help indices and cost bytes
    l.paletteSize = static_cast<int>(pal->count);
    png_color colours[256];
    png_byte alphas[256];
    for (int i = 0; i < l.paletteSize; ++i) {
        const liq_color& c = pal->entries[i];
        // Fully transparent entries are black: invisible pixels carry no colour.
        colours[i] = c.a == 0 ? png_color{0, 0, 0} : png_color{c.r, c.g, c.b};
        alphas[i] = c.a;
        if (c.a < 255) l.alphaCount = i + 1;
    }
    l.palette = colours;
    l.alphas = alphas;
    for (int bits : {1, 2, 4, 8})
        if (l.paletteSize <= (1 << bits)) {
            l.bitDepth = bits;
            break;
        }
    return Write(l, indices.data(), static_cast<size_t>(w));
}

}  // namespace vestara::content
