// The frame renderer: walks the runtime's draw list (already in order, back to front) and draws
// world sprites through the camera at 100 px per unit, UI images and texts in design-canvas
// units (clipped to the scrolling viewports they sit in), particles as sprites or soft dots, and
// sprite masks as stencil bits that renderers
// marked visible inside (or outside) test against. Knows nothing of windows.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "front/Fonts.h"
#include "front/Letterbox.h"
#include "front/SpriteBatch.h"
#include "front/TextCache.h"
#include "front/TextureAtlas.h"
#include "front/TextureCache.h"

namespace vestara {

class Node;
class ParticleEffect;
class Runtime;
class Sprite;
struct DrawItem;
class SpriteMask;
class SpriteRenderer;
class UIImage;
class UIText;

struct RenderStats {
    int sprites = 0, images = 0, texts = 0, particles = 0, masks = 0, culled = 0;
    int layersDrawn = 0, layersReused = 0;  // cached layers drawn anew, and put on screen as they were
    double spriteArea = 0;  // design pixels covered by world sprite quads (their fill)
    BatchStats batch;
    size_t textures = 0, textTextures = 0, atlasPages = 0;
};

// Black bars over the framebuffer's top and bottom (a simulated notch and home indicator).
struct ScreenInsets {
    int top = 0, bottom = 0;  // framebuffer pixels
};

class Renderer {
public:
    // Atlas pages hold pictures and strings up to kAtlasItem pixels a side (a model's clothes and
    // make-up, icons, labels), so a dressed model draws in a few batches.
    static constexpr int kAtlasPage = 2048, kAtlasPages = 4, kAtlasItem = 512;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL context. Without a stencil buffer masks are ignored (logged once). Fonts
    // come from fontFolders first, then the system.
    bool Init(bool coreContext, bool hasStencil, const std::vector<std::filesystem::path>& fontFolders = {});
    // Draws the runtime's current frame into the bound framebuffer of the given size, the design
    // canvas inside box.
    void Render(Runtime& runtime, const Letterbox& box, int framebufferWidth, int framebufferHeight,
                ScreenInsets insets = {});
    // The canvas part of the framebuffer, top row first, opaque.
    Image ReadBack(const Letterbox& box, int framebufferHeight) const;

    const RenderStats& Stats() const { return stats_; }
    bool StencilAvailable() const { return stencil_; }
    Color clearColour = Color::Black();

private:
    struct WorldView {
        float cx = 0, cy = 0, ppu = 100;
        float centreY = DesignCanvas::kBaseHeight / 2;  // where the camera's centre falls on the canvas
        Vec2 ToDesign(float x, float y) const;
    };
    struct MaskSlot {
        const SpriteMask* mask;
        uint8_t bit;
    };
    // The texture of a cached group (a node with a DrawCache) and what it was drawn from: the
    // state of every sprite and mask of the run and of the masks on their layers, and where on the
    // frame it went.
    struct CachedLayer {
        std::vector<uint32_t> key;
        unsigned framebuffer = 0, texture = 0, stencil = 0;
        int textureWidth = 0, textureHeight = 0;
        int x = 0, y = 0, w = 0, h = 0;  // frame pixels, top-left origin
        uint64_t frame = 0;              // the last frame it was used in
        std::vector<uint8_t> tiles;      // kTile squares from the top-left: clear, solid or partial
        int tilesAcross = 0, tilesDown = 0;
        void Release();
    };
    // Each grouped sprite's last state and the frame it last changed in.
    struct ItemState {
        uint64_t hash = 0, changed = 0, seen = 0;
    };
    static constexpr uint64_t kLayerKeepFrames = 30;
    static constexpr size_t kLayerMinItems = 4;
    static constexpr int kTile = 32;
    static constexpr uint8_t kTileClear = 0, kTileSolid = 1, kTilePartial = 2;
    static constexpr uint64_t kSettleFrames = 8;  // a sprite this long unchanged joins its group's layer

