/*
 * Defines and fills the table of OpenGL functions. The macro set here keeps the header from
 * redefining names such as glClear, so they can be used as members.
 */
#define TAMRIK_GL_TABLE_ITSELF
#include "wizard/render/gl_functions.h"

namespace tamrik::gl {

Functions functions;

bool load_functions(HMODULE opengl32) {
    // Filled aside, so a failed load leaves the shared table unchanged.
    Functions loaded;
    bool complete = true;
#define TAMRIK_GL_LOAD(name)                                                                       \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(                                         \
        reinterpret_cast<void*>(GetProcAddress(opengl32, #name)));                                 \
    complete = complete && loaded.name != nullptr;
    TAMRIK_GL_FUNCTIONS(TAMRIK_GL_LOAD)
#undef TAMRIK_GL_LOAD
    if (complete) functions = loaded;
    return complete;
}

}  // namespace tamrik::gl
