#include "vestara-content/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include <zlib.h>

namespace vestara::content {

namespace {
void Chunk(std::string& png, const char* type, const std::string& data) {
    uint32_t len = static_cast<uint32_t>(data.size());
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<char>((len >> (8 * i)) & 255));
    std::string body = std::string(type, 4) + data;
    png += body;
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<char>((crc >> (8 * i)) & 255));
}

std::string Deflate(const std::string& raw) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Header(int w, int h, int colourType) {
    std::string ihdr;
    for (int v : {w, h})
        for (int i = 3; i >= 0; --i) ihdr.push_back(static_cast<char>((v >> (8 * i)) & 255));
    ihdr.push_back(8);
    ihdr.push_back(static_cast<char>(colourType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", ihdr);
    return png;
}

struct Entry {
    uint32_t colour;  // r | g << 8 | b << 16 | a << 24
    uint32_t count;
};
inline int Ch(uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 255); }

// A box of the colour cube holding a slice of the sorted entry list.
struct Box {
    size_t begin, end;
    double score;
    int axis;
};

Box Measure(std::vector<Entry>& e, size_t begin, size_t end) {
    double sum[4] = {0, 0, 0, 0}, sq[4] = {0, 0, 0, 0}, n = 0;
    for (size_t i = begin; i < end; ++i) {
        double w = e[i].count;
        for (int k = 0; k < 4; ++k) {
            double v = Ch(e[i].colour, k) * (k == 3 ? 1.5 : 1.0);
            sum[k] += v * w;
            sq[k] += v * v * w;
        }
        n += w;
    }
    int axis = 0;
    double best = -1, total = 0;
    for (int k = 0; k < 4; ++k) {
        double var = n > 0 ? sq[k] - sum[k] * sum[k] / n : 0;
        total += var;
        if (var > best) best = var, axis = k;
    }
    return {begin, end, end - begin > 1 ? total : -1, axis};
}
}  // namespace

std::string PngWriter::Truecolor(const std::vector<uint8_t>& rgba, int w, int h) {
    std::string raw;
    raw.reserve(static_cast<size_t>(h) * (w * 4 + 1));
    // Filter each row with "Paeth"-free up/sub choice: "up" suits vertical gradients, "sub" flat runs.
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &rgba[static_cast<size_t>(y) * w * 4];
        const uint8_t* prev = y > 0 ? row - w * 4 : nullptr;
        std::string sub(w * 4, '\0'), up(w * 4, '\0');
        long sumSub = 0, sumUp = 0;
        for (int i = 0; i < w * 4; ++i) {
            uint8_t s = static_cast<uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0));
            uint8_t u = static_cast<uint8_t>(row[i] - (prev ? prev[i] : 0));
            sub[i] = static_cast<char>(s);
            up[i] = static_cast<char>(u);
            sumSub += s < 128 ? s : 256 - s;
            sumUp += u < 128 ? u : 256 - u;
        }
        bool useUp = sumUp < sumSub;
        raw.push_back(useUp ? 2 : 1);
        raw += useUp ? up : sub;
    }
    std::string png = Header(w, h, 6);
    Chunk(png, "IDAT", Deflate(raw));
    Chunk(png, "IEND", "");
    return png;
}

std::string PngWriter::Indexed(const std::vector<uint8_t>& rgba, int w, int h, int maxColors) {
    size_t n = static_cast<size_t>(w) * h;
    std::unordered_map<uint32_t, uint32_t> hist;
    hist.reserve(4096);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &rgba[i * 4];
        if (p[3] == 0) continue;
        uint32_t c = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        ++hist[c];
    }
    std::vector<Entry> entries;
    entries.reserve(hist.size());
    for (const auto& [c, k] : hist) entries.push_back({c, k});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.colour < b.colour; });

    // Index 0 is full transparency; the rest come from the picture.
    std::vector<uint32_t> palette{0};
    int slots = std::max(1, maxColors - 1);
    if (static_cast<int>(entries.size()) <= slots) {
        for (const auto& e : entries) palette.push_back(e.colour);
    } else {
        std::vector<Box> boxes{Measure(entries, 0, entries.size())};
        while (static_cast<int>(boxes.size()) < slots) {
            auto it = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.score < b.score; });
            if (it->score <= 0) break;
            Box b = *it;
            int axis = b.axis;
            std::sort(entries.begin() + b.begin, entries.begin() + b.end, [axis](const Entry& x, const Entry& y) {
                int cx = Ch(x.colour, axis), cy = Ch(y.colour, axis);
                return cx != cy ? cx < cy : x.colour < y.colour;
            });
            double total = 0;
            for (size_t i = b.begin; i < b.end; ++i) total += entries[i].count;
            double acc = 0;
            size_t mid = b.begin + 1;
            for (size_t i = b.begin; i < b.end - 1; ++i) {
                acc += entries[i].count;
                mid = i + 1;
                if (acc >= total / 2) break;
            }
            *it = Measure(entries, b.begin, mid);
            boxes.push_back(Measure(entries, mid, b.end));
        }
        std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.begin < b.begin; });
        for (const auto& b : boxes) {
            double s[4] = {0, 0, 0, 0}, t = 0;
            for (size_t i = b.begin; i < b.end; ++i) {
                for (int k = 0; k < 4; ++k) s[k] += Ch(entries[i].colour, k) * double(entries[i].count);
                t += entries[i].count;
            }
            uint32_t c = 0;
            for (int k = 0; k < 4; ++k) c |= static_cast<uint32_t>(std::clamp(static_cast<int>(s[k] / t + 0.5), 0, 255)) << (8 * k);
            palette.push_back(c);
        }
    }
    // Nearest palette entry for every colour in the picture.
    std::unordered_map<uint32_t, uint8_t> map;
    map.reserve(entries.size() * 2);
    for (const auto& e : entries) {
        int best = 1;
        long bestD = -1;
        for (size_t p = 1; p < palette.size(); ++p) {
            long d = 0;
            for (int k = 0; k < 4; ++k) {
                long v = Ch(e.colour, k) - Ch(palette[p], k);
                d += v * v * (k == 3 ? 2 : 1);
            }
            if (bestD < 0 || d < bestD) bestD = d, best = static_cast<int>(p);
        }
        map[e.colour] = static_cast<uint8_t>(best);
    }
    std::string raw;
    raw.reserve(n + h);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (p[3] == 0) {
                raw.push_back(0);
                continue;
            }
            uint32_t c = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
            raw.push_back(static_cast<char>(map[c]));
        }
    }
    std::string plte, trns;
    for (uint32_t c : palette) {
        plte.push_back(static_cast<char>(Ch(c, 0)));
        plte.push_back(static_cast<char>(Ch(c, 1)));
        plte.push_back(static_cast<char>(Ch(c, 2)));
        trns.push_back(static_cast<char>(Ch(c, 3)));
    }
    std::string png = Header(w, h, 3);
    Chunk(png, "PLTE", plte);
    Chunk(png, "tRNS", trns);
    Chunk(png, "IDAT", Deflate(raw));
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace vestara::content
