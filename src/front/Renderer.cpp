/*
 * Draws the runtime's draw list onto the canvas rectangle and keeps between frames what is costly
 * to rebuild. Render takes the items in order, so later ones cover earlier ones, and hands each to
 * a Draw method that turns it into quads in the shared batch. Sprites under a DrawCache go through
 * DrawGroup, which shows unchanged runs from textures made by DrawLayer; an opaque first item that
 * fills the canvas goes through DrawBackdrop. Masks are gathered before the drawing starts and
 * reach the stencil when a sprite needs them. Init has to succeed before the first Render.
 */
#include "front/Renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/Camera.h"
#include "engine/DrawCache.h"
#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/PagedCarousel.h"
#include "engine/ParticleEffect.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/ScrollView.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "front/GlApi.h"

namespace vestara {

using gl::api;

namespace {

constexpr const char* kTag = "render";
constexpr float kPi = 3.14159265f;
constexpr int kDotSize = 64;
constexpr uint64_t kTextSweepEvery = 30;

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Turns points about a pivot by degrees counter-clockwise as seen on screen (design y points down).
struct Turn {
    Vec2 pivot;
    float c = 1, s = 0;
    // True for a turn of zero degrees, so the points of an unrotated item come back exactly as
    // they went in.
    bool identity = true;
    Turn(Vec2 p, float degrees) : pivot(p) {
        if (degrees != 0) {
            float r = degrees * kPi / 180.f;
            c = std::cos(r);
            s = std::sin(r);
            identity = false;
        }
    }
    Vec2 operator()(Vec2 p) const {
        if (identity) return p;
        float x = p.x - pivot.x, y = p.y - pivot.y;
        // With y pointing down, the signs of the sines are the reverse of the textbook formula: at
        // 90 degrees a point one to the right of the pivot, (1, 0), goes to (0, -1), which is
        // above it.
        return {pivot.x + x * c + y * s, pivot.y - x * s + y * c};
    }
};

// A round dot, opaque in the middle and soft towards the rim.
Image SoftDot() {
    Image img;
    img.width = img.height = kDotSize;
    // Every texel stays white and only alpha is shaped below, so the tint comes from the
    // particle's own colour.
    img.rgba.assign(size_t(kDotSize) * kDotSize * 4, 255);
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x) {
            float dx = (x + 0.5f) / kDotSize * 2 - 1, dy = (y + 0.5f) / kDotSize * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Solid up to 0.45 of the radius, then a smooth fall to nothing at the rim: at d =
            // 0.725, t is 0.5 and alpha comes out at about 128.
            float t = std::clamp((1.f - d) / 0.55f, 0.f, 1.f);
            img.rgba[(size_t(y) * kDotSize + x) * 4 + 3] = uint8_t(std::lround(t * t * (3 - 2 * t) * 255));
        }
    return img;
}

// Tests the quad's bounding box, so a rotated quad near a corner may be kept although it misses
// the canvas, but one that shows is not dropped. A quad that just touches an edge is kept.
bool OffCanvas(const Vec2 (&c)[4], float canvasHeight) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return x1 < 0 || y1 < 0 || x0 > DesignCanvas::kWidth || y0 > canvasHeight;
}

// The order is top-left, top-right, bottom-right, bottom-left, the same as WorldCorners gives,
// because Quad matches the corners to the texture's corners by position.
void RectCorners(const Rect& r, const Turn& turn, Vec2 (&out)[4]) {
    out[0] = turn({r.x, r.y});
    out[1] = turn({r.x + r.w, r.y});
    out[2] = turn({r.x + r.w, r.y + r.h});
    out[3] = turn({r.x, r.y + r.h});
}

// The UI node's pivot in the design canvas, and its turn.
Turn UiTurn(const Node& node, const Rect& r) {
    float degrees = node.WorldRotation();
    if (degrees == 0) return Turn({0, 0}, 0);
    Vec2 pivot{0.5f, 0.5f};
    if (node.RectIfUI()) pivot = node.RectIfUI()->pivot;
    // The node's pivot counts y from the bottom while the rectangle counts it from the top, hence
    // 1 - pivot.y: a pivot of (0.5, 0) turns the item about the middle of its lower edge.
    return Turn({r.x + pivot.x * r.w, r.y + (1 - pivot.y) * r.h}, degrees);
}

}  // namespace

// World y points up and design y down, so y is subtracted. With the camera at (2, 1), ppu 100 and
// centreY 600, the world point (3, 2) lands at (475, 500).
Vec2 Renderer::WorldView::ToDesign(float x, float y) const {
    return {DesignCanvas::kWidth / 2 + (x - cx) * ppu, centreY - (y - cy) * ppu};
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // GL names go while the context is still current (the owner destroys the renderer first).
    for (auto& [group, layer] : layers_) layer.Release();
    backdrop_.Release();
    texts_.Clear();
    textures_.Clear();
    dot_.Release();
}

// The batch and the dot texture are required. hasStencil is remembered: without a stencil
// DrawSprite draws masked sprites whole and PrepareLayer attaches none to its layers.
bool Renderer::Init(bool core, bool hasStencil, const std::vector<std::filesystem::path>& fontFolders) {
    stencil_ = hasStencil;
    if (!batch_.Init(core)) return false;
    if (!dot_.Upload(SoftDot())) return false;
    fonts_.Open(fontFolders);  // without fonts the game still runs, with no text
    return true;
}

