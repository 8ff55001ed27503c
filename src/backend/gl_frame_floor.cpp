#include "backend/gl_frame_floor.h"

#include <chrono>

#include "engine/core/log.h"

namespace backend {

namespace {

// One triangle covers the target with no vertex buffer: gl_VertexID 0, 1 and 2 give the clip
// corners (-1,-1), (3,-1) and (-1,3), and the parts outside the view are cut off.
constexpr const char* kTriangleVs = R"(
uniform float uDepth;
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, uDepth, 1.0);
}
)";

constexpr const char* kFlatFs = R"(
in vec2 vUv;
uniform vec4 uColour;
out vec4 fragColor;
void main() { fragColor = uColour; }
)";

// texelFetch reads the texel with the same coordinates as the pixel, so the copy fits only while
// texture and viewport are equally large; both take m_size.
constexpr const char* kCopyFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0); }
)";

} // namespace

const char* GlFrameFloor::name(Shape shape) {
    switch (shape) {
    case ClearPresent: return "clear + present";
    case OnePass: return "1 full-screen pass";
    case TwoPasses: return "2 full-screen passes";
    case FourPasses: return "4 full-screen passes";
    case HighLevelShape: return "highest level's shape";
    }
    return "?";
}

std::unique_ptr<GlFrameFloor> GlFrameFloor::create(SdlPlatform& platform, glm::ivec2 size) {
    // The ids start at 0 and the destructor skips those, so each early return below frees just
    // what was made so far.
    std::unique_ptr<GlFrameFloor> f(new GlFrameFloor(platform));
    f->m_size = size;
    std::string missing;
    if (!f->m_gl.load(missing)) {
        engine::Log::error("OpenGL function " + missing + " not available");
        return nullptr;
    }
    const bool gles = platform.isGles();
    f->m_flat = GlProgram::build(f->m_gl, gles, "floor flat", kTriangleVs, kFlatFs);
    f->m_copy = GlProgram::build(f->m_gl, gles, "floor copy", kTriangleVs, kCopyFs);
    if (!f->m_flat || !f->m_copy) return nullptr;
    GlApi& gl = f->m_gl;
    gl.GenVertexArrays(1, &f->m_vao);
    gl.GenFramebuffers(1, &f->m_fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, f->m_fbo);
    gl.GenTextures(1, &f->m_tex);
    gl.BindTexture(GL_TEXTURE_2D, f->m_tex);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps. With only level 0 filled, the texture would
    // count as incomplete and the copy could not read it.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f->m_tex, 0);
    gl.GenRenderbuffers(1, &f->m_depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, f->m_depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f->m_depth);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        engine::Log::error("Frame floor: the scene target is incomplete");
        return nullptr;
    }
    return f;
}

GlFrameFloor::~GlFrameFloor() {
    if (m_vao) m_gl.DeleteVertexArrays(1, &m_vao);
    if (m_fbo) m_gl.DeleteFramebuffers(1, &m_fbo);
    if (m_depth) m_gl.DeleteRenderbuffers(1, &m_depth);
    if (m_tex) m_gl.DeleteTextures(1, &m_tex);
    m_flat.reset();
    m_copy.reset();
}

// Uses whatever target, depth and blend state the caller has set. With the default depth range,
// depth 0.0 is stored as 0.5 and 0.99 as 0.995.
void GlFrameFloor::fullScreen(float depth, glm::vec4 colour) {
    m_gl.UseProgram(m_flat->id());
    m_gl.Uniform1f(m_flat->uniform("uDepth"), depth);
    m_gl.Uniform4fv(m_flat->uniform("uColour"), 1, &colour.x);
    m_gl.DrawArrays(GL_TRIANGLES, 0, 3);
}

double GlFrameFloor::frame(Shape shape) {
    const auto t0 = std::chrono::steady_clock::now();
    GlApi& gl = m_gl;
    gl.BindVertexArray(m_vao);
    gl.Viewport(0, 0, m_size.x, m_size.y);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    // A clear obeys the depth mask, so it must be on before either clear below.
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0.4f, 0.5f, 0.6f, 1.0f);
    const int passes = shape == OnePass ? 1 : shape == TwoPasses ? 2 : shape == FourPasses ? 4 : 0;
    if (shape == HighLevelShape) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        fullScreen(0.0f, {0.3f, 0.6f, 0.3f, 1.0f}); // the scene: every pixel shaded once
        // The scene left 0.5 in the depth buffer; the sky's 0.995 is not less, so GL_LESS rejects
        // every pixel of it.
        gl.DepthMask(GL_FALSE);
        fullScreen(0.99f, {0.5f, 0.7f, 0.9f, 1.0f}); // the sky behind it: depth-tested, shades nothing
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        // The window's depth is not cleared on this path, so the copy and the overlay must not be
        // tested against it.
        gl.Disable(GL_DEPTH_TEST);
        gl.UseProgram(m_copy->id());
        gl.Uniform1f(m_copy->uniform("uDepth"), 0.0f);
        gl.Uniform1i(m_copy->uniform("uScene"), 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, m_tex);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        fullScreen(0.0f, {0.1f, 0.1f, 0.2f, 0.5f}); // the overlay, as if it covered the whole window
    } else {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Disable(GL_DEPTH_TEST);
        for (int i = 0; i < passes; ++i) {
            // The first pass overwrites, whatever its alpha; blending then stays on, so FourPasses
            // is one plain pass and three blended ones.
            if (i == 1) {
                gl.Enable(GL_BLEND);
                gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            fullScreen(0.0f, {0.2f * static_cast<float>(i), 0.5f, 0.3f, 0.5f});
        }
    }
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.BindVertexArray(0);
    m_platform.swapWindow();
    // GL may still be drawing when the swap returns; waiting here charges that work to this frame,
    // not the next.
    gl.Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace backend
