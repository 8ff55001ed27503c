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
    return true;
}

} // namespace backend
