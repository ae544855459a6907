/*
 * Draws textured, tinted quads and triangles in design-canvas units through OpenGL, queueing
 * vertices until a state change or the end of the frame sends them out in one draw call. Init
 * builds the programs and buffer once; each frame then runs from Begin to End. The setters skip a
 * state that is already current and otherwise flush first, so queued vertices are drawn under the
 * state they were queued in. BeginTarget and EndTarget divert part of a frame to another
 * framebuffer with the same canvas coordinates, and WriteMask puts silhouettes into stencil bits
 * that SetStencil tests.
 */
#include "front/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/DesignCanvas.h"
#include "engine/core/Log.h"
#include "front/GlApi.h"

namespace vestara {

using gl::api;

namespace {

constexpr const char* kTag = "render";
// Bound to the same names in both programs, so one set of vertex pointers serves drawing and
// masks.
constexpr GLuint kPosition = 0, kTexCoord = 1, kColour = 2;

// One source for both dialects: GLSL ES 1.00 (phones, the web) and GLSL 330 core (desktop core).
constexpr const char* kVertexBody = R"(
IN vec2 a_position;
IN vec2 a_texCoord;
IN vec4 a_colour;
uniform vec4 u_projection;
OUT vec2 v_texCoord;
OUT vec4 v_colour;
void main() {
    v_texCoord = a_texCoord;
    v_colour = a_colour;
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
}
)";

constexpr const char* kDrawFragment = R"(
uniform sampler2D u_texture;
VARYING vec2 v_texCoord;
VARYING vec4 v_colour;
void main() {
    FRAG_COLOUR = TEXTURE(u_texture, v_texCoord) * v_colour;
}
)";

// Mask silhouettes: fragments below the cut-off are discarded, so only the rest reach the stencil.
constexpr const char* kMaskFragment = R"(
uniform sampler2D u_texture;
uniform float u_cutoff;
VARYING vec2 v_texCoord;
VARYING vec4 v_colour;
void main() {
    float a = TEXTURE(u_texture, v_texCoord).a;
    if (a < u_cutoff) discard;
    FRAG_COLOUR = vec4(1.0);
}
)";

// A #version line must come first in a shader, so Build puts one of these prefixes before the
// shared body; the macros then spell out that dialect's words.
constexpr const char* kVertexEs = "#version 100\n#define IN attribute\n#define OUT varying\n";
constexpr const char* kVertexCore = "#version 330 core\n#define IN in\n#define OUT out\n";
constexpr const char* kFragmentEs =
    "#version 100\nprecision mediump float;\n#define VARYING varying\n#define TEXTURE texture2D\n"
    "#define FRAG_COLOUR gl_FragColor\n";
constexpr const char* kFragmentCore =
    "#version 330 core\n#define VARYING in\n#define TEXTURE texture\nout vec4 fragColour;\n"
    "#define FRAG_COLOUR fragColour\n";

GLuint Compile(GLenum type, const std::string& source) {
    GLuint shader = api.CreateShader(type);
    const char* text = source.c_str();
    api.ShaderSource(shader, 1, &text, nullptr);
    api.CompileShader(shader);
    GLint ok = 0;
    api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        api.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(kTag, "shader does not compile: ", log);
        api.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// A batch that was never initialised makes no GL call here. DeleteVertexArrays is checked because
// the function can be absent.
SpriteBatch::~SpriteBatch() {
    if (!ready_) return;
    if (draw_.id) api.DeleteProgram(draw_.id);
    if (mask_.id) api.DeleteProgram(mask_.id);
    if (buffer_) api.DeleteBuffers(1, &buffer_);
    if (white_) api.DeleteTextures(1, &white_);
    if (vertexArray_ && api.DeleteVertexArrays) api.DeleteVertexArrays(1, &vertexArray_);
}

bool SpriteBatch::Build(Program& program, const char* fragmentBody, bool core) {
    GLuint vs = Compile(GL_VERTEX_SHADER, std::string(core ? kVertexCore : kVertexEs) + kVertexBody);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, std::string(core ? kFragmentCore : kFragmentEs) + fragmentBody);
    if (!vs || !fs) return false;
    GLuint id = api.CreateProgram();
    api.AttachShader(id, vs);
    api.AttachShader(id, fs);
    // Attribute locations take effect only at linking, so they are bound before it.
    api.BindAttribLocation(id, kPosition, "a_position");
    api.BindAttribLocation(id, kTexCoord, "a_texCoord");
    api.BindAttribLocation(id, kColour, "a_colour");
    api.LinkProgram(id);
    // The program keeps its attached shaders alive; deleting them here only lets them go together
    // with it.
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    GLint ok = 0;
    api.GetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        api.GetProgramInfoLog(id, sizeof log, nullptr, log);
        Log::Error(kTag, "shader program does not link: ", log);
        api.DeleteProgram(id);
        return false;
    }
    program.id = id;
    program.texture = api.GetUniformLocation(id, "u_texture");
    // The draw program has no u_cutoff, so it gets -1 here; only WriteMask sets this uniform, on
    // the mask program.
    program.cutoff = api.GetUniformLocation(id, "u_cutoff");
    program.projection = api.GetUniformLocation(id, "u_projection");
    // The projection follows the canvas of each frame (Begin).
    api.UseProgram(id);
    api.Uniform1i(program.texture, 0);
    return true;
}