void Renderer::Render(Runtime& runtime, const Letterbox& box, int fbWidth, int fbHeight, ScreenInsets insets) {
    ++frame_;
    stats_ = {};
    // Pictures let go since the last frame give their space back before this frame's are placed.
    textures_.Sweep();
    if (frame_ % kTextSweepEvery == 0) texts_.Sweep(frame_);
    // The box and the view are stored before anything else is worked out, because CoversCanvas,
    // WorldCorners and the Draw methods read them from the members instead of taking them as
    // arguments.
    box_ = box;
    view_ = {};
    view_.centreY = box.canvasHeight / 2;
    if (Camera::main) {
        Vec3 c = Camera::main->GetNode().WorldPosition();
        view_.cx = c.x;
        view_.cy = c.y;
        view_.ppu = Camera::main->PixelsPerUnit();
        view_.centreY = Camera::main->CentreY(box.canvasHeight);
    }
    const DrawList& list = runtime.CurrentDrawList();
    bool covered = !box.Empty() && !list.Items().empty() && CoversCanvas(list.Items().front());
    batch_.Begin(box, fbWidth, fbHeight, clearColour, covered);
    if (!box.Empty()) {
        masks_.clear();
        clips_.clear();
        usedBits_ = 0;
        // All masks are collected before the first item is drawn, since a mask may stand later in
        // the list than a sprite it cuts. Bit 0 means not yet in the stencil.
        for (const DrawItem& item : list.Items())
            if (item.kind == DrawKind::Mask) masks_.push_back({static_cast<const SpriteMask*>(item.component), 0});
        stats_.masks = int(masks_.size());
        groups_.clear();
        runs_.clear();
        const std::vector<DrawItem>& items = list.Items();
        // When DrawBackdrop has shown the first item the loop starts after it; when it declines,
        // the item is drawn by the loop like the others.
        size_t start = covered && DrawBackdrop(items.front()) ? 1 : 0;
        for (size_t i = start; i < items.size(); ++i) {
            const DrawItem& item = items[i];
            if (item.kind == DrawKind::Sprite || item.kind == DrawKind::Mask) {
                if (const Node* group = CacheGroup(item.node)) {
                    // The run takes in neighbouring sprites and masks of the same group. An image,
                    // a text, particles or a sprite of another group ends it, so that what lies
                    // between two parts of a model is still drawn between them.
                    size_t end = i + 1;
                    while (end < items.size() &&
                           (items[end].kind == DrawKind::Sprite || items[end].kind == DrawKind::Mask) &&
                           CacheGroup(items[end].node) == group)
                        ++end;
                    DrawGroup(*group, items, i, end);
                    // The loop adds one itself, so this continues with the first item after the
                    // run.
                    i = end - 1;
                    continue;
                }
            }
            switch (item.kind) {
                case DrawKind::Sprite:
                    DrawSprite(*static_cast<const SpriteRenderer*>(item.component));
                    break;
                case DrawKind::Mask:
                    break;  // invisible; written into the stencil when a renderer needs it
                case DrawKind::Image:
                    batch_.SetStencil(StencilTest::Off, 0);
                    DrawImage(*static_cast<const UIImage*>(item.component));
                    break;
                case DrawKind::Text:
                    batch_.SetStencil(StencilTest::Off, 0);
                    DrawText(*static_cast<const UIText*>(item.component));
                    break;
                case DrawKind::Particles:
                    batch_.SetStencil(StencilTest::Off, 0);
                    DrawParticles(*static_cast<const ParticleEffect*>(item.component));
                    break;
            }
        }
        batch_.SetStencil(StencilTest::Off, 0);
        batch_.SetClip(std::nullopt);
    }
    // Sprites are known here by address alone, so entries of those no longer drawn have to be
    // dropped or the map would keep growing. The sweep runs once in kLayerKeepFrames frames, as it
    // visits every entry.
    if (frame_ % kLayerKeepFrames == 0)
        std::erase_if(itemStates_, [this](const auto& entry) { return entry.second.seen + kLayerKeepFrames < frame_; });
    if (backdrop_.framebuffer && backdrop_.frame + kLayerKeepFrames < frame_) backdrop_.Release();
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second.frame + kLayerKeepFrames >= frame_) {
            ++it;
            continue;
        }
        // The GL names are given back before the entry goes, while the layer still knows them.
        it->second.Release();
        it = layers_.erase(it);
    }
    // The inset bars come after all items so that they lie over the picture. They are measured on
    // the whole framebuffer, not the canvas: with a height of 960 and a bottom inset of 34, the
    // lower bar starts at 926.
    batch_.FillFramebufferRect(0, 0, fbWidth, std::min(insets.top, fbHeight));
    batch_.FillFramebufferRect(0, fbHeight - std::min(insets.bottom, fbHeight), fbWidth, std::min(insets.bottom, fbHeight));
    batch_.End();
    stats_.batch = batch_.Stats();

    stats_.textures = textures_.Count();
    stats_.textTextures = texts_.Count();
    stats_.atlasPages = atlas_.Pages();
}

