// Batched textured triangles in design-canvas coordinates: vertices gather until the texture, the
// stencil test or the clip rectangle changes, then go to GL in one draw. Also writes sprite-mask
// silhouettes into stencil bits. GL ES 2 level; a desktop core context adds a vertex array.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "front/Letterbox.h"

namespace vestara {

// Which stencil bits a draw needs: none, any of the bits set, or none of them set.
enum class StencilTest { Off, Inside, Outside };

struct BatchVertex {
    float x, y, u, v;
    uint32_t rgba;  // premultiplied, bytes r g b a
};

struct BatchStats {
    int drawCalls = 0;
    int triangles = 0;
    int maskDraws = 0;
    int stencilClears = 0;
    int opaqueQuads = 0;  // drawn without blending
};

class SpriteBatch {
public:
    SpriteBatch() = default;
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Compiles the programs (version 100, or 330 core) and makes the buffers; false, logged, on failure.
    bool Init(bool coreContext);
    // Starts a frame: clears the framebuffer (bars black, canvas clearColour, stencil 0) and maps
    // the design canvas onto the letterbox.
    // canvasCovered: the first draw paints every canvas pixel opaque, so the canvas is not cleared.
    void Begin(const Letterbox& box, int framebufferWidth, int framebufferHeight, Color clearColour,
               bool canvasCovered = false);
    void End();
    // Draws into another framebuffer until EndTarget: one whose pixel rows and columns start at the
    // frame's pixel (x, y) (top-left origin) and span w x h, cleared to transparent with an empty
    // stencil. The projection stays the frame's, so everything lands on the pixels it would cover
    // in the frame, only shifted; the premultiplied result composites onto the frame unchanged.
    void BeginTarget(unsigned framebuffer, int x, int y, int w, int h);
    void EndTarget();
    // After GL calls made beside the batch (textures or framebuffers set up): binds its own again.
    void Resume();

    void SetTexture(unsigned texture);
    // Off for pictures with no see-through pixel drawn at full strength: the result is the same and
    // the framebuffer is not read (what blending costs a software rasteriser).
    void SetBlend(bool blend);
    void SetStencil(StencilTest test, uint8_t bits);
    // A clip rectangle in design pixels (none: the whole canvas).
    void SetClip(std::optional<Rect> clip);

    // Corners clockwise from the top-left; uv from the texture's top-left.
    void Quad(const Vec2 (&corners)[4], float u0, float v0, float u1, float v1, uint32_t rgba);
    void Triangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c);
    void Flush();

    static constexpr float kMinMaskCutoff = 0.002f;  // a mask never lets fully clear texels through
    // Writes bit into the stencil wherever the texture's alpha reaches cutoff inside the quad.
    void WriteMask(unsigned texture, const Vec2 (&corners)[4], float u0, float v0, float u1, float v1, float cutoff,
                   uint8_t bit);
    void ClearStencil();

    // A solid black rectangle in framebuffer pixels (the simulated notch and home bar).
    void FillFramebufferRect(int x, int y, int w, int h);

    // A 1 x 1 white texture: solid colour rectangles.
    unsigned WhiteTexture() const { return white_; }
    const BatchStats& Stats() const { return stats_; }
    static uint32_t Pack(Color c);  // straight colour → premultiplied bytes

private:
    struct Program {
        unsigned id = 0;
        int texture = -1, cutoff = -1, projection = -1;
    };
    bool Build(Program& program, const char* fragmentBody, bool coreContext);
    void ApplyStencil();
    void ApplyClip();
    void ApplyViewport();

    Program draw_, mask_;
    unsigned buffer_ = 0, vertexArray_ = 0, white_ = 0;
    std::vector<BatchVertex> vertices_;
    unsigned texture_ = 0;
    StencilTest stencilTest_ = StencilTest::Off;
    uint8_t stencilBits_ = 0;
    bool blend_ = true;
    std::optional<Rect> clip_;
    Letterbox box_;
    int fbWidth_ = 0, fbHeight_ = 0;
    int frameFramebuffer_ = 0;           // the frame's own framebuffer (bound at Begin)
    unsigned target_ = 0;                // the framebuffer drawn into now
    int targetX_ = 0, targetY_ = 0;      // where the current target's first pixel sits in the frame
    int targetHeight_ = 0;               // the current target's height (the frame's outside a target)
    BatchStats stats_;
    bool ready_ = false;
};

}  // namespace vestara