bool SpriteBatch::Init(bool core) {
    // Set before anything is made, so the destructor also cleans up after an Init that failed
    // halfway.
    ready_ = true;
    if (!Build(draw_, kDrawFragment, core) || !Build(mask_, kMaskFragment, core)) return false;
    api.GenBuffers(1, &buffer_);
    if (core) {
        api.GenVertexArrays(1, &vertexArray_);
        // A core context draws nothing without a bound vertex array object.
        api.BindVertexArray(vertexArray_);
    }
    // A single white texel leaves the vertex colour unchanged when multiplied, which gives plain
    // coloured shapes.
    const uint8_t white[4] = {255, 255, 255, 255};
    api.GenTextures(1, &white_);
    api.BindTexture(GL_TEXTURE_2D, white_);
    // The default minifying filter expects mipmaps; without them the texture would be incomplete
    // and sample as black.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    vertices_.reserve(6 * 512);
    return api.GetError() == GL_NO_ERROR;
}

// Premultiplies and packs with red in the lowest byte, so a little-endian machine stores r, g, b,
// a as the colour attribute reads them. Colour (1, 0.5, 0, 0.5) gives bytes 128, 64, 0, 128, that
// is 0x80004080.
uint32_t SpriteBatch::Pack(Color c) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    float a = std::clamp(c.a, 0.f, 1.f);
    return byte(c.r * a) | byte(c.g * a) << 8 | byte(c.b * a) << 16 | byte(a) << 24;
}

void SpriteBatch::Begin(const Letterbox& box, int fbWidth, int fbHeight, Color clearColour, bool canvasCovered) {
    box_ = box;
    fbWidth_ = fbWidth;
    fbHeight_ = fbHeight;
    stats_ = {};
    vertices_.clear();
    // The frame's framebuffer need not be 0, so whatever is bound on entry is kept for EndTarget
    // to return to.
    api.GetIntegerv(GL_FRAMEBUFFER_BINDING, &frameFramebuffer_);
    target_ = GLuint(frameFramebuffer_);
    targetX_ = targetY_ = 0;
    targetHeight_ = fbHeight;

    api.Disable(GL_DEPTH_TEST);
    api.Disable(GL_CULL_FACE);
    api.Disable(GL_SCISSOR_TEST);
    api.Disable(GL_STENCIL_TEST);
    api.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Clears obey the scissor and the colour and stencil masks, so all of these are reset before
    // the clears below.
    api.StencilMask(0xFF);
    api.Viewport(0, 0, fbWidth, fbHeight);
    api.ClearColor(0, 0, 0, 1);
    api.ClearStencil(0);
    // The box counts rows from the top, GL from the bottom: height 1000 with a box at y 100, 700
    // high, gives 200.
    int glY = fbHeight - (box.y + box.height);
    // Black bars are painted by clearing the whole framebuffer, so the colour clear can be left
    // out only when the covered canvas also leaves no bars.
    bool barsOnly = canvasCovered && !box.Empty();
    if (!barsOnly || box.width < fbWidth || box.height < fbHeight) api.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    else api.Clear(GL_STENCIL_BUFFER_BIT);  // the canvas is the whole framebuffer and its first draw covers it
    if (box.Empty()) return;
    // The scissor keeps this colour off the bars. Black needs no second clear.
    if (clearColour != Color::Black() && !canvasCovered) {
        api.Enable(GL_SCISSOR_TEST);
        api.Scissor(box.x, glY, box.width, box.height);
        api.ClearColor(clearColour.r, clearColour.g, clearColour.b, 1);
        api.Clear(GL_COLOR_BUFFER_BIT);
        api.Disable(GL_SCISSOR_TEST);
    }
    ApplyViewport();
    // Design canvas (0..750, 0..canvas height, y down) onto the viewport.
    for (const Program* program : {&mask_, &draw_}) {
        api.UseProgram(program->id);
        // Holds scale and offset: x 375 of 750 maps to 0, y 0 to 1 (the top) and y canvasHeight to
        // -1. The minus sign turns y from down to up.
        api.Uniform4f(program->projection, 2.f / DesignCanvas::kWidth, -2.f / box.canvasHeight, -1.f, 1.f);
    }
    api.Enable(GL_BLEND);
    // Colours arrive premultiplied, so the source is added in full. Alpha uses the same factors,
    // which keeps a transparent target correct for blending onto the frame later.
    api.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blend_ = true;

    api.UseProgram(draw_.id);
    if (vertexArray_) api.BindVertexArray(vertexArray_);
    api.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    api.EnableVertexAttribArray(kPosition);
    api.EnableVertexAttribArray(kTexCoord);
    api.EnableVertexAttribArray(kColour);
    // The pointers refer to the buffer bound at this moment, so it is bound first. Flush refills
    // that same buffer and need not set them again.
    api.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                            reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
    api.VertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                            reinterpret_cast<const void*>(offsetof(BatchVertex, u)));
    api.VertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                            reinterpret_cast<const void*>(offsetof(BatchVertex, rgba)));
    api.ActiveTexture(GL_TEXTURE0);
    // The cached values must match GL here, since the setters compare against them and would skip
    // a needed call.
    texture_ = white_;
    api.BindTexture(GL_TEXTURE_2D, texture_);
    stencilTest_ = StencilTest::Off;
    stencilBits_ = 0;
    clip_.reset();
}