// Reads whichever framebuffer is bound, so call it after Render and with the same box and height,
// or the rectangle will not match the picture. An empty box gives an empty image.
Image Renderer::ReadBack(const Letterbox& box, int fbHeight) const {
    Image img;
    if (box.Empty()) return img;
    img.width = box.width;
    img.height = box.height;
    std::vector<uint8_t> raw(size_t(box.width) * box.height * 4);
    api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts y from the bottom: with a framebuffer 960 high, box.y 10 and height 900, reading
    // starts at row 50.
    api.ReadPixels(box.x, fbHeight - (box.y + box.height), box.width, box.height, GL_RGBA, GL_UNSIGNED_BYTE,
                   raw.data());
    // GL rows run bottom to top.
    img.rgba.resize(raw.size());
    size_t row = size_t(box.width) * 4;
    for (int y = 0; y < box.height; ++y)
        std::copy_n(raw.data() + size_t(box.height - 1 - y) * row, row, img.rgba.data() + size_t(y) * row);
    // Blending can leave alpha below 255 in the framebuffer, though the screen shows those pixels
    // as solid. The picture is made opaque to match.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

void Renderer::TrimQuad(const Vec2 (&corners)[4], const Visible& v, Vec2 (&out)[4]) {
    auto at = [&corners](float fx, float fy) {
        // Corners are top-left, top-right, bottom-right, bottom-left of an affine quad.
        return Vec2{corners[0].x + (corners[1].x - corners[0].x) * fx + (corners[3].x - corners[0].x) * fy,
                    corners[0].y + (corners[1].y - corners[0].y) * fx + (corners[3].y - corners[0].y) * fy};
    };
    out[0] = at(v.x0, v.y0);
    out[1] = at(v.x1, v.y0);
    out[2] = at(v.x1, v.y1);
    out[3] = at(v.x0, v.y1);
}

// Finds the sprite's corners from the node's position, scale and rotation, in design pixels. With
// a scale of zero on either axis it returns false and leaves out unwritten, so the result has to
// be checked.
bool Renderer::WorldCorners(const Node& node, const Sprite& sprite, bool flipX, Vec2 (&out)[4]) const {
    Vec3 p = node.WorldPosition();
    Vec3 s = node.WorldScale();
    if (s.x == 0 || s.y == 0) return false;
    // A flip negates the width, so the corner called top-left lands on the right. The texture
    // coordinates stay as they are and the picture comes out mirrored.
    float sx = flipX ? -s.x : s.x;
    Vec2 size = sprite.WorldSize();
    Vec2 pivot = sprite.Pivot();
    // Corners in the node's frame, y up: top-left, top-right, bottom-right, bottom-left.
    float left = -pivot.x * size.x * sx, right = (1 - pivot.x) * size.x * sx;
    // The sprite's pivot counts y from the top here: pivot.y 0 puts the whole sprite below the
    // node's position, and 1 puts it above.
    float top = pivot.y * size.y * s.y, bottom = -(1 - pivot.y) * size.y * s.y;
    const float local[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    float degrees = node.WorldRotation();
    float c = 1, sn = 0;
    if (degrees != 0) {
        c = std::cos(degrees * kPi / 180.f);
        sn = std::sin(degrees * kPi / 180.f);
    }
    for (int i = 0; i < 4; ++i) {
        float x = local[i][0] * c - local[i][1] * sn, y = local[i][0] * sn + local[i][1] * c;
        out[i] = view_.ToDesign(p.x + x, p.y + y);
    }
    return true;
}

void Renderer::SpriteUv(const Sprite& sprite, const TextureView& view, float (&uv)[4]) {
    // The sprite's pixel rectangle within its picture, then the picture's place in the texture.
    Rect r = sprite.PixelRect();
    // Texture units for each pixel of the picture. A picture 100 wide placed at u 0.5 to 0.75
    // gives 0.0025, so a sprite starting at pixel 20 starts at u 0.55.
    float su = (view.u1 - view.u0) / float(view.width), sv = (view.v1 - view.v0) / float(view.height);
    uv[0] = view.u0 + r.x * su;
    uv[1] = view.v0 + r.y * sv;
    uv[2] = view.u0 + (r.x + r.w) * su;
    uv[3] = view.v0 + (r.y + r.h) * sv;
}

// Returns the joined stencil bits of the masks that cover this layer and order, and first writes
// those that have no bit yet. A mask keeps its bit from one sprite to the next, so a row of
// sprites under the same masks writes them once. Zero means that no mask covers the place;
// DrawSprite decides what that means for inside and outside.
uint8_t Renderer::MaskBits(int layer, int order) {
    cover_.clear();
    for (size_t i = 0; i < masks_.size(); ++i)
        if (masks_[i].mask->Covers(layer, order)) cover_.push_back(i);
    if (cover_.empty()) return 0;
    int missing = 0;
    for (size_t i : cover_) missing += masks_[i].bit == 0;
    if (missing > 0) {
        int free = 8 - std::popcount(usedBits_);
        if (missing > free) {
            // Start the stencil over for this set of masks.
            batch_.ClearStencil();
            // Masks outside this set lose their bits too, because the clear wiped their shapes as
            // well. They are written again when a later sprite needs them.
            for (MaskSlot& m : masks_) m.bit = 0;
            usedBits_ = 0;
        }
        // One bit per mask while they fit; a set of more than eight shares one bit (their union).
        bool share = missing > 8 - std::popcount(usedBits_);
        uint8_t shared = 0;
        auto freeBit = [this] {
            uint8_t bit = 1;
            while (bit && (usedBits_ & bit)) bit = uint8_t(bit << 1);
            return bit;
        };
        for (size_t i : cover_) {
            MaskSlot& slot = masks_[i];
            if (slot.bit) continue;
            if (share && !shared) shared = freeBit();
            // The bit is taken before it is known whether the mask can be drawn. A mask without a
            // sprite, a texture or a size therefore holds a bit it writes nowhere, and is not
            // tried again for each sprite.
            slot.bit = share ? shared : freeBit();
            usedBits_ |= slot.bit;
            const SpriteMask& mask = *slot.mask;
            if (!mask.sprite) continue;
            const TextureView* tex = textures_.Get(mask.sprite->GetPicture());
            Vec2 corners[4];
            if (!tex || !WorldCorners(mask.GetNode(), *mask.sprite, false, corners)) continue;
            float uv[4];
            SpriteUv(*mask.sprite, *tex, uv);
            // Only the part that can pass the cut-off is filled: a filtered sample is never above
            // the texels it mixes, so texels under the cut-off a texel away from any above it
            // can be left out.
            float cutoff = std::max(mask.alphaCutoff, SpriteBatch::kMinMaskCutoff);
            // The cut-off becomes an alpha byte rounded down, so that no texel that could pass is
            // trimmed away: 0.5 gives 127. The lower limit of 1 keeps fully clear texels out of
            // the bounds.
            const Visible& v = VisibleBounds(*mask.sprite, uint8_t(std::clamp(std::floor(cutoff * 255.f), 1.f, 255.f)), 1);
            if (v.x1 <= v.x0 || v.y1 <= v.y0) continue;
            Vec2 trimmed[4];
            TrimQuad(corners, v, trimmed);
            float du = uv[2] - uv[0], dv = uv[3] - uv[1];
            batch_.WriteMask(tex->name, trimmed, uv[0] + du * v.x0, uv[1] + dv * v.y0, uv[0] + du * v.x1,
                             uv[1] + dv * v.y1, cutoff, slot.bit);
        }
    }
    uint8_t bits = 0;
    for (size_t i : cover_) bits |= masks_[i].bit;
    return bits;
}

// Intersects the rectangles of all scrolling containers from this node up to the root, asking the
// parent first and then narrowing its answer. No value means no clipping at all, which is
// different from an empty rectangle.
std::optional<Rect> Renderer::ViewportChain(const Node* node) {
    if (!node) return std::nullopt;
    if (auto it = clips_.find(node); it != clips_.end()) return it->second;
    std::optional<Rect> clip = ViewportChain(node->Parent());
    bool viewport = false;
    for (const auto& c : node->Components()) {
        const Component* comp = c.get();
        if (dynamic_cast<const ScrollView*>(comp) || dynamic_cast<const RecyclingList*>(comp) ||
            dynamic_cast<const PagedCarousel*>(comp)) {
            viewport = true;
            break;
        }
    }
    if (viewport && node->IsUI()) {
        Rect r = node->ScreenRect();
        if (clip) {
            float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
            float x1 = std::min(r.x + r.w, clip->x + clip->w), y1 = std::min(r.y + r.h, clip->y + clip->h);
            // Containers that do not overlap give a rectangle of zero size, which hides the
            // content. One spanning x 0 to 100 inside another spanning 150 to 200 gives x0 150, x1
            // 100 and a width of 0.
            r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
        }
        clip = r;
    }
    // A result of no clip is stored as well, so siblings without a container above them do not
    // repeat the walk.
    clips_.emplace(node, clip);
    return clip;
}

// Starts at the parent, so a scrolling container's own background is not cut by the container
// itself, only by those further out.
std::optional<Rect> Renderer::UiClip(const Node& node) { return ViewportChain(node.Parent()); }

// Tests for alpha, size and place come first, so a sprite that cannot show neither writes masks
// nor asks for its texture. DrawLayer uses this same method to fill a layer, which is why a cached
// sprite and a directly drawn one take the same path.
void Renderer::DrawSprite(const SpriteRenderer& sr) {
    if (!sr.sprite) return;
    const Node& node = sr.GetNode();
    Color colour = sr.color;
    colour.a *= node.EffectiveAlpha();
    if (colour.a <= 0) return;
    Vec2 corners[4];
    if (!WorldCorners(node, *sr.sprite, sr.flipX, corners)) return;
    if (OffCanvas(corners, box_.canvasHeight)) {
        ++stats_.culled;
        return;
    }
    if (sr.maskInteraction == MaskInteraction::None || !stencil_) {
        if (sr.maskInteraction != MaskInteraction::None && !warnedStencil_) {
            Log::Warn(kTag, "no stencil buffer: sprite masks are ignored");
            warnedStencil_ = true;
        }
        batch_.SetStencil(StencilTest::Off, 0);
    } else {
        uint8_t bits = MaskBits(node.sortingLayer, node.sortingOrder);
        bool inside = sr.maskInteraction == MaskInteraction::VisibleInside;
        if (bits == 0) {
            if (inside) return;  // inside no mask: nothing shows
            // Outside of no mask is everywhere, so the sprite is drawn without a stencil test.
            batch_.SetStencil(StencilTest::Off, 0);
        } else {
            batch_.SetStencil(inside ? StencilTest::Inside : StencilTest::Outside, bits);
        }
    }
    const TextureView* tex = textures_.Get(sr.sprite->GetPicture());
    if (!tex) return;
    float uv[4];
    SpriteUv(*sr.sprite, *tex, uv);
    // Only the part that can be seen is filled: clothes carrying a mask region are mostly pixels
    // too faint to see, and fill is what a frame costs on slow GPUs.
    const Visible& v = VisibleBounds(*sr.sprite);
    if (v.x1 <= v.x0 || v.y1 <= v.y0) return;
    Vec2 trimmed[4];
    TrimQuad(corners, v, trimmed);
    float du = uv[2] - uv[0], dv = uv[3] - uv[1];
    uint32_t rgba = SpriteBatch::Pack(colour);
    // Twice the area of the triangle abc, which for three corners of a parallelogram is its whole
    // area, rotated or not: sides of 100 and 50 at a right angle give 5000.
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)); };
    const float area = cross(trimmed[0], trimmed[1], trimmed[3]);
    // Blending can be left out only when each visible texel and the tint are both solid, and it is
    // done only for areas from kOpaqueArea up, since every switch of blending splits the batch's
    // work.
    batch_.SetBlend(!(v.opaque && (rgba >> 24) == 255 && area >= kOpaqueArea));
    batch_.SetClip(std::nullopt);
    batch_.SetTexture(tex->name);
    batch_.Quad(trimmed, uv[0] + du * v.x0, uv[1] + dv * v.y0, uv[0] + du * v.x1, uv[1] + dv * v.y1, rgba);
    stats_.spriteArea += area;
    ++stats_.sprites;
}

