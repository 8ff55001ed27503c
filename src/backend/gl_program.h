#pragma once
// A linked GLSL program. Sources carry no #version line: it is added here, so the same
// text compiles as desktop GLSL 3.30 core and as GLSL ES 3.00.
#include <memory>
#include <string_view>

#include "backend/gl_api.h"

namespace backend {

class GlProgram {
  public:
    // Null (and the compiler's log as an error line) when compiling or linking fails.
    static std::unique_ptr<GlProgram> build(const GlApi& gl, bool gles, std::string_view name,
                                            std::string_view vertexSrc, std::string_view fragmentSrc);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return m_id; }
    GLint uniform(const char* name) const { return m_gl.GetUniformLocation(m_id, name); }

  private:
    GlProgram(const GlApi& gl, GLuint id) : m_gl(gl), m_id(id) {}
    const GlApi& m_gl;
    GLuint m_id = 0;
};

} // namespace backend
