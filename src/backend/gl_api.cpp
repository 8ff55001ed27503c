#include "backend/gl_api.h"

#include <SDL.h>

namespace backend {

bool GlApi::load(std::string& missing) {
#define VELMORA_GL_LOAD(name)                                                                                \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name));                              \
    if (!name) {                                                                                             \
        missing = "gl" #name;                                                                                \
        return false;                                                                                        \
    }
    VELMORA_GL_FUNCTIONS(VELMORA_GL_LOAD)
#undef VELMORA_GL_LOAD
    // A driver may hand out an address for a name it does not implement, so the optional
    // entry is taken only when the context says it has it.
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    if (profile == SDL_GL_CONTEXT_PROFILE_ES || SDL_GL_ExtensionSupported("GL_ARB_ES2_compatibility"))
        ReleaseShaderCompiler =
            reinterpret_cast<decltype(ReleaseShaderCompiler)>(SDL_GL_GetProcAddress("glReleaseShaderCompiler"));
    return true;
}

} // namespace backend