// Cached groups: a dressed model is some thirty layered pictures and stencil masks, most of them
// sampled from pictures at four times the screen's size; drawn into a texture of its own once, it
// costs one quad a frame until an item, a colour or its place changes.

namespace {

constexpr GLenum kDepth24Stencil8 = 0x88F0, kDepthStencil = 0x84F9, kDepthStencilAttachment = 0x821A;

// Stencil attachments tried in turn: packed depth and stencil (desktop, most phones), a stencil
// alone (ES 2), the web's combined one.
struct StencilFormat {
    GLenum format;
    bool packed;  // attached as depth and stencil both
};
constexpr StencilFormat kStencilFormats[] = {{kDepth24Stencil8, true}, {GL_STENCIL_INDEX8, false}, {kDepthStencil, true}};

// Keys hold the exact bits of a float, so comparing two keys is a plain comparison of words and
// the smallest movement counts as a change.
void PushFloat(std::vector<uint32_t>& key, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);  // the browser's library has no std::bit_cast yet
    key.push_back(bits);
}
void PushWide(std::vector<uint32_t>& key, uint64_t v) {
    key.push_back(uint32_t(v));
    key.push_back(uint32_t(v >> 32));
}
// The address serves as an identity and is not followed from the key.
void PushPointer(std::vector<uint32_t>& key, const void* p) { PushWide(key, uint64_t(reinterpret_cast<uintptr_t>(p))); }
// Used for the test in Still, where one number per item is enough. If two states shared a hash,
// the item would merely count as unchanged; DrawLayer and DrawBackdrop compare their keys word by
// word and would still redraw.
uint64_t KeyHash(const std::vector<uint32_t>& key) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the words
    for (uint32_t w : key) hash = (hash ^ w) * 1099511628211ull;
    return hash;
}
void PushSprite(std::vector<uint32_t>& key, const Sprite* sprite) {
    if (!sprite || !sprite->GetPicture()) {
        key.push_back(0);
        return;
    }
    // The picture enters by its id, unique for the run, so a new picture that happens to get an
    // old one's address still changes the key.
    PushWide(key, sprite->GetPicture()->id);
    Rect r = sprite->PixelRect();
    for (float f : {r.x, r.y, r.w, r.h}) PushFloat(key, f);
}

}  // namespace

// Clears the names, sizes and key along with the GL objects. A second call then deletes nothing,
// and the next use finds no framebuffer and builds the layer anew.
void Renderer::CachedLayer::Release() {
    if (framebuffer) api.DeleteFramebuffers(1, &framebuffer);
    if (texture) api.DeleteTextures(1, &texture);
    if (stencil) api.DeleteRenderbuffers(1, &stencil);
    framebuffer = texture = stencil = 0;
    textureWidth = textureHeight = 0;
    key.clear();
}

// Finds the nearest node, from this one upwards, with a shown DrawCache; a hidden one is passed
// over in favour of those above it. Answers are kept for the frame, null included, so the many
// sprites of one model walk the same parents once.
const Node* Renderer::CacheGroup(const Node* node) {
    if (!node) return nullptr;
    if (auto it = groups_.find(node); it != groups_.end()) return it->second;
    const DrawCache* cache = node->Get<DrawCache>();
    const Node* group = cache && cache->IsShown() ? node : CacheGroup(node->Parent());
    groups_.emplace(node, group);
    return group;
}

// Puts in whatever changes the shape a mask cuts or the orders it covers. The corners are in
// design pixels, so a movement of the camera counts as well as one of the mask.
void Renderer::PushMaskKey(const SpriteMask& mask) {
    PushPointer(key_, &mask);
    PushSprite(key_, mask.sprite.get());
    Vec2 c[4];
    if (mask.sprite && WorldCorners(mask.GetNode(), *mask.sprite, false, c))
        for (const Vec2& p : c) {
            PushFloat(key_, p.x);
            PushFloat(key_, p.y);
        }
    PushFloat(key_, mask.alphaCutoff);
    for (int v : {mask.frontOrder, mask.backOrder, mask.GetNode().sortingLayer}) key_.push_back(uint32_t(v));
}

// Appends to key_ all that decides how the sprite looks and widens bounds by its corners in
// framebuffer pixels. False means there is nothing to draw and bounds is untouched, but the words
// pushed so far still count, so the sprite's later return shows up as a change.
bool Renderer::SpriteKey(const SpriteRenderer& sr, float (&bounds)[4]) {
    const Node& node = sr.GetNode();
    PushPointer(key_, &sr);
    PushSprite(key_, sr.sprite.get());
    Color colour = sr.color;
    colour.a *= node.EffectiveAlpha();
    key_.push_back(SpriteBatch::Pack(colour));
    for (int v : {int(sr.maskInteraction), node.sortingLayer, node.sortingOrder}) key_.push_back(uint32_t(v));
    // The masks that cut it, wherever they are in the frame.
    if (sr.maskInteraction != MaskInteraction::None)
        for (const MaskSlot& slot : masks_)
            if (slot.mask->Covers(node.sortingLayer, node.sortingOrder)) PushMaskKey(*slot.mask);
    Vec2 c[4];
    if (!sr.sprite || !WorldCorners(node, *sr.sprite, sr.flipX, c)) return false;
    for (const Vec2& p : c) {
        PushFloat(key_, p.x);
        PushFloat(key_, p.y);
        Vec2 f = box_.ToFramebuffer(p);
        bounds[0] = std::min(bounds[0], f.x), bounds[2] = std::max(bounds[2], f.x);
        bounds[1] = std::min(bounds[1], f.y), bounds[3] = std::max(bounds[3], f.y);
    }
    return true;
}

