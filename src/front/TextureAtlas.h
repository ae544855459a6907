// Shared atlas pages for small pictures and text strings, so that a screen of icons, cards and
// labels draws in a few batches instead of one per picture. Regions are packed on shelves of
// similar height with a border of repeated edge pixels (so filtering at the edges matches a
// texture of its own); a shelf whose regions are all freed is reused from its start, and a page
// with nothing left on it starts over and gives its texture back. Pages are made when first
// needed.
#pragma once

#include <optional>
#include <vector>

#include "front/Texture.h"

namespace vestara {

struct AtlasRegion {
    int page = -1;
    int shelf = -1;
};

class TextureAtlas {
public:
    static constexpr int kPadding = 1;

    // Pages of pageSize square (capped by the GL limit), at most maxPages of them.
    TextureAtlas(int pageSize, int maxPages, int maxItemSide);

    // Places the picture (straight alpha) and fills view; nullopt when it is too large for the
    // atlas or no page has room.
    std::optional<AtlasRegion> Add(const Image& image, TextureView& view);
    // Gives the region's space back (only between frames: a freed region may be overwritten).
    void Free(const AtlasRegion& region);
    void Clear();

    // Pages holding a texture.
    size_t Pages() const;
    // Bytes of the pages' textures.
    size_t Bytes() const;
    int LiveRegions() const;

private:
    struct Shelf {
        int y = 0, height = 0, x = 0, live = 0;
    };
    struct Page {
        Texture texture;  // made at the page's first region, released when its last one goes
        std::vector<Shelf> shelves;
        int size = 0, nextY = 0, live = 0;
    };
    bool Place(Page& page, int w, int h, int& x, int& y, int& shelf);

    int pageSize_;
    int maxPages_;
    int maxItemSide_;
    std::vector<Page> pages_;
};

}  // namespace vestara
