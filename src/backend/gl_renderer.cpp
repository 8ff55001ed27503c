/*
 * Draws a frame in stages: the 3D scene goes into a target, is brought into the window-sized frame
 * by a resolve, an edge blend or a scaling blit if that target is a separate one, gets the UI on
 * top and is presented. setFrameCost() chooses the path and drops the targets when sample count,
 * edge blend or scale changes; render() has ensureTargets() rebuild them. Framebuffer ids double
 * as switches: 0 means a stage is not in use, and for m_frameFbo it means the window itself.
 */
#include "backend/gl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"

namespace backend {

namespace {

// A single triangle larger than the window, drawn without vertex buffers; over the visible part
// vUv runs from 0 to 1, which the fragment shader scales to scene texels.
constexpr const char* kCompositeVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The 3D part into the frame with an edge blend where the brightness jumps (a cheap stand-in
// for multisampling on software GL, which runs every line of a shader, taken branch or not:
// plain scaling is a blit instead).
constexpr const char* kCompositeFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform ivec2 uSceneSize;
out vec4 fragColor;
vec3 at(ivec2 p) { return texelFetch(uScene, clamp(p, ivec2(0), uSceneSize - 1), 0).rgb; }
void main() {
    // Whole texels, unfiltered: five plain reads are what software GL does fastest.
    ivec2 p = ivec2(vUv * vec2(uSceneSize));
    vec3 c = at(p), n = at(p + ivec2(0, 1)), s = at(p - ivec2(0, 1)), e = at(p + ivec2(1, 0)), w = at(p - ivec2(1, 0));
    const vec3 k = vec3(0.299, 0.587, 0.114);
    float lc = dot(c, k), ln = dot(n, k), ls = dot(s, k), le = dot(e, k), lw = dot(w, k);
    float lo = min(lc, min(min(ln, ls), min(le, lw))), hi = max(lc, max(max(ln, ls), max(le, lw)));
    // Blend across the edge: with the pair of neighbours on either side of it. Software GL
    // runs every line whatever a branch decides, so flat areas just get an amount of 0.
    bool horizontalEdge = abs(ln + ls - 2.0 * lc) >= abs(le + lw - 2.0 * lc);
    vec3 across = horizontalEdge ? (n + s) * 0.5 : (e + w) * 0.5;
    float amount = hi - lo < max(0.04, hi * 0.12) ? 0.0 : clamp((hi - lo) * 1.5, 0.0, 0.5);
    fragColor = vec4(mix(c, across, amount), 1.0);
}
)";

// Matches part of the GL_RENDERER string, as the full text may carry more than the bare name. A
// null string counts as hardware. setFrameCost() uses the answer to choose the edge blend over
// multisampling.
bool isSoftwareGl(const char* device) {
    const std::string d = device ? device : "";
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (d.find(name) != std::string::npos) return true;
    return false;
}

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(SdlPlatform& platform, const RendererOptions& options) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(platform));
    r->m_options = options;
    std::string missing;
    if (!r->m_gl.load(missing)) {
        engine::Log::error("OpenGL function " + missing + " not available: no renderer");
        return nullptr;
    }
    const char* version = reinterpret_cast<const char*>(r->m_gl.GetString(GL_VERSION));
    const char* device = reinterpret_cast<const char*>(r->m_gl.GetString(GL_RENDERER));
    engine::Log::info(std::string("OpenGL ") + (version ? version : "?") + " on " + (device ? device : "?"));
    r->m_softwareGl = isSoftwareGl(device);
    GLint maxSamples = 0;
    r->m_gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    r->m_maxSamples = static_cast<int>(maxSamples);
    // A request above the driver's limit is lowered, since allocating storage with more samples
    // would fail: 8 asked with a limit of 4 gives 4.
    r->m_options.msaaSamples = std::min(r->m_options.msaaSamples, r->m_maxSamples);
    r->m_atlas = FontAtlas::create(); // logs its own error; the game still runs without text
    r->m_scene = GlScenePass::create(r->m_gl, platform.isGles(), r->m_options.scene);
    // The UI pass is given a raw pointer to the atlas, so the atlas is made first; the pointer is
    // null when no font could be opened.
    r->m_ui = GlUiPass::create(r->m_gl, platform.isGles(), r->m_atlas.get());
    if (!r->m_scene || !r->m_ui) {
        engine::Log::error("Renderer shaders failed to build: no renderer");
        return nullptr;
    }
    r->m_edgeBlend = GlProgram::build(r->m_gl, platform.isGles(), "edge blend", kCompositeVs, kCompositeFs);
    if (!r->m_edgeBlend) {
        engine::Log::error("Renderer shaders failed to build: no renderer");
        return nullptr;
    }
    // Every program is built: the compiler's own tables (Mesa's built-in functions, some
    // 6 MB) can go. A later build would bring them back.
    if (r->m_gl.ReleaseShaderCompiler) r->m_gl.ReleaseShaderCompiler();
    // A core profile draws nothing without a bound vertex array, even if the shader reads no
    // attributes; edgeBlend() binds this empty one.
    r->m_gl.GenVertexArrays(1, &r->m_emptyVao);
    r->m_cost.antiAlias = r->m_options.msaaSamples > 1;
    r->m_cost.shadows = r->m_options.scene.shadows;
        if (options.timePasses) r->m_timer = std::make_unique<GlPassTimer>(r->m_gl, !platform.isGles());
    return r;
}