void Renderer::DrawGroup(const Node& group, const std::vector<DrawItem>& items, size_t begin, size_t end) {
    // Each sprite's state, and whether it changed lately: what keeps changing (a shadow that
    // breathes, a scanning glint) is drawn as it is, around layers of what stays still.
    segment_.clear();
    itemWords_.clear();
    for (size_t i = begin; i < end; ++i) {
        // Masks in the run need no drawing: they are in masks_ already, and each sprite's key
        // carries the masks that cut it.
        if (items[i].kind != DrawKind::Sprite) continue;
        const auto& sr = *static_cast<const SpriteRenderer*>(items[i].component);
        key_.clear();
        float bounds[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        bool drawn = SpriteKey(sr, bounds);
        // The hash leaves out the window's box, so a resize does not make every sprite count as
        // moving. DrawLayer's key starts with the box and takes care of that case.
        const bool still = Still(itemStates_[&sr], KeyHash(key_));
        segment_.push_back({i, drawn, still, {bounds[0], bounds[1], bounds[2], bounds[3]},
                            itemWords_.size(), itemWords_.size() + key_.size()});
        // The words are kept so that DrawLayer can join them into its key without working out the
        // sprites again; each segment entry remembers its range by index, as the vector may move
        // while it grows.
        itemWords_.insert(itemWords_.end(), key_.begin(), key_.end());
    }
    size_t k = 0;
    while (k < segment_.size()) {
        if (!segment_[k].still) {
            DrawSprite(*static_cast<const SpriteRenderer*>(items[segment_[k].index].component));
            ++k;
            continue;
        }
        size_t stop = k;
        while (stop < segment_.size() && segment_[stop].still) ++stop;
        // Short runs are not worth a texture, and DrawLayer may refuse. Either way the sprites are
        // drawn one by one in the same order. With ten still sprites, one moving and five more
        // still, the moving one is drawn between the two runs.
        if (stop - k < kLayerMinItems || !DrawLayer(group, items, k, stop))
            for (size_t j = k; j < stop; ++j) DrawSprite(*static_cast<const SpriteRenderer*>(items[segment_[j].index].component));
        k = stop;
    }
}

// Keeps the full-canvas first item as a texture of the box's size. It relies on CoversCanvas
// having said yes, because the copy overwrites each canvas pixel without blending. False means
// that nothing was drawn and the caller has to draw the item itself.
bool Renderer::DrawBackdrop(const DrawItem& first) {
    if (layersOff_ || (first.kind != DrawKind::Image && first.kind != DrawKind::Sprite)) return false;
    StartLayerKey();
    PushPointer(key_, first.component);
    if (first.kind == DrawKind::Sprite) {
        float bounds[4] = {0, 0, 0, 0};
        SpriteKey(*static_cast<const SpriteRenderer*>(first.component), bounds);
    } else {
        const auto& image = *static_cast<const UIImage*>(first.component);
        PushSprite(key_, image.sprite.get());
        Rect r = image.GetNode().ScreenRect();
        for (float f : {r.x, r.y, r.w, r.h}) PushFloat(key_, f);
        Color colour = image.color;
        colour.a *= image.GetNode().EffectiveAlpha();
        key_.push_back(SpriteBatch::Pack(colour));
    }
    // A backdrop that keeps changing is drawn as it is.
    if (!Still(backdropState_, KeyHash(key_))) return false;
    CachedLayer& layer = backdrop_;
    layer.frame = frame_;
    const int x = box_.x, y = box_.y, w = box_.width, h = box_.height;
    // The key begins with the box, so a backdrop whose place on the window changed fails this test
    // although x and y are not compared here.
    if (!(layer.framebuffer && layer.key == key_ && layer.w == w && layer.h == h)) {
        // No stencil is asked for, since CoversCanvas turns down sprites that interact with masks.
        if (!PrepareLayer(layer, w, h, false)) return false;
        batch_.BeginTarget(layer.framebuffer, x, y, w, h);
        if (first.kind == DrawKind::Sprite) DrawSprite(*static_cast<const SpriteRenderer*>(first.component));
        else DrawImage(*static_cast<const UIImage*>(first.component));
        batch_.SetStencil(StencilTest::Off, 0);
        batch_.EndTarget();
        layer.key.swap(key_);
        layer.x = x, layer.y = y, layer.w = w, layer.h = h;
        ++stats_.layersDrawn;
    } else {
        ++stats_.layersReused;
    }
    // Opaque: a copy without blending.
    batch_.SetStencil(StencilTest::Off, 0);
    batch_.SetClip(std::nullopt);
    batch_.SetBlend(false);
    batch_.SetTexture(layer.texture);
    LayerQuad(layer, 0, 0, w, h);
    return true;
}

bool Renderer::PrepareLayer(CachedLayer& layer, int w, int h, bool withStencil) {
    // A texture that is large enough is kept, whatever it holds: a layer 200 wide gets 216 texels,
    // so widths up to 216 fit later and 217 builds a new one of 233. True therefore says nothing
    // about the contents.
    if (layer.framebuffer && layer.textureWidth >= w && layer.textureHeight >= h) return true;
    // Quads still waiting in the batch may sample the old texture, so they have to be sent before
    // it is deleted.
    batch_.Flush();
    layer.Release();
    // A little room to grow, so that a model moving a pixel or two keeps its texture.
    int tw = w + 16, th = h + 16;
    api.GenTextures(1, &layer.texture);
    api.BindTexture(GL_TEXTURE_2D, layer.texture);
    // Layers are drawn texel for pixel, so nearest sampling gives back the stored texel and does
    // not mix in leftovers beyond the used part. ES 2 also needs clamped edges and a filter
    // without mipmaps for sizes that are not powers of two, such as 216.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    api.GenFramebuffers(1, &layer.framebuffer);
    api.BindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
    api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layer.texture, 0);
    bool complete = false;
    if (!stencil_ || !withStencil) {
        complete = api.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else {
        api.GenRenderbuffers(1, &layer.stencil);
        api.BindRenderbuffer(GL_RENDERBUFFER, layer.stencil);
        // Once a format has worked its index is remembered and later layers try that one alone; a
        // negative value means none is known yet.
        int first = stencilFormat_ >= 0 ? stencilFormat_ : 0;
        int last = stencilFormat_ >= 0 ? stencilFormat_ + 1 : int(std::size(kStencilFormats));
        for (int f = first; f < last && !complete; ++f) {
            const StencilFormat& format = kStencilFormats[f];
            api.RenderbufferStorage(GL_RENDERBUFFER, format.format, tw, th);
            // A context that does not know the format raises an error here. Reading it also clears
            // it, so it is not blamed on the next format.
            if (api.GetError() != GL_NO_ERROR) continue;
            api.FramebufferRenderbuffer(GL_FRAMEBUFFER, format.packed ? GLenum(kDepthStencilAttachment) : GL_STENCIL_ATTACHMENT,
                                        GL_RENDERBUFFER, layer.stencil);
            complete = api.GetError() == GL_NO_ERROR &&
                       api.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            if (complete) stencilFormat_ = f;
        }
    }
    layer.textureWidth = tw;
    layer.textureHeight = th;
    // The calls above bound another texture and framebuffer without the batch's knowledge, so this
    // has to run on failure too, before the method returns.
    batch_.Resume();
    if (!complete) {
        Log::Warn(kTag, "no framebuffer for cached layers: models are drawn picture by picture");
        layer.Release();
        // DrawLayer and DrawBackdrop look at this first and refuse, so a context without usable
        // framebuffers is not asked again for each layer.
        layersOff_ = true;
    }
    return complete;
}

// Shows segment entries first to last from one texture and redraws that texture when their joined
// key or their pixels changed. True means the run is dealt with, even if none of it lies on the
// canvas; false leaves the drawing to DrawGroup.
bool Renderer::DrawLayer(const Node& group, const std::vector<DrawItem>& items, size_t first, size_t last) {
    if (layersOff_) return false;
    // A group split by what is drawn between its parts has a layer for each part, in order.
    int part = runs_[&group]++;
    CachedLayer& layer = layers_[{&group, part}];
    layer.frame = frame_;
    StartLayerKey();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t j = first; j < last; ++j) {
        const SegmentItem& item = segment_[j];
        key_.insert(key_.end(), itemWords_.begin() + ptrdiff_t(item.wordsBegin), itemWords_.begin() + ptrdiff_t(item.wordsEnd));
        if (!item.drawn) continue;
        x0 = std::min(x0, item.bounds[0]), y0 = std::min(y0, item.bounds[1]);
        x1 = std::max(x1, item.bounds[2]), y1 = std::max(y1, item.bounds[3]);
    }
    // The pixels the part can touch, on the canvas.
    int b[4] = {std::max(box_.x, int(std::floor(x0)) - 1), std::max(box_.y, int(std::floor(y0)) - 1),
                std::min(box_.x + box_.width, int(std::ceil(x1)) + 1), std::min(box_.y + box_.height, int(std::ceil(y1)) + 1)};
    // Bounds are rounded outwards with a pixel to spare for the edges: x from 10.4 to 20.6 gives 9
    // to 22, a width of 13. If no entry could be drawn the starting values survive and the width
    // comes out negative.
    const int w = b[2] - b[0], h = b[3] - b[1];
    if (w <= 0 || h <= 0) return true;  // nothing of it on the canvas
    bool same = layer.framebuffer && layer.key == key_ && layer.x == b[0] && layer.y == b[1] && layer.w == w && layer.h == h;
    if (same) {
        ++stats_.layersReused;
    } else {
        if (!PrepareLayer(layer, w, h)) return false;
        // The part's masks go into the layer's own stencil: the frame's mask bits wait meanwhile.
        std::vector<MaskSlot> frameMasks = masks_;
        uint8_t frameBits = usedBits_;
        for (MaskSlot& m : masks_) m.bit = 0;
        usedBits_ = 0;
        batch_.BeginTarget(layer.framebuffer, b[0], b[1], w, h);
        for (size_t j = first; j < last; ++j)
            DrawSprite(*static_cast<const SpriteRenderer*>(items[segment_[j].index].component));
        batch_.SetStencil(StencilTest::Off, 0);
        // ClassifyTiles reads pixels back, so the waiting quads have to be drawn first, and the
        // read has to happen before EndTarget, while the layer's framebuffer is the one bound.
        batch_.Flush();
        ClassifyTiles(layer, w, h);
        batch_.EndTarget();
        masks_ = std::move(frameMasks);
        usedBits_ = frameBits;
        // The key is stored after the drawing has succeeded, so a failed preparation cannot pass
        // for a finished layer. The old words that land in key_ do no harm, as each user clears it
        // first.
        layer.key.swap(key_);
        layer.x = b[0], layer.y = b[1], layer.w = w, layer.h = h;
        ++stats_.layersDrawn;
    }
    // Texel for pixel, tile by tile: clear tiles are left out and solid ones drawn without
    // blending (the same pixels: a solid texel covers, a clear one leaves the frame as it was).
    batch_.SetStencil(StencilTest::Off, 0);
    batch_.SetClip(std::nullopt);
    batch_.SetTexture(layer.texture);
    // Tiles do not overlap, so solid ones can go first and partial ones second without changing
    // the picture, and blending is switched once rather than from tile to tile.
    for (uint8_t kind : {kTileSolid, kTilePartial}) {
        batch_.SetBlend(kind == kTilePartial);
        for (int ty = 0; ty < layer.tilesDown; ++ty)
            for (int tx = 0; tx < layer.tilesAcross;) {
                if (layer.tiles[size_t(ty) * layer.tilesAcross + tx] != kind) {
                    ++tx;
                    continue;
                }
                int run = tx;
                while (run < layer.tilesAcross && layer.tiles[size_t(ty) * layer.tilesAcross + run] == kind) ++run;
                // Neighbouring tiles of one kind become a single quad, and the last column and row
                // are cut to the layer's real size. Clear tiles add nothing to the area, so the
                // statistic counts filled pixels only.
                stats_.spriteArea += LayerQuad(layer, tx * kTile, ty * kTile, std::min(w, run * kTile), std::min(h, (ty + 1) * kTile));
                tx = run;
            }
    }
    return true;
}