// Shifts the canvas so that a target holding part of the frame receives exactly that part, and
// vertices need no change. For a box at 0, 0 of 750 x 1000 and a target at 100, 50 that is 200
// high, the viewport starts at -100, -750.
void SpriteBatch::ApplyViewport() {
    // The canvas's rectangle in the current target's GL pixels (bottom-left origin).
    int glY = (targetHeight_ + targetY_) - (box_.y + box_.height);
    api.Viewport(box_.x - targetX_, glY, box_.width, box_.height);
}

// x and y are the target's top-left corner in frame pixels, counted from the top. The stencil test
// and clip in force carry over, set again for the new origin.
void SpriteBatch::BeginTarget(unsigned framebuffer, int x, int y, int w, int h) {
    Flush();
    target_ = framebuffer;
    api.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    targetX_ = x;
    targetY_ = y;
    targetHeight_ = h;
    api.Enable(GL_SCISSOR_TEST);
    // Limits the clear to the w x h part in use, as the framebuffer may be larger.
    api.Scissor(0, 0, w, h);
    api.ClearColor(0, 0, 0, 0);
    api.ClearStencil(0);
    api.StencilMask(0xFF);
    api.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ApplyViewport();
    ApplyStencil();
    ApplyClip();
}

// Returns to the frame's own framebuffer, not to an earlier target, so targets do not nest.
void SpriteBatch::EndTarget() {
    Flush();
    target_ = GLuint(frameFramebuffer_);
    api.BindFramebuffer(GL_FRAMEBUFFER, target_);
    targetX_ = targetY_ = 0;
    targetHeight_ = fbHeight_;
    ApplyViewport();
    ApplyStencil();
    ApplyClip();
}

// Restores the two bindings after other code has bound its own framebuffer or texture. Anything
// else that code changes it must put back itself.
void SpriteBatch::Resume() {
    api.BindFramebuffer(GL_FRAMEBUFFER, target_);
    api.BindTexture(GL_TEXTURE_2D, texture_);
}

void SpriteBatch::End() {
    Flush();
    SetBlend(true);
    api.Disable(GL_STENCIL_TEST);
    api.Disable(GL_SCISSOR_TEST);
    api.Viewport(0, 0, fbWidth_, fbHeight_);
}

void SpriteBatch::SetTexture(unsigned texture) {
    if (texture == texture_) return;
    Flush();
    texture_ = texture;
    api.BindTexture(GL_TEXTURE_2D, texture_);
}

void SpriteBatch::SetBlend(bool blend) {
    if (blend == blend_) return;
    Flush();
    blend_ = blend;
    if (blend) api.Enable(GL_BLEND);
    else api.Disable(GL_BLEND);
}

void SpriteBatch::SetStencil(StencilTest test, uint8_t bits) {
    // Bits mean nothing when the test is off; zeroing them makes all such requests equal and saves
    // a flush.
    if (test == StencilTest::Off) bits = 0;
    if (test == stencilTest_ && bits == stencilBits_) return;
    Flush();
    stencilTest_ = test;
    stencilBits_ = bits;
    ApplyStencil();
}

void SpriteBatch::ApplyStencil() {
    if (stencilTest_ == StencilTest::Off) {
        api.Disable(GL_STENCIL_TEST);
        return;
    }
    api.Enable(GL_STENCIL_TEST);
    // Ordinary drawing must not alter the masks. The write mask stays 0 afterwards, so whatever
    // writes or clears the stencil has to open it first.
    api.StencilMask(0);
    api.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // Compares 0 with the stencil value under bits: Inside passes where at least one of them is
    // set, the other test where none is. With bits 0101, a pixel holding 0100 is inside and one
    // holding 0010 is not.
    api.StencilFunc(stencilTest_ == StencilTest::Inside ? GL_NOTEQUAL : GL_EQUAL, 0, stencilBits_);
}