GlRenderer::~GlRenderer() {
    // Passes delete their GL objects while the context is still current.
    m_ui.reset();
    m_scene.reset();
    m_edgeBlend.reset();
    if (m_emptyVao) m_gl.DeleteVertexArrays(1, &m_emptyVao);
    releaseTargets();
}

// Each level adds to the one below: 0 or less draws at 0.7 of the size with neither shadows nor
// anti-aliasing, 1 draws at full size, 2 adds shadows, and 3 or more adds anti-aliasing.
FrameCost GlRenderer::costOfLevel(int level) {
    FrameCost c;
    c.antiAlias = level >= 3;
    c.shadows = level >= 2;
    c.renderScale = level <= 0 ? 0.7f : 1.0f;
    return c;
}

// Setting the level already in force returns at once, so the targets are left alone.
void GlRenderer::applyQualityLevel(int level) {
    if (level == m_qualityLevel) return;
    m_qualityLevel = level;
    setFrameCost(costOfLevel(level));
}

// Turns the wanted cost into a path. Anti-aliasing at scale 1.0 on hardware GL gives 4 samples, or
// the driver's limit if lower, and no edge blend. At scale 0.7, or on software GL, it gives 0
// samples and the edge blend instead.
void GlRenderer::setFrameCost(const FrameCost& cost) {
    FrameCost c = cost;
    c.renderScale = std::clamp(c.renderScale, 0.25f, 1.0f);
    // Multisampling shades every sample on software GL, and resolves only at full size.
    const bool msaa = c.antiAlias && !m_softwareGl && c.renderScale >= 1.0f;
    const int samples = std::min(msaa ? 4 : 0, m_maxSamples);
    const bool postAa = c.antiAlias && !msaa;
    // Compares with the old m_cost.renderScale, so m_cost may only be overwritten afterwards.
    // Shadows are left out because the targets made here do not depend on them.
    if (samples != m_options.msaaSamples || postAa != m_postAa || c.renderScale != m_cost.renderScale) {
        m_options.msaaSamples = samples;
        m_postAa = postAa;
        releaseTargets(); // rebuilt at the next frame
    }
    m_cost = c;
    m_scene->setShadowsEnabled(c.shadows);
    m_scene->setEdgeBlendAfter(postAa);
}

glm::ivec2 GlRenderer::drawableSize() const {
    return m_platform.drawableSize();
}

// Deletes what exists and zeroes the ids, so a second call does nothing and render() no longer
// takes a stage to be in use. m_hasFrame goes too, because the kept picture is lost with its
// buffer.
void GlRenderer::releaseTargets() {
    const GLuint fbos[] = {m_msaaFbo, m_frameFbo, m_sceneFbo};
    const GLuint rbos[] = {m_msaaColor, m_msaaDepth, m_frameColor, m_frameDepth, m_sceneDepth};
    for (GLuint f : fbos)
        if (f) m_gl.DeleteFramebuffers(1, &f);
    for (GLuint b : rbos)
        if (b) m_gl.DeleteRenderbuffers(1, &b);
    if (m_sceneTex) m_gl.DeleteTextures(1, &m_sceneTex);
    m_msaaFbo = m_msaaColor = m_msaaDepth = m_frameFbo = m_frameColor = m_frameDepth = 0;
    m_sceneFbo = m_sceneTex = m_sceneDepth = 0;
    m_targetSize = m_sceneSize = {0, 0};
    m_targetsReady = false;
    m_hasFrame = false;
}