// Tells whether an item has kept the same hash for kSettleFrames frames, and records this frame's.
// An item that changed at frame 100 counts as still from frame 100 + kSettleFrames on, so an
// animated one does not rebuild a texture at every step.
bool Renderer::Still(ItemState& state, uint64_t hash) {
    if (state.seen == 0 || state.hash != hash) {
        state.hash = hash;
        state.changed = frame_;
    }
    state.seen = frame_;
    return frame_ - state.changed >= kSettleFrames;
}

// The box leads every layer key because the stored pixels depend on the window's scale and place,
// even when no item has moved.
void Renderer::StartLayerKey() {
    key_.clear();
    for (int v : {box_.x, box_.y, box_.width, box_.height}) key_.push_back(uint32_t(v));
    PushFloat(key_, box_.canvasHeight);
}

double Renderer::LayerQuad(const CachedLayer& layer, int x0, int y0, int x1, int y1) {
    // Rows count from the layer's top, the texture's from its bottom.
    Vec2 tl = box_.ToDesign({float(layer.x + x0), float(layer.y + y0)});
    Vec2 br = box_.ToDesign({float(layer.x + x1), float(layer.y + y1)});
    Vec2 corners[4] = {tl, {br.x, tl.y}, br, {tl.x, br.y}};
    const float tw = float(layer.textureWidth), th = float(layer.textureHeight);
    // With a layer 100 high in a texture 116 high, the top row has v = 100/116 and the bottom row
    // v = 0, so the spare texels above the used part are not sampled.
    batch_.Quad(corners, float(x0) / tw, float(layer.h - y0) / th, float(x1) / tw, float(layer.h - y1) / th, 0xFFFFFFFFu);
    return double(br.x - tl.x) * double(br.y - tl.y);
}

// Sorts the layer into square tiles by alpha, so that DrawLayer can leave out clear ones and draw
// solid ones without blending. Reading back makes the CPU wait for the GPU, which is acceptable
// because it happens when a layer is redrawn and not when it is reused.
void Renderer::ClassifyTiles(CachedLayer& layer, int w, int h) {
    layer.tilesAcross = (w + kTile - 1) / kTile;
    layer.tilesDown = (h + kTile - 1) / kTile;
    layer.tiles.assign(size_t(layer.tilesAcross) * layer.tilesDown, kTileClear);
    readback_.resize(size_t(w) * h * 4);
    api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    api.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    std::vector<uint8_t> seen(layer.tiles.size(), 0);  // bit 1: a clear texel, bit 2: a solid one, bit 4: between
    for (int row = 0; row < h; ++row) {
        const uint8_t* p = readback_.data() + size_t(row) * w * 4;
        int ty = (h - 1 - row) / kTile;  // GL rows run bottom to top
        uint8_t* line = seen.data() + size_t(ty) * layer.tilesAcross;
        for (int x = 0; x < w; ++x) {
            uint8_t a = p[size_t(x) * 4 + 3];
            line[x / kTile] |= a == 0 ? 1 : a == 255 ? 2 : 4;
        }
    }
    // A tile is clear or solid only if all its texels agree: one with both has 1 | 2 = 3 and
    // counts as partial, just as one with a half-clear texel does.
    for (size_t i = 0; i < seen.size(); ++i)
        layer.tiles[i] = seen[i] == 1 ? kTileClear : seen[i] == 2 ? kTileSolid : kTilePartial;
}

