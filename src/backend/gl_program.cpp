/*
 * Turns a pair of GLSL sources into a linked program. compile() makes one shader object per
 * source, and build() links the two and hands the program id to a GlProgram, which deletes it when
 * destroyed. The GlApi is held by reference, so it must outlive the program.
 */
#include "backend/gl_program.h"

#include <string>

#include "engine/core/log.h"

namespace backend {

namespace {

GLuint compile(const GlApi& gl, GLenum type, bool gles, std::string_view name, std::string_view src) {
    // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so the
    // header has to declare them.
    const std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp "
                                      "int;\nprecision highp sampler2DShadow;\n"
                                    : "#version 330 core\n";
    // #version must come before any other code, so the header goes in front. The joined string
    // needs a name of its own because ShaderSource reads it through a pointer.
    const std::string full = header + std::string(src);
    const char* text = full.c_str();
    const GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        engine::Log::error(std::string("Shader ") + std::string(name) +
                           (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " failed: " + log);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<GlProgram> GlProgram::build(const GlApi& gl, bool gles, std::string_view name,
                                            std::string_view vertexSrc, std::string_view fragmentSrc) {
    const GLuint vs = compile(gl, GL_VERTEX_SHADER, gles, name, vertexSrc);
    const GLuint fs = compile(gl, GL_FRAGMENT_SHADER, gles, name, fragmentSrc);
    // Both stages are compiled before this test, so one run can log the errors of both; the one
    // that did compile is deleted here.
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        if (fs) gl.DeleteShader(fs);
        return nullptr;
    }
    const GLuint prog = gl.CreateProgram();
    gl.AttachShader(prog, vs);
    gl.AttachShader(prog, fs);
    gl.LinkProgram(prog);
    // Detached, the shaders really go: attached, the program would keep both compiled
    // shaders alive beside its own linked code for as long as it lives.
    gl.DetachShader(prog, vs);
    gl.DetachShader(prog, fs);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(prog, sizeof(log), nullptr, log);
        engine::Log::error(std::string("Shader ") + std::string(name) + " failed to link: " + log);
        gl.DeleteProgram(prog);
        return nullptr;
    }
    return std::unique_ptr<GlProgram>(new GlProgram(gl, prog));
}

GlProgram::~GlProgram() {
    if (m_id) m_gl.DeleteProgram(m_id);
}

} // namespace backend