// Makes the targets that the current settings call for, and returns at once while the size is
// unchanged and they are ready. On failure all of them are released, so the next frame tries
// again.
bool GlRenderer::ensureTargets(glm::ivec2 size) {
    if (size == m_targetSize && m_targetsReady) return true;
    releaseTargets();
    // Both 0 and 1 mean no multisampling.
    const int samples = m_options.msaaSamples > 1 ? m_options.msaaSamples : 0;
    auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int s, bool withDepth) {
        m_gl.GenFramebuffers(1, &fbo);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        m_gl.GenRenderbuffers(1, &color);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, color);
        // With s at 0 this is ordinary single-sample storage, so the same lambda serves the frame
        // and the multisampled target.
        m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, size.x, size.y);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            m_gl.GenRenderbuffers(1, &depth);
            m_gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
            m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, size.x, size.y);
            m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        return m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    // A multisampled scene keeps the window size because its resolve cannot scale. Otherwise
    // 1280x720 at 0.7 becomes 896x504, and a tiny window still gets at least one pixel each way.
    const glm::ivec2 sceneSize = samples > 0 ? size
                                              : glm::max(glm::ivec2(glm::round(glm::vec2(size) * m_cost.renderScale)),
                                                         glm::ivec2(1));
    // The scene needs a target of its own when the edge blend has to read it or its size differs
    // from the window's. If it has none and is not multisampled, it is drawn into the frame, and
    // only then does the frame need a depth buffer.
    const bool ownScene = samples == 0 && (m_postAa || sceneSize != size);
    // The window has a depth buffer of its own, so the scene can be drawn straight into it.
    bool ok = !keepsFrames() || makeTarget(m_frameFbo, m_frameColor, m_frameDepth, 0, samples == 0 && !ownScene);
    if (ok && samples > 0) ok = makeTarget(m_msaaFbo, m_msaaColor, m_msaaDepth, samples, true);
    if (ok && ownScene) {
        m_gl.GenFramebuffers(1, &m_sceneFbo);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_sceneFbo);
        m_gl.GenTextures(1, &m_sceneTex);
        m_gl.BindTexture(GL_TEXTURE_2D, m_sceneTex);
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneSize.x, sceneSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_sceneTex, 0);
        m_gl.GenRenderbuffers(1, &m_sceneDepth);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_sceneDepth);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneSize.x, sceneSize.y);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_sceneDepth);
        ok = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!ok) {
        engine::Log::error("Frame buffer of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                           " incomplete: nothing drawn");
        releaseTargets();
        return false;
    }
    m_targetSize = size;
    m_sceneSize = ownScene ? sceneSize : size;
    m_targetsReady = true;
    return true;
}

// Draws the scene texture into the frame, softening pixels whose brightness differs from a
// neighbour's. With a highest value of 0.8 the threshold is 0.096: a spread of 0.05 leaves the
// pixel as it is, 0.2 mixes in 0.3 of the neighbours' average, and from about 0.33 on the share
// stays at 0.5.
void GlRenderer::edgeBlend() {
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameFbo);
    m_gl.Viewport(0, 0, m_targetSize.x, m_targetSize.y);
    m_gl.Disable(GL_DEPTH_TEST);
    m_gl.Disable(GL_BLEND);
    m_gl.Disable(GL_CULL_FACE);
    m_gl.DepthMask(GL_FALSE);
    m_gl.UseProgram(m_edgeBlend->id());
    m_gl.Uniform1i(m_edgeBlend->uniform("uScene"), 0);
    // The scene's size, not the window's, since the shader looks up source texels: with 896 texels
    // across a 1280 pixel window, pixel 640 reads texel 448.
    m_gl.Uniform2i(m_edgeBlend->uniform("uSceneSize"), m_sceneSize.x, m_sceneSize.y);
    m_gl.ActiveTexture(GL_TEXTURE0);
    m_gl.BindTexture(GL_TEXTURE_2D, m_sceneTex);
    m_gl.BindVertexArray(m_emptyVao);
    m_gl.DrawArrays(GL_TRIANGLES, 0, 3);
    m_gl.BindVertexArray(0);
    m_gl.DepthMask(GL_TRUE);
}