// Finds which part of the sprite has alpha of at least threshold, as fractions of its rectangle,
// and whether all of it is solid. Scanning is slow, so results are kept by picture, rectangle,
// threshold and margin. Use the returned reference before the next call, which may clear the map.
const Renderer::Visible& Renderer::VisibleBounds(const Sprite& sprite, uint8_t threshold, int margin) {
    Picture& picture = *sprite.GetPicture();
    Rect r = sprite.PixelRect();
    // Picture versions are unique for the run; the rectangle tells sprites of one sheet apart.
    uint64_t key = picture.id * 1000003u ^ (uint64_t(uint32_t(r.x)) << 40) ^ (uint64_t(uint32_t(r.y)) << 20) ^
                   uint64_t(uint32_t(r.w) * 31u + uint32_t(r.h)) ^ (uint64_t(threshold) << 56) ^ (uint64_t(margin) << 52);
    if (auto it = visible_.find(key); it != visible_.end()) return it->second;
    if (visible_.size() > 8192) visible_.clear();  // pictures come and go; start over now and then
    Visible v;
    const Picture::AlphaView alpha = picture.Alpha();
    const Image& img = picture.image;
    int x0 = std::max(0, int(r.x)), y0 = std::max(0, int(r.y));
    int x1 = std::min(img.width, int(r.x + r.w)), y1 = std::min(img.height, int(r.y + r.h));
    if (alpha.data && r.w > 0 && r.h > 0 && x1 > x0 && y1 > y0) {
        // The limits start crossed over, so if no texel reaches the threshold maxX stays below
        // minX and the empty case is recognised.
        int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
        // Opaque only when the rectangle lies on whole pixels of the picture, all of them solid.
        bool opaque = float(x0) == r.x && float(y0) == r.y && float(x1) == r.x + r.w && float(y1) == r.y + r.h;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = alpha.data + (size_t(y) * img.width) * alpha.stride;
            for (int x = x0; x < x1; ++x)
                if (row[size_t(x) * alpha.stride] != 255) opaque = false;
            for (int x = x0; x < x1; ++x)
                if (row[size_t(x) * alpha.stride] >= threshold) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = y;
                }
        }
        if (maxX < minX) {
            // An empty area, which callers notice by x1 <= x0 and then draw nothing.
            v = Visible{0, 0, 0, 0};
        } else {
            minX = std::max(x0, minX - margin), minY = std::max(y0, minY - margin);
            maxX = std::min(x1 - 1, maxX + margin), maxY = std::min(y1 - 1, maxY + margin);
            // In a rectangle 100 wide with visible texels 10 to 19 and a margin of 1, the limits
            // become 9 and 20, giving x0 = 0.09 and x1 = 0.21. The added 1 takes in the last
            // texel's full width.
            v.x0 = (minX - r.x) / r.w;
            v.x1 = (maxX + 1 - r.x) / r.w;
            v.y0 = (minY - r.y) / r.h;
            v.y1 = (maxY + 1 - r.y) / r.h;
            v.opaque = opaque;
        }
    }
    return visible_.emplace(key, v).first->second;
}

// Says whether the first item hides the whole canvas with solid pixels. Whatever could leave a gap
// gives false: a rotation, a clip, a partial fill, a kept aspect, a missing texture. A needless no
// costs a little drawing, while a wrong yes would let DrawBackdrop copy see-through pixels without
// blending.
bool Renderer::CoversCanvas(const DrawItem& first) {
    if (first.kind == DrawKind::Image) {
        const auto& image = *static_cast<const UIImage*>(first.component);
        const Node& node = image.GetNode();
        Color colour = image.color;
        colour.a *= node.EffectiveAlpha();
        if (!OpaqueImage(image, colour) || node.WorldRotation() != 0 || UiClip(node)) return false;
        if (image.fillMethod != ImageFill::None && image.fillAmount < 1) return false;
        if (image.sprite && (image.preserveAspect || !textures_.Get(image.sprite->GetPicture()))) return false;
        Rect r = node.ScreenRect();
        float x0 = std::min(r.x, r.x + r.w), x1 = std::max(r.x, r.x + r.w);
        float y0 = std::min(r.y, r.y + r.h), y1 = std::max(r.y, r.y + r.h);
        return x0 <= 0 && y0 <= 0 && x1 >= DesignCanvas::kWidth && y1 >= box_.canvasHeight;
    }
    if (first.kind != DrawKind::Sprite) return false;
    const auto& sr = *static_cast<const SpriteRenderer*>(first.component);
    if (!sr.sprite || sr.maskInteraction != MaskInteraction::None || sr.GetNode().WorldRotation() != 0) return false;
    Color colour = sr.color;
    colour.a *= sr.GetNode().EffectiveAlpha();
    if ((SpriteBatch::Pack(colour) >> 24) != 255 || !VisibleBounds(*sr.sprite).opaque) return false;
    if (!textures_.Get(sr.sprite->GetPicture())) return false;
    Vec2 c[4];
    if (!WorldCorners(sr.GetNode(), *sr.sprite, sr.flipX, c)) return false;
    // Corners 0 and 2 lie opposite each other, so they span the rectangle of an unrotated sprite;
    // the minimum and maximum allow for a flip.
    float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
    float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
    return x0 <= 0 && y0 <= 0 && x1 >= DesignCanvas::kWidth && y1 >= box_.canvasHeight;
}

