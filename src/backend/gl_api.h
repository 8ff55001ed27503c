#pragma once
// The OpenGL entry points the renderer uses, fetched through SDL_GL_GetProcAddress so no
// loader library is needed. Only names listed here may be called (as gl.Name(...)).
#define GL_GLEXT_PROTOTYPES 1
// The SDL2/ prefix lets code outside the backend (app, tests) include this without SDL's include path.
#include <SDL2/SDL_opengl.h>

#include <string>

#define VELMORA_GL_FUNCTIONS(X)                                                                              \
    X(ActiveTexture)                                                                                         \
    X(AttachShader)                                                                                          \
    X(BindBuffer) X(BindFramebuffer) X(BindRenderbuffer) X(BindTexture) X(BindVertexArray)                   \
        X(BlendFuncSeparate) X(BlitFramebuffer) X(BufferData) X(BufferSubData) X(CheckFramebufferStatus)     \
            X(Clear) X(ClearColor) X(CompileShader) X(CreateProgram) X(CreateShader) X(CullFace) X(          \
                DeleteBuffers) X(DeleteFramebuffers) X(DeleteProgram) X(DeleteRenderbuffers) X(DeleteShader) \
                X(DeleteTextures) X(DeleteVertexArrays) X(DepthFunc) X(DepthMask) X(Disable) X(DrawArrays)   \
                    X(DrawElements) X(DrawElementsInstanced) X(Enable) X(EnableVertexAttribArray) X(Finish)  \
                        X(FramebufferRenderbuffer) X(FramebufferTexture2D) X(FrontFace) X(GenBuffers)        \
                            X(GenFramebuffers) X(GenRenderbuffers) X(GenTextures) X(GenVertexArrays)         \
                                X(GetError) X(GetIntegerv) X(GetProgramInfoLog) X(GetProgramiv)              \
                                    X(GetShaderInfoLog) X(GetShaderiv) X(GetString) X(GetUniformLocation)    \
                                        X(LinkProgram) X(PixelStorei) X(PolygonOffset) X(ReadPixels)         \
                                            X(RenderbufferStorage) X(Scissor) X(ShaderSource) X(TexImage2D)  \
                                                X(TexParameteri) X(TexSubImage2D) X(Uniform1f) X(Uniform1i)  \
                                                    X(Uniform2f) X(Uniform3fv) X(Uniform4fv)                 \
                                                        X(UniformMatrix4fv) X(UseProgram) X(VertexAttrib4f)  \
                                                            X(VertexAttribDivisor) X(VertexAttribPointer)    \
                                                                X(Viewport) X(DisableVertexAttribArray)      \
                                                                    X(RenderbufferStorageMultisample)        \
                                                                        X(DrawBuffers) X(ReadBuffer)         \
                                                                            X(GenerateMipmap) X(BlendFunc)   \
                                                                                X(DrawArraysInstanced) \
    X(GenQueries) X(DeleteQueries) X(BeginQuery) X(EndQuery) X(GetQueryObjectuiv) X(Uniform2i) X(DetachShader)

namespace backend {

struct GlApi {
#define VELMORA_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    VELMORA_GL_FUNCTIONS(VELMORA_GL_MEMBER)
#undef VELMORA_GL_MEMBER

    // Only where the context has it (GLES, or desktop GL with ES2 compatibility): null otherwise.
    decltype(&::glReleaseShaderCompiler) ReleaseShaderCompiler = nullptr;

    // Needs a current context. On failure names the first missing function.
    bool load(std::string& missing);
};

} // namespace backend
