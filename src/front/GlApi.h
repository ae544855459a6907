// The GL entry points the renderer uses, loaded from the current context at start-up. The same
// calls serve GL ES 2 (phones, the web, the desktop's ES context) and a desktop core context,
// where the renderer adds a vertex array object and the 330 shader variant.
#pragma once

#include <SDL_opengles2.h>

namespace vestara::gl {

// Vertex array objects exist only in desktop core contexts (and ES 3); loaded when present.
using VertexArraysGen = void(GL_APIENTRYP)(GLsizei n, GLuint* arrays);
using VertexArrayBind = void(GL_APIENTRYP)(GLuint array);
using VertexArraysDelete = void(GL_APIENTRYP)(GLsizei n, const GLuint* arrays);

// Names each entry point once, as a type and a name, and expands the macro X for it: Api makes
// members of the list and Load makes lookups, so one new line here serves both. The name goes
// without its prefix, because Load pastes it on: X(PFNGLCLEARPROC, Clear) gives the member Clear
// and the lookup of glClear. Everything listed is required, since Load fails on a null address, so
// a function that some contexts lack has to stay out, as the vertex array ones do. Each line but
// the last needs its backslash.
#define VESTARA_GL_FUNCTIONS(X)                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
    X(PFNGLATTACHSHADERPROC, AttachShader)                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)             \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)               \
    X(PFNGLBUFFERDATAPROC, BufferData)                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
    X(PFNGLCLEARPROC, Clear)                                       \
    X(PFNGLCLEARCOLORPROC, ClearColor)                             \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                         \
    X(PFNGLCOLORMASKPROC, ColorMask)                               \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
    X(PFNGLCREATESHADERPROC, CreateShader)                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
    X(PFNGLDELETESHADERPROC, DeleteShader)                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
    X(PFNGLDISABLEPROC, Disable)                                   \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                             \
    X(PFNGLENABLEPROC, Enable)                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
    X(PFNGLFINISHPROC, Finish)                                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                 \
    X(PFNGLGENTEXTURESPROC, GenTextures)                           \
    X(PFNGLGETERRORPROC, GetError)                                 \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
    X(PFNGLGETSTRINGPROC, GetString)                               \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                             \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)           \
    X(PFNGLSCISSORPROC, Scissor)                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
    X(PFNGLSTENCILFUNCPROC, StencilFunc)                           \
    X(PFNGLSTENCILMASKPROC, StencilMask)                           \
    X(PFNGLSTENCILOPPROC, StencilOp)                               \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                       \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                               \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
    X(PFNGLVIEWPORTPROC, Viewport)

// Holds one pointer for each listed function, null until Load fills it, so a call made earlier
// jumps through null. Addresses may differ from one context to another: after a change of context
// Load has to run again, and it begins by resetting the whole table so that nothing of the old
// context is left in it.
struct Api {
#define VESTARA_GL_MEMBER(type, name) type name = nullptr;
    // Expands to one member for each entry of the list, such as PFNGLCLEARPROC Clear = nullptr, so
    // that api.Clear(mask) reads like glClear(mask).
    VESTARA_GL_FUNCTIONS(VESTARA_GL_MEMBER)
#undef VESTARA_GL_MEMBER
    VertexArraysGen GenVertexArrays = nullptr;
    // The three vertex array pointers stay null in an ES context, where Load does not look them
    // up, so code has to test core before calling them. In a core context Load fails unless all
    // three are found.
    VertexArrayBind BindVertexArray = nullptr;
    VertexArraysDelete DeleteVertexArrays = nullptr;
    // Taken from Load's argument, not asked of the context, so the caller has to pass what it
    // really created.
    bool core = false;  // a desktop core context (330 shaders, a VAO needed)

    // Loads every entry point from the current context; false (logged) when one is missing.
    bool Load(bool coreContext);
};

// The loaded table (one GL context per process).
extern Api api;

}  // namespace vestara::gl