void Renderer::DrawImage(const UIImage& image) {
    const Node& node = image.GetNode();
    Color colour = image.color;
    colour.a *= node.EffectiveAlpha();
    if (colour.a <= 0) return;
    Rect r = node.ScreenRect();
    // Written as a negated comparison so that a size that is not a number is turned away along
    // with one near zero.
    if (!(std::abs(r.w) > 0.01f && std::abs(r.h) > 0.01f)) return;
    float fill = std::clamp(image.fillAmount, 0.f, 1.f);
    if (image.fillMethod != ImageFill::None && fill <= 0) return;

    unsigned texture = batch_.WhiteTexture();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (image.sprite) {
        const TextureView* tex = textures_.Get(image.sprite->GetPicture());
        if (!tex) return;
        texture = tex->name;
        float uv[4];
        SpriteUv(*image.sprite, *tex, uv);
        u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
        if (image.preserveAspect) {
            Rect px = image.sprite->PixelRect();
            if (px.w > 0 && px.h > 0) {
                // The smaller ratio fits the picture inside the rectangle: a 50 x 50 sprite in a
                // 200 x 100 rectangle gets scale 2, becomes 100 x 100 and moves in by 50 on each
                // side.
                float s = std::min(r.w / px.w, r.h / px.h);
                float w = px.w * s, h = px.h * s;
                r = {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
            }
        }
    }
    // The turn uses the node's full rectangle and not the r narrowed above, so a picture that
    // keeps its aspect still rotates about the node's own pivot.
    Turn turn = UiTurn(node, node.ScreenRect());
    uint32_t rgba = SpriteBatch::Pack(colour);
    batch_.SetBlend(!(std::abs(r.w * r.h) >= kOpaqueArea && OpaqueImage(image, colour)));
    batch_.SetClip(UiClip(node));
    batch_.SetTexture(texture);
    ++stats_.images;

    if (image.fillMethod == ImageFill::Horizontal && fill < 1) {
        r.w *= fill;
        u1 = u0 + (u1 - u0) * fill;
    } else if (image.fillMethod == ImageFill::Vertical && fill < 1) {
        float h = r.h * fill;
        // The fill grows from the bottom: at 0.25 of a height of 200 the quad moves down by 150
        // and keeps 50, and v0 moves to the last quarter of the texture so the picture is cut, not
        // squeezed.
        r.y += r.h - h;
        r.h = h;
        v0 = v1 - (v1 - v0) * fill;
    } else if (image.fillMethod == ImageFill::Radial && fill < 1) {
        // A fan from the centre, clockwise from twelve o'clock, through the rectangle's corners.
        Vec2 centre = r.Centre();
        float hw = r.w / 2, hh = r.h / 2;
        auto boundary = [&](float angle) {  // angle clockwise from up, radians
            float dx = std::sin(angle), dy = -std::cos(angle);
            // The distance to the nearer of the side and the top or bottom edge along this
            // direction. A direction parallel to an edge would divide by zero, so that edge is put
            // out of reach.
            float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
            return Vec2{centre.x + dx * t, centre.y + dy * t};
        };
        auto vertex = [&](Vec2 p) {
            float fu = (p.x - r.x) / r.w, fv = (p.y - r.y) / r.h;
            Vec2 q = turn(p);
            return BatchVertex{q.x, q.y, u0 + (u1 - u0) * fu, v0 + (v1 - v0) * fv, rgba};
        };
        float sweep = fill * 2 * kPi;
        float cornerAngle = std::atan2(hw, hh);
        // The fan needs a vertex at each corner it passes, or the triangles would cut the corner
        // off. For a square the corners lie at 45, 135, 225 and 315 degrees, so a half fill gives
        // three triangles: 0 to 45, 45 to 135 and 135 to 180.
        float stops[6] = {0, cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2 * kPi - cornerAngle, sweep};
        std::sort(stops, stops + 6);
        BatchVertex c = vertex(centre);
        float prev = 0;
        for (float a : stops) {
            // Corners beyond the sweep are held at its end, and stops that bring no progress are
            // skipped, which also covers the leading 0 and equal angles.
            float end = std::min(a, sweep);
            if (end > prev) {
                batch_.Triangle(c, vertex(boundary(prev)), vertex(boundary(end)));
                prev = end;
            }
            if (prev >= sweep) break;
        }
        return;
    }
    Vec2 corners[4];
    RectCorners(r, turn, corners);
    batch_.Quad(corners, u0, v0, u1, v1, rgba);
}

bool Renderer::OpaqueImage(const UIImage& image, Color colour) {
    if ((SpriteBatch::Pack(colour) >> 24) != 255) return false;
    // An image without a sprite is a plain rectangle, for which a solid tint is enough. The
    // picture is tested first because VisibleBounds follows the pointer.
    return !image.sprite || (image.sprite->GetPicture() && VisibleBounds(*image.sprite).opaque);
}

void Renderer::DrawText(const UIText& text) {
    if (text.text.empty() || !fonts_.Ready()) return;
    const Node& node = text.GetNode();
    Color colour = text.color;
    colour.a *= node.EffectiveAlpha();
    if (colour.a <= 0) return;
    Rect r = node.ScreenRect();
    Vec3 ws = node.WorldScale();
    float sx = std::abs(ws.x), sy = std::abs(ws.y);
    if (sx < 1e-4f || sy < 1e-4f) return;
    // Laid out at the node's unscaled size, so a scale animation reuses one texture.
    float scale = box_.scale;
    // Text is made at the window's resolution, not the design's: size 30 at a scale of 0.72 gives
    // 21.6, rounded to 22 pixels. A size that rounds to nothing is not drawn.
    int px = int(std::lround(text.fontSize * scale));
    if (px < 1) return;
    // ScreenRect includes the node's scale, so it is divided out before wrapping; otherwise the
    // line breaks would shift during a scale animation. 0 asks for no wrapping.
    int wrap = text.wrap && r.w > 0 ? std::max(1, int(std::floor(r.w / sx * scale))) : 0;
    const TextureView* tex = texts_.Get(text.text, px, text.bold, wrap, text.align, frame_);
    if (!tex) return;
    // Takes the texture's pixels back to design pixels and applies the node's scale, which was
    // left out of the layout.
    float w = tex->width / scale * sx, h = tex->height / scale * sy;
    float x = text.align == TextAlign::Left    ? r.x
              : text.align == TextAlign::Right ? r.x + r.w - w
                                               : r.x + (r.w - w) / 2;
    float y = r.y + (r.h - h) / 2;
    Vec2 corners[4];
    RectCorners({x, y, w, h}, UiTurn(node, r), corners);
    batch_.SetBlend(true);
    batch_.SetClip(UiClip(node));
    batch_.SetTexture(tex->name);
    batch_.Quad(corners, tex->u0, tex->v0, tex->u1, tex->v1, SpriteBatch::Pack(colour));
    ++stats_.texts;
}

// Draws the effect's particles as quads with one texture, the sprite's or else the soft dot, so
// they can share a batch. They are not cut by masks or scrolling containers, and the node's alpha
// fades all of them together.
void Renderer::DrawParticles(const ParticleEffect& effect) {
    const auto& particles = effect.Particles();
    if (particles.empty()) return;
    const Node& node = effect.GetNode();
    float alpha = node.EffectiveAlpha();
    if (alpha <= 0) return;
    TextureView dot = dot_.View();
    const TextureView* tex = &dot;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float aspect = 1;  // width over height
    if (effect.sprite) {
        tex = textures_.Get(effect.sprite->GetPicture());
        if (!tex) return;
        float uv[4];
        SpriteUv(*effect.sprite, *tex, uv);
        u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
        Rect px = effect.sprite->PixelRect();
        if (px.h > 0) aspect = px.w / px.h;
    }
    batch_.SetBlend(true);
    batch_.SetClip(std::nullopt);
    batch_.SetTexture(tex->name);
    for (const Particle& p : particles) {
        // Runs from 0 at birth to 1 at the end of life and drives both size and colour. A lifetime
        // of zero counts as finished, which avoids the division.
        float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
        float size = p.size * Lerp(1.f, effect.endSizeFactor, t) * view_.ppu;
        if (!(size > 0.05f)) continue;
        Color colour = Mix(effect.startColor, effect.endColor, t);
        colour.a *= alpha;
        if (colour.a <= 0) continue;
        Vec2 centre = view_.ToDesign(p.position.x, p.position.y);
        // The particle's size is the longer side of the quad: size 40 with an aspect of 2 gives 40
        // x 20, and with an aspect of 0.5 gives 20 x 40.
        float hw = aspect >= 1 ? size / 2 : size * aspect / 2;
        float hh = aspect >= 1 ? size / aspect / 2 : size / 2;
        // The dot looks the same at any angle, so its rotation is left out and the sine and cosine
        // are saved.
        Turn turn(centre, effect.sprite ? p.rotation : 0.f);
        Vec2 corners[4];
        RectCorners({centre.x - hw, centre.y - hh, 2 * hw, 2 * hh}, turn, corners);
        if (OffCanvas(corners, box_.canvasHeight)) continue;
        batch_.Quad(corners, u0, v0, u1, v1, SpriteBatch::Pack(colour));
        ++stats_.particles;
    }
}

}  // namespace vestara
