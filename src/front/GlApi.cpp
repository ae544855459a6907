/*
 * Fills the one shared table of GL function pointers, api, by asking SDL for each address in the
 * current context. Load therefore has to run after a context is made current and before anything
 * calls through the table.
 */
#include "front/GlApi.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace vestara::gl {

Api api;

bool Api::Load(bool coreContext) {
    *this = Api{};
    core = coreContext;
    // A missing function is logged and the loading goes on, so one failed start names every absent
    // entry point, not just the first.
    bool ok = true;
#define VESTARA_GL_LOAD(type, name)                                                     \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                   \
    if (!name) {                                                                        \
        Log::Error("render", "the GL context lacks gl" #name);                          \
        ok = false;                                                                     \
    }
    VESTARA_GL_FUNCTIONS(VESTARA_GL_LOAD)
#undef VESTARA_GL_LOAD
    if (core) {
        GenVertexArrays = reinterpret_cast<VertexArraysGen>(SDL_GL_GetProcAddress("glGenVertexArrays"));
        BindVertexArray = reinterpret_cast<VertexArrayBind>(SDL_GL_GetProcAddress("glBindVertexArray"));
        DeleteVertexArrays = reinterpret_cast<VertexArraysDelete>(SDL_GL_GetProcAddress("glDeleteVertexArrays"));
        if (!GenVertexArrays || !BindVertexArray || !DeleteVertexArrays) {
            Log::Error("render", "the core GL context lacks vertex array objects");
            ok = false;
        }
    }
    return ok;
}

}  // namespace vestara::gl
