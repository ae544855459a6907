/*
 * Turns UTF-8 text into a white image whose alpha is the glyph coverage. Open has to succeed
 * first: it finds the font files and fills a table of faces by role and weight, and until then
 * Render returns an empty image. Render decodes the text, gives each code point a face, cuts the
 * points into lines, rasterises each line in runs of one face and merges the coverage into the
 * result. The faces are shared by all calls and resized on demand, so one render changes the state
 * the next starts from.
 */
#include "front/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"

namespace vestara {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "text";

// Face files by role (UI font, fallback) and weight (regular, bold), best first.
const std::vector<std::string> kFaceFiles[2][2] = {
    {{"Quicksand-Medium.ttf", "Quicksand-Regular.ttf"}, {"Quicksand-Bold.ttf"}},
    {{"DejaVuSans.ttf"}, {"DejaVuSans-Bold.ttf"}},
};

// Searched in this order after the caller's folders; subfolders are not entered.
const char* const kSystemFolders[] = {
    "/usr/share/fonts/truetype/quicksand", "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
    "/usr/share/fonts/truetype",           "/usr/local/share/fonts",
};

struct CodePoint {
    char32_t c;
    uint8_t face;  // 0 the UI font, 1 the fallback
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; a stray continuation byte gives 0 and counts
        // as malformed. E2 82 AC has length 3 and starts with c = 2; the next bytes make it 0x82,
        // then 0x20AC.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        // Surrogate halves and values past U+10FFFF are not characters, even when the bytes are
        // well formed.
        if (ok && (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        out.push_back(ok ? c : U'\uFFFD');
        // After a bad sequence only one byte is skipped, so a good character right behind a broken
        // lead byte is still read.
        i += ok ? len : 1;
    }
    return out;
}

// The reverse of Decode, needed because the runs go to SDL_ttf as UTF-8. U+00E9 becomes C3 A9:
// 0xC0 | 3, then 0x80 | 0x29.
void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The no-break space U+00A0 is left out on purpose of wrapping: a line does not break at it.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

struct Fonts::Impl {
    bool initedTtf = false;
    // [role][bold]; a missing bold face uses the regular one drawn bold.
    TTF_Font* faces[2][2] = {};
    // True where the bold slot was given the regular file, so Open asks SDL_ttf to thicken it.
    bool synthBold[2][2] = {};
    int currentSize[2][2] = {};

    // Faces must be closed before TTF_Quit. The library is shut down only if this object started
    // it, as another user may still need it.
    ~Impl() {
        for (auto& role : faces)
            for (TTF_Font*& f : role)
                if (f) TTF_CloseFont(f);
        if (initedTtf) TTF_Quit();
    }

    // Returns the face at the wanted size, or null if the slot is empty. Setting a size drops
    // SDL_ttf's cached glyphs, so it is skipped when the size is unchanged.
    TTF_Font* Face(int role, bool bold, int size) {
        TTF_Font* f = faces[role][bold ? 1 : 0];
        if (!f) return nullptr;
        int& current = currentSize[role][bold ? 1 : 0];
        if (current != size) {
            TTF_SetFontSize(f, size);
            current = size;
        }
        return f;
    }
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}
Fonts::~Fonts() = default;

bool Fonts::Ready() const { return impl_->faces[0][0] != nullptr; }

bool Fonts::Open(const std::vector<fs::path>& folders) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Log::Error(kTag, "SDL_ttf does not start: ", TTF_GetError(), "; text is not drawn");
            return false;
        }
        impl_->initedTtf = true;
    }
    std::vector<fs::path> search = folders;
    for (const char* f : kSystemFolders) search.emplace_back(f);
    auto find = [&](const std::vector<std::string>& names) -> std::string {
        // The name order outranks the folder order: the first name in the last folder beats the
        // second name in the first folder.
        for (const std::string& name : names)
            for (const fs::path& dir : search) {
                // With an error code, an unreadable folder counts as a miss instead of throwing.
                std::error_code ec;
                fs::path p = dir / name;
                if (fs::is_regular_file(p, ec)) return p.string();
            }
        return {};
    };
    for (int role = 0; role < 2; ++role) {
        for (int bold = 0; bold < 2; ++bold) {
            std::string path = find(kFaceFiles[role][bold]);
            if (path.empty() && bold) {
                path = find(kFaceFiles[role][0]);
                impl_->synthBold[role][bold] = !path.empty();
            }
            if (path.empty()) continue;
            TTF_Font* f = TTF_OpenFont(path.c_str(), 32);
            if (!f) {
                Log::Warn(kTag, "cannot open the font ", path, ": ", TTF_GetError());
                // The slot stays null; Render then uses the regular face, or does without the
                // fallback.
                continue;
            }
            if (impl_->synthBold[role][bold]) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
            impl_->faces[role][bold] = f;
            impl_->currentSize[role][bold] = 32;
        }
    }
    if (!impl_->faces[0][0] && impl_->faces[1][0]) {
        Log::Warn(kTag, "the UI font is missing; text uses the fallback face");
        // Both weights move together. The recorded sizes can stay behind: a slot that never opened
        // holds 0, so Face sets the size again on first use.
        std::swap(impl_->faces[0], impl_->faces[1]);
    }
    if (!Ready()) {
        Log::Error(kTag, "no font found (looked for Quicksand and DejaVu Sans); text is not drawn");
        return false;
    }
    if (!impl_->faces[1][0]) Log::Warn(kTag, "no fallback font; characters the UI font lacks show as boxes");
    return true;
}