void SpriteBatch::SetClip(std::optional<Rect> clip) {
    if (clip == clip_) return;
    Flush();
    clip_ = clip;
    ApplyClip();
}

void SpriteBatch::ApplyClip() {
    if (!clip_) {
        api.Disable(GL_SCISSOR_TEST);
        return;
    }
    Vec2 a = box_.ToFramebuffer({clip_->x, clip_->y});
    Vec2 b = box_.ToFramebuffer({clip_->x + clip_->w, clip_->y + clip_->h});
    // Rounds outwards, so partly covered pixels are kept: edges at 10.4 and 20.2 give 10 and 21.
    int x0 = int(std::floor(a.x)), y0 = int(std::floor(a.y));
    int x1 = int(std::ceil(b.x)), y1 = int(std::ceil(b.y));
    api.Enable(GL_SCISSOR_TEST);
    // GL rejects a negative size and would keep the previous scissor, so an inverted rectangle
    // becomes an empty one.
    api.Scissor(x0 - targetX_, targetHeight_ + targetY_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Corners run top-left, top-right, bottom-right, bottom-left, split along the first diagonal.
// Culling is off, so mirrored quads show as well.
void SpriteBatch::Quad(const Vec2 (&c)[4], float u0, float v0, float u1, float v1, uint32_t rgba) {
    BatchVertex tl{c[0].x, c[0].y, u0, v0, rgba}, tr{c[1].x, c[1].y, u1, v0, rgba};
    BatchVertex br{c[2].x, c[2].y, u1, v1, rgba}, bl{c[3].x, c[3].y, u0, v1, rgba};
    vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
}

void SpriteBatch::Triangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    vertices_.insert(vertices_.end(), {a, b, c});
}

void SpriteBatch::Flush() {
    if (vertices_.empty()) return;
    // Fresh storage each time spares the driver from waiting for earlier draws that still read the
    // old data.
    api.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(BatchVertex)), vertices_.data(),
                   GL_STREAM_DRAW);
    api.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++stats_.drawCalls;
    if (!blend_) stats_.opaqueQuads += int(vertices_.size() / 6);
    stats_.triangles += int(vertices_.size() / 3);
    vertices_.clear();
}

void SpriteBatch::WriteMask(unsigned texture, const Vec2 (&c)[4], float u0, float v0, float u1, float v1,
                            float cutoff, uint8_t bit) {
    Flush();
    api.UseProgram(mask_.id);
    // At a cut-off of 0 no alpha would be below it and the whole quad would count as mask, hence
    // the lower limit.
    api.Uniform1f(mask_.cutoff, std::max(cutoff, kMinMaskCutoff));
    // Later draws under another clip may test this mask, so it is written unclipped.
    api.Disable(GL_SCISSOR_TEST);
    api.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    api.Enable(GL_STENCIL_TEST);
    api.StencilMask(bit);
    // The reference has every bit set and the write mask passes only bit, so replacing sets that
    // one and leaves other masks' bits alone.
    api.StencilFunc(GL_ALWAYS, 0xFF, bit);
    api.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    api.BindTexture(GL_TEXTURE_2D, texture);
    Quad(c, u0, v0, u1, v1, 0xFFFFFFFFu);
    // Drawn here rather than by Flush, so it counts as a mask draw and not as a draw call.
    api.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(BatchVertex)), vertices_.data(),
                   GL_STREAM_DRAW);
    api.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    vertices_.clear();
    ++stats_.maskDraws;
    // Back to drawing.
    api.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    api.UseProgram(draw_.id);
    // The mask's texture was bound without touching texture_, which still names the one for
    // drawing.
    api.BindTexture(GL_TEXTURE_2D, texture_);
    ApplyStencil();
    ApplyClip();
}

void SpriteBatch::ClearStencil() {
    Flush();
    api.Disable(GL_SCISSOR_TEST);
    // ApplyStencil may have left the write mask at 0, under which the clear would change nothing.
    api.StencilMask(0xFF);
    api.Clear(GL_STENCIL_BUFFER_BIT);
    ++stats_.stencilClears;
    ApplyStencil();
    ApplyClip();
}

// Paints opaque black by a scissored clear, with x and y in frame pixels from the top-left. It
// reckons with the frame's height, so it belongs outside BeginTarget and EndTarget.
void SpriteBatch::FillFramebufferRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    Flush();
    api.Enable(GL_SCISSOR_TEST);
    api.Scissor(x, fbHeight_ - (y + h), w, h);
    api.ClearColor(0, 0, 0, 1);
    api.Clear(GL_COLOR_BUFFER_BIT);
    ApplyClip();
}

}  // namespace vestara
