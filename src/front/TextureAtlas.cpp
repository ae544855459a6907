/*
 * Packs small pictures into shared square textures, each page split into horizontal shelves filled
 * from left to right. Add tries the pages in order, opens another when none has room, then copies
 * the padded pixels in and computes the view; Place does the bookkeeping for one page. Free lowers
 * live counts, and space comes back once a whole shelf or page reaches zero. Regions name pages by
 * index, so an emptied page keeps its slot in the list.
 */
#include "front/TextureAtlas.h"

#include <algorithm>

namespace vestara {

namespace {

constexpr int kShelfStep = 8;  // shelf heights are rounded up to this

// The premultiplied picture with a border of its edge pixels repeated.
std::vector<uint8_t> Padded(const Image& image, int pad) {
    std::vector<uint8_t> src = Texture::Premultiply(image);
    int w = image.width + 2 * pad, h = image.height + 2 * pad;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Clamping repeats the edges: with pad 1 and a height of 4, rows 0 to 5 read source rows
        // 0, 0, 1, 2, 3, 3.
        int sy = std::clamp(y - pad, 0, image.height - 1);
        for (int x = 0; x < w; ++x) {
            int sx = std::clamp(x - pad, 0, image.width - 1);
            std::copy_n(src.data() + (size_t(sy) * image.width + sx) * 4, 4, out.data() + (size_t(y) * w + x) * 4);
        }
    }
    return out;
}

}  // namespace

TextureAtlas::TextureAtlas(int pageSize, int maxPages, int maxItemSide)
    : pageSize_(pageSize), maxPages_(maxPages), maxItemSide_(maxItemSide) {}

bool TextureAtlas::Place(Page& page, int w, int h, int& x, int& y, int& shelfIndex) {
    int bestWaste = 1 << 30;
    shelfIndex = -1;
    for (size_t i = 0; i < page.shelves.size(); ++i) {
        Shelf& s = page.shelves[i];
        if (s.live == 0) s.x = 0;  // everything on it was freed: reuse from the start
        // Fit items of similar height only, so that short strings do not waste tall shelves.
        if (h > s.height || h * 2 < s.height || s.x + w > page.size) continue;
        // Least leftover height wins: a height of 20 fits shelves of 24 and 40, wasting 4 or 20,
        // and takes the one of 24.
        int waste = s.height - h;
        if (waste < bestWaste) {
            bestWaste = waste;
            shelfIndex = int(i);
        }
    }
    if (shelfIndex < 0) {
        // Rounds up to a multiple of 8: 21 becomes 24, 24 stays 24.
        int height = (h + kShelfStep - 1) / kShelfStep * kShelfStep;
        if (page.nextY + height > page.size || w > page.size) return false;
        page.shelves.push_back({page.nextY, height, 0, 0});
        page.nextY += height;
        shelfIndex = int(page.shelves.size() - 1);
    }
    Shelf& s = page.shelves[size_t(shelfIndex)];
    x = s.x;
    y = s.y;
    s.x += w;
    ++s.live;
    ++page.live;
    return true;
}

std::optional<AtlasRegion> TextureAtlas::Add(const Image& image, TextureView& view) {
    if (!image.Valid() || image.width > maxItemSide_ || image.height > maxItemSide_) return std::nullopt;
    // The GL limit can only be read once a context exists, so the page size is capped here rather
    // than in the constructor.
    int size = std::min(pageSize_, Texture::MaxSize());
    if (size != pageSize_) pageSize_ = size;
    int w = image.width + 2 * kPadding, h = image.height + 2 * kPadding;
    if (w > pageSize_ || h > pageSize_) return std::nullopt;
    int x = 0, y = 0, shelf = -1;
    size_t pageIndex = 0;
    for (; pageIndex < pages_.size(); ++pageIndex)
        if (Place(pages_[pageIndex], w, h, x, y, shelf)) break;
    if (pageIndex == pages_.size()) {
        if (int(pages_.size()) >= maxPages_) return std::nullopt;
        Page page;
        page.size = pageSize_;
        pages_.push_back(std::move(page));
        // A fresh page can still refuse, since rounding the shelf height up may push it past the
        // page size; the empty page is then taken back.
        if (!Place(pages_.back(), w, h, x, y, shelf)) {
            pages_.pop_back();
            return std::nullopt;
        }
    }
    Page& page = pages_[pageIndex];
    if (!page.texture.Valid() && !page.texture.Allocate(page.size, page.size)) {
        // Place has already counted this region, so Free undoes the counts before giving up.
        Free({int(pageIndex), shelf});
        return std::nullopt;
    }
    std::vector<uint8_t> pixels = Padded(image, kPadding);
    page.texture.Update(x, y, w, h, pixels.data());
    float s = 1.f / float(page.size);
    view.name = page.texture.Name();
    view.width = image.width;
    view.height = image.height;
    // The view leaves the border out: a 30 px wide picture placed at x 0 on a 512 page spans u
    // from 1/512 to 31/512.
    view.u0 = float(x + kPadding) * s;
    view.v0 = float(y + kPadding) * s;
    view.u1 = float(x + kPadding + image.width) * s;
    view.v1 = float(y + kPadding + image.height) * s;
    return AtlasRegion{int(pageIndex), shelf};
}

void TextureAtlas::Free(const AtlasRegion& region) {
    if (region.page < 0 || size_t(region.page) >= pages_.size()) return;
    Page& page = pages_[size_t(region.page)];
    if (region.shelf < 0 || size_t(region.shelf) >= page.shelves.size()) return;
    Shelf& shelf = page.shelves[size_t(region.shelf)];
    if (shelf.live > 0) --shelf.live;
    if (page.live > 0) --page.live;
    if (page.live == 0) {  // nothing left: the page starts over, its memory given back
        page.shelves.clear();
        page.nextY = 0;
        page.texture.Release();
    }
}

void TextureAtlas::Clear() { pages_.clear(); }

size_t TextureAtlas::Pages() const {
    size_t n = 0;
    for (const Page& p : pages_) n += p.texture.Valid();
    return n;
}

size_t TextureAtlas::Bytes() const {
    size_t n = 0;
    for (const Page& p : pages_) n += p.texture.Bytes();
    return n;
}

int TextureAtlas::LiveRegions() const {
    int n = 0;
    for (const Page& p : pages_) n += p.live;
    return n;
}

}  // namespace vestara