void GlRenderer::render(const engine::RenderFrame& frame, const engine::UiDrawList& ui,
                        const engine::MeshRegistry& meshes, const engine::TextureRegistry& textures) {
    // Reset before the early return, so a skipped frame does not show the previous frame's
    // numbers.
    m_stats = {};
    const glm::ivec2 size = drawableSize();
    if (size.x <= 0 || size.y <= 0 || !ensureTargets(size)) return; // minimised
    GlPassTimer* timer = m_timer.get();
    if (timer) timer->beginFrame();
    // The multisampled and the separate scene target never exist together, as ensureTargets()
    // makes the latter only with 0 samples. With neither, the scene goes into the frame buffer, or
    // into the window if that id is 0.
    const GLuint target = m_msaaFbo ? m_msaaFbo : m_sceneFbo ? m_sceneFbo : m_frameFbo;
    const glm::ivec2 sceneSize = m_sceneFbo ? m_sceneSize : size;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, target);
    m_gl.Viewport(0, 0, sceneSize.x, sceneSize.y);
    // The depth clear below has no effect while the mask is off, so it is set here whatever the
    // last drawing left behind.
    m_gl.DepthMask(GL_TRUE);
    m_gl.Enable(GL_DEPTH_TEST);
    m_gl.DepthFunc(GL_LESS);
    // Without a camera (splash, loading) the UI draws over a plain dark backdrop; with one, the
    // sky below the horizon is the ground colour the scene pass's dome leaves to the clear.
    const glm::vec3 backdrop = frame.hasCamera ? frame.sky.ground : glm::vec3(0.07f, 0.09f, 0.14f);
    m_gl.ClearColor(backdrop.r, backdrop.g, backdrop.b, 1.0f);
    m_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera no scene pass runs to mark its parts, so the clear is charged to Prepare;
    // otherwise its time would slip into the next mark.
    if (frame.hasCamera) m_scene->draw(frame, meshes, sceneSize, target, m_stats, timer);
    else if (timer) timer->mark(GlPassTimer::Prepare);

    // The 3D part into the frame at window size; the UI then goes on top, sharp and unsampled.
    if (m_msaaFbo) {
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFbo);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frameFbo);
        // Resolving samples requires source and destination rectangles of the same size.
        m_gl.BlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (timer) timer->mark(GlPassTimer::Resolve);
    } else if (m_sceneFbo && m_postAa) {
        edgeBlend();
        if (timer) timer->mark(GlPassTimer::Resolve);
    } else if (m_sceneFbo) {
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_sceneFbo);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frameFbo);
        // Linear filtering smooths the enlargement, say from 896x504 to 1280x720. It is allowed
        // for colour only; a blit that included depth would have to use GL_NEAREST.
        m_gl.BlitFramebuffer(0, 0, m_sceneSize.x, m_sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                             GL_LINEAR);
        if (timer) timer->mark(GlPassTimer::Resolve);
    }
    // The blits leave different read and draw framebuffers bound, and the scene may have used a
    // smaller viewport, so both are set again before the UI.
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameFbo);
    m_gl.Viewport(0, 0, size.x, size.y);
    m_ui->draw(ui, textures, size, m_stats);
    if (timer) timer->mark(GlPassTimer::Ui);
    // Set whether or not the frame is presented, so readLastFrame() also works with present off.
    m_hasFrame = keepsFrames();
    if (m_options.present) {
        // With an id of 0 the picture was drawn into the window already, and only the swap is
        // left.
        if (m_frameFbo) {
            m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frameFbo);
            m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            m_gl.BlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        m_platform.swapWindow();
        if (timer) timer->mark(GlPassTimer::Present);
    }
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const GLenum err = m_gl.GetError(); err != GL_NO_ERROR && !m_reportedGlError) {
        char buf[64];
        std::snprintf(buf, sizeof(buf), "OpenGL error 0x%04X while drawing a frame",
                      static_cast<unsigned>(err));
        engine::Log::error(buf);
        m_reportedGlError = true; // once: a broken driver would otherwise flood the log
    }
}

// Gives the kept frame as RGBA with the top row first, or an empty image when none is held.
// Dropping the targets clears m_hasFrame, so m_targetSize is the size of the frame being read.
RgbaImage GlRenderer::readLastFrame() const {
    RgbaImage img;
    if (!m_hasFrame) return img;
    img.width = m_targetSize.x;
    img.height = m_targetSize.y;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(img.width) * img.height * 4);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frameFbo);
    m_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // GLES reads only GL_RGBA reliably; GL's row 0 is the bottom one.
    m_gl.ReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    img.rgba.resize(rows.size());
    const std::size_t stride = static_cast<std::size_t>(img.width) * 4;
    // Turns the picture over: at a height of 720, output row 0 comes from GL row 719 and output
    // row 719 from GL row 0.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((img.height - 1 - y) * stride), stride,
                    img.rgba.begin() + static_cast<std::ptrdiff_t>(y * stride));
    for (std::size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255; // a screenshot is opaque
    return img;
}

bool GlRenderer::saveScreenshot(const std::string& path) {
    const RgbaImage img = readLastFrame();
    if (img.rgba.empty()) {
        engine::Log::error(std::string("Screenshot not written (") +
                           (keepsFrames() ? "nothing rendered yet" : "frames go straight to the window") +
                           "): " + path);
        return false;
    }
    // A bare file name has no parent, so no folder is made. The error code keeps
    // create_directories from throwing on a file system error; the result returned is that of the
    // write.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return PngIo::write(path, img);
}

} // namespace backend