    void DrawSprite(const SpriteRenderer& renderer);
    // The node with a DrawCache that the item's node is under, if any (this frame's answers kept).
    const Node* CacheGroup(const Node* node);
    // Draws items [begin, end) of the list, the sprites and masks of one cached group: its still
    // sprites through layers, each drawn anew when anything in it changed and else put on screen as
    // it was; sprites that keep changing directly, in their place between the layers.
    void DrawGroup(const Node& group, const std::vector<DrawItem>& items, size_t begin, size_t end);
    // One layer of still sprites, segment_[first, last): false when no layer can be made.
    bool DrawLayer(const Node& group, const std::vector<DrawItem>& items, size_t first, size_t last);
    // The layer's texture and framebuffer, at least w x h (a stencil too unless withStencil is false).
    bool PrepareLayer(CachedLayer& layer, int w, int h, bool withStencil = true);
    // A backdrop that covers the canvas (a picture scaled to it, read at several texels a pixel)
    // drawn once at the framebuffer's size and copied from there while it stays the same. False
    // when it is drawn as it is.
    bool DrawBackdrop(const DrawItem& first);
    // Reads a layer just drawn (its framebuffer bound) and sorts its tiles into clear, solid and
    // partial ones, so that putting it on screen fills only what shows and blends only what must.
    void ClassifyTiles(CachedLayer& layer, int w, int h);
    // Notes the thing's state this frame; true when it has not changed for kSettleFrames.
    bool Still(ItemState& state, uint64_t hash);
    // key_ anew, with the frame's canvas placement first.
    void StartLayerKey();
    // Puts the part (x0, y0)–(x1, y1) of a layer (layer pixels from its top-left) on the frame,
    // texel for pixel; returns its area in design pixels.
    double LayerQuad(const CachedLayer& layer, int x0, int y0, int x1, int y1);
    // Appends to key_ what a sprite's pixels depend on; widens bounds (framebuffer pixels) by its
    // quad. False when it draws nothing.
    bool SpriteKey(const SpriteRenderer& sprite, float (&bounds)[4]);
    void PushMaskKey(const SpriteMask& mask);
    void DrawImage(const UIImage& image);
    void DrawText(const UIText& text);
    void DrawParticles(const ParticleEffect& effect);
    // Stencil bits for the masks that cover (layer, order), writing any not yet in the stencil.
    uint8_t MaskBits(int layer, int order);
    // The clip rectangle of a UI node: the intersection of the viewports (scroll views, lists,
    // carousels) above it; none when it is in no viewport.
    std::optional<Rect> UiClip(const Node& node);
    std::optional<Rect> ViewportChain(const Node* node);
    bool WorldCorners(const Node& node, const Sprite& sprite, bool flipX, Vec2 (&out)[4]) const;
    static void SpriteUv(const Sprite& sprite, const TextureView& view, float (&uv)[4]);
    // The part of a sprite's pixel rectangle that can be seen, as fractions (x0, y0, x1, y1) of
    // it: pixels fainter than kFaintAlpha are left out (mask regions, soft margins). Empty (x1 <=
    // x0) when nothing can be seen. Kept per picture version and rectangle.
    struct Visible {
        float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        bool opaque = false;  // every pixel of the rectangle is fully opaque
    };
    static constexpr uint8_t kFaintAlpha = 4;
    // Solid pictures at least this large (design pixels) are drawn without blending; smaller ones
    // blend with their neighbours so that they stay in their batch.
    static constexpr float kOpaqueArea = 256.f * 256.f;
    // threshold: the faintest alpha counted; margin: texels kept around what counts.
    const Visible& VisibleBounds(const Sprite& sprite, uint8_t threshold = kFaintAlpha, int margin = 0);
    // The part v of an affine quad (corners top-left, top-right, bottom-right, bottom-left).
    static void TrimQuad(const Vec2 (&corners)[4], const Visible& v, Vec2 (&out)[4]);
    // The frame's first item paints every canvas pixel opaque (a backdrop), so the canvas needs no clear.
    bool CoversCanvas(const DrawItem& first);
    // A UI image of no see-through pixel at full strength (drawn without blending).
    bool OpaqueImage(const UIImage& image, Color colour);

    SpriteBatch batch_;
    Fonts fonts_;
    TextureAtlas atlas_{kAtlasPage, kAtlasPages, kAtlasItem};
    TextureCache textures_{atlas_};
    TextCache texts_{fonts_, atlas_};
    Texture dot_;
    WorldView view_;
    Letterbox box_;
    std::vector<MaskSlot> masks_;
    std::vector<size_t> cover_;
    std::unordered_map<const Node*, std::optional<Rect>> clips_;  // this frame's viewport chains
    std::unordered_map<const Node*, const Node*> groups_;          // this frame's cached groups by node
    struct LayerId {
        const Node* group;
        int part;
        bool operator==(const LayerId&) const = default;
    };
    struct LayerIdHash {
        size_t operator()(const LayerId& id) const { return std::hash<const void*>()(id.group) ^ size_t(id.part) * 0x9E3779B97F4A7C15ull; }
    };
    std::unordered_map<LayerId, CachedLayer, LayerIdHash> layers_;
    std::unordered_map<const Node*, int> runs_;  // this frame's parts of each group so far
    std::vector<uint32_t> key_;
    struct SegmentItem {
        size_t index;  // in the draw list
        bool drawn;    // it has a quad
        bool still;    // unchanged for kSettleFrames
        float bounds[4];
        size_t wordsBegin, wordsEnd;  // its state in itemWords_
    };
    std::unordered_map<const Component*, ItemState> itemStates_;
    std::vector<SegmentItem> segment_;
    std::vector<uint32_t> itemWords_;
    CachedLayer backdrop_;
    std::vector<uint8_t> readback_;
    ItemState backdropState_;
    int stencilFormat_ = -1;  // which stencil attachment layers' framebuffers take (-1: not tried yet)
    bool layersOff_ = false;  // framebuffers for layers cannot be made: groups are drawn directly
    std::unordered_map<uint64_t, Visible> visible_;  // by picture version and rectangle
    uint8_t usedBits_ = 0;
    uint64_t frame_ = 0;
    RenderStats stats_;
    bool stencil_ = true;
    bool warnedStencil_ = false;
};

}  // namespace vestara