Image Fonts::Render(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align) {
    Image out;
    if (!Ready() || text.empty() || pixelSize <= 0) return out;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    TTF_Font* face[2] = {impl_->Face(0, bold, pixelSize), impl_->Face(1, bold, pixelSize)};
    // Without a bold face the regular one is used at the same size, so face[0] is set whenever
    // Ready holds.
    if (!face[0]) face[0] = impl_->Face(0, false, pixelSize);
    if (!face[1]) face[1] = impl_->Face(1, false, pixelSize);

    // Code points with the face that draws each.
    std::vector<CodePoint> cps;
    for (char32_t c : Decode(text)) {
        // Dropping the carriage return makes "\r\n" a single line break.
        if (c == U'\r') continue;
        if (c == U'\t') c = U' ';
        uint8_t f = 0;
        // The fallback is chosen only if it really has the glyph; a character neither face has
        // stays with the UI font and shows as its missing-glyph box.
        if (c != U'\n' && face[1] && !TTF_GlyphIsProvided32(face[0], c) && TTF_GlyphIsProvided32(face[1], c)) f = 1;
        cps.push_back({c, f});
    }
    auto advance = [&](const CodePoint& cp) {
        int adv = 0;
        if (TTF_GlyphMetrics32(face[cp.face], cp.c, nullptr, nullptr, nullptr, nullptr, &adv) != 0) return 0;
        return adv;
    };

    // Lines as [begin, end) ranges; greedy wrapping at spaces (or anywhere in scripts without them).
    std::vector<std::pair<size_t, size_t>> lines;
    // Trailing spaces are cut so they do not shift centred or right-aligned lines. An empty range
    // is still kept, so a blank line takes up its height.
    auto emit = [&](size_t b, size_t e) {
        while (e > b && IsSpace(cps[e - 1].c)) --e;
        lines.emplace_back(b, e);
    };
    size_t lineStart = 0;
    int lineWidth = 0;
    size_t lastBreak = 0;  // 0: no break yet on this line
    for (size_t i = 0; i < cps.size(); ++i) {
        const CodePoint& cp = cps[i];
        if (cp.c == U'\n') {
            emit(lineStart, i);
            lineStart = i + 1;
            lineWidth = 0;
            lastBreak = 0;
            continue;
        }
        int adv = advance(cp);
        // A space never starts a new line itself: it may hang past the wrap width, and emit trims
        // it.
        if (IsSpace(cp.c)) {
            lineWidth += adv;
            lastBreak = i + 1;
            continue;
        }
        // The test i > lineStart leaves at least one character on each line, so a glyph wider than
        // wrapWidth cannot stall the loop.
        if (wrapWidth > 0 && lineWidth + adv > wrapWidth && i > lineStart) {
            // With advances of 20 and a width of 100, "ab cdef" overflows at 'e' (i = 5, lastBreak
            // = 3): "ab" is emitted, and "cd" moves down with a width of 40 before 'e' is added.
            size_t cut = lastBreak > lineStart ? lastBreak : i;
            emit(lineStart, cut);
            lineStart = cut;
            while (lineStart < i && IsSpace(cps[lineStart].c)) ++lineStart;
            lineWidth = 0;
            for (size_t k = lineStart; k < i; ++k) lineWidth += advance(cps[k]);
            lastBreak = 0;
        }
        lineWidth += adv;
        if (BreaksAnywhere(cp.c)) lastBreak = i + 1;
    }
    // The last line has no newline to end it; text that ends in a newline gets an empty last line
    // here.
    emit(lineStart, cps.size());

    // Rasterise each line run by run (one run per face), baselines on the UI font's.
    struct Run {
        // Owned by the run and freed in the copying loop below, so no early return may come
        // between.
        SDL_Surface* surface;
        int x, y;
    };
    std::vector<std::vector<Run>> rendered(lines.size());
    std::vector<int> widths(lines.size(), 0);
    const int ascent = TTF_FontAscent(face[0]);
    const int lineSkip = std::max(1, TTF_FontLineSkip(face[0]));
    const int height = TTF_FontHeight(face[0]);
    int maxWidth = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t l = 0; l < lines.size(); ++l) {
        auto [b, e] = lines[l];
        int x = 0;
        for (size_t i = b; i < e;) {
            uint8_t f = cps[i].face;
            std::string run;
            size_t j = i;
            for (; j < e && cps[j].face == f; ++j) Encode(cps[j].c, run);
            // Moved on before rendering, so a run that fails to render is skipped and not tried
            // again forever.
            i = j;
            SDL_Surface* s = TTF_RenderUTF8_Blended(face[f], run.c_str(), white);
            if (!s) continue;
            // The copying loop reads 32-bit pixels with alpha in the top byte, so other formats
            // are converted first.
            if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(s);
                if (!converted) continue;
                s = converted;
            }
            // Lines up the baselines: with ascents of 30 (UI) and 24 (fallback), the fallback run
            // starts 6 pixels lower.
            rendered[l].push_back({s, x, ascent - TTF_FontAscent(face[f])});
            x += s->w;
        }
        widths[l] = x;
        maxWidth = std::max(maxWidth, x);
    }
    // Three lines with a skip of 40 and a height of 38 take 2 * 40 + 38 = 118 pixels.
    int totalHeight = lines.empty() ? 0 : int(lines.size() - 1) * lineSkip + height;
    out.width = std::min(maxWidth, kMaxImageSide);
    out.height = std::min(totalHeight, kMaxImageSide);
    if (out.width > 0 && out.height > 0) {
        out.rgba.assign(size_t(out.width) * out.height * 4, 255);
        // Empty pixels stay white with zero alpha, so filtering at glyph edges mixes in no dark
        // colour.
        for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
    }
    for (size_t l = 0; l < rendered.size(); ++l) {
        // In a 200-pixel block a line of 120 starts at 40 when centred and at 80 when
        // right-aligned.
        int lineX = align == TextAlign::Left ? 0 : align == TextAlign::Right ? maxWidth - widths[l]
                                                                              : (maxWidth - widths[l]) / 2;
        int lineY = int(l) * lineSkip;
        for (Run& run : rendered[l]) {
            SDL_Surface* s = run.surface;
            if (out.width > 0 && out.height > 0 && SDL_LockSurface(s) == 0) {
                for (int y = 0; y < s->h; ++y) {
                    int oy = lineY + run.y + y;
                    if (oy < 0 || oy >= out.height) continue;
                    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                    for (int x = 0; x < s->w; ++x) {
                        int ox = lineX + run.x + x;
                        if (ox < 0 || ox >= out.width) continue;
                        auto a = uint8_t(row[x] >> 24);
                        uint8_t& dst = out.rgba[(size_t(oy) * out.width + ox) * 4 + 3];
                        // The larger coverage wins, so the transparent part of an overlapping run
                        // does not erase what is already there.
                        dst = std::max(dst, a);
                    }
                }
                SDL_UnlockSurface(s);
            }
            SDL_FreeSurface(s);
        }
    }
    if (out.width <= 0 || out.height <= 0) return Image{};
    return out;
}

}  // namespace vestara
