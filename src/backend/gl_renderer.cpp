#include "backend/gl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"

namespace backend {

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
    GLint maxSamples = 0;
    r->m_gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    r->m_maxSamples = static_cast<int>(maxSamples);
    r->m_options.msaaSamples = std::min(r->m_options.msaaSamples, r->m_maxSamples);
    r->m_atlas = FontAtlas::create(); // logs its own error; the game still runs without text
    r->m_scene = GlScenePass::create(r->m_gl, platform.isGles(), r->m_options.scene);
    r->m_ui = GlUiPass::create(r->m_gl, platform.isGles(), r->m_atlas.get());
    if (!r->m_scene || !r->m_ui) {
        engine::Log::error("Renderer shaders failed to build: no renderer");
        return nullptr;
    }
    if (options.timePasses) r->m_timer = std::make_unique<GlPassTimer>(r->m_gl, !platform.isGles());
    return r;
}

GlRenderer::~GlRenderer() {
    // Passes delete their GL objects while the context is still current.
    m_ui.reset();
    m_scene.reset();
    releaseTargets();
}

void GlRenderer::applyQualityLevel(int level) {
    if (level == m_qualityLevel) return;
    m_qualityLevel = level;
    const int samples = std::min(level >= 3 ? 4 : 0, m_maxSamples);
    if (samples != m_options.msaaSamples) {
        m_options.msaaSamples = samples;
        releaseTargets(); // rebuilt at the next frame with the new sample count
    }
    m_scene->setShadowsEnabled(level >= 2);
}

glm::ivec2 GlRenderer::drawableSize() const {
    return m_platform.drawableSize();
}

void GlRenderer::releaseTargets() {
    const GLuint fbos[] = {m_msaaFbo, m_frameFbo};
    const GLuint rbos[] = {m_msaaColor, m_msaaDepth, m_frameColor, m_frameDepth};
    for (GLuint f : fbos)
        if (f) m_gl.DeleteFramebuffers(1, &f);
    for (GLuint b : rbos)
        if (b) m_gl.DeleteRenderbuffers(1, &b);
    m_msaaFbo = m_msaaColor = m_msaaDepth = m_frameFbo = m_frameColor = m_frameDepth = 0;
    m_targetSize = {0, 0};
    m_hasFrame = false;
}

bool GlRenderer::ensureTargets(glm::ivec2 size) {
    if (size == m_targetSize && m_frameFbo) return true;
    releaseTargets();
    const int samples = m_options.msaaSamples > 1 ? m_options.msaaSamples : 0;
    auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int s, bool withDepth) {
        m_gl.GenFramebuffers(1, &fbo);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        m_gl.GenRenderbuffers(1, &color);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, color);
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
    bool ok = makeTarget(m_frameFbo, m_frameColor, m_frameDepth, 0, samples == 0);
    if (ok && samples > 0) ok = makeTarget(m_msaaFbo, m_msaaColor, m_msaaDepth, samples, true);
    if (!ok) {
        engine::Log::error("Frame buffer of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                           " incomplete: nothing drawn");
        releaseTargets();
        return false;
    }
    m_targetSize = size;
    return true;
}

void GlRenderer::render(const engine::RenderFrame& frame, const engine::UiDrawList& ui,
                        const engine::MeshRegistry& meshes, const engine::TextureRegistry& textures) {
    m_stats = {};
    const glm::ivec2 size = drawableSize();
    if (size.x <= 0 || size.y <= 0 || !ensureTargets(size)) return; // minimised
    GlPassTimer* timer = m_timer.get();
    if (timer) timer->beginFrame();
    const GLuint target = m_msaaFbo ? m_msaaFbo : m_frameFbo;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, target);
    m_gl.Viewport(0, 0, size.x, size.y);
    m_gl.DepthMask(GL_TRUE);
    m_gl.Enable(GL_DEPTH_TEST);
    m_gl.DepthFunc(GL_LESS);
    // Without a camera (splash, loading) the UI draws over a plain dark backdrop.
    m_gl.ClearColor(0.07f, 0.09f, 0.14f, 1.0f);
    m_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.hasCamera) m_scene->draw(frame, meshes, size, target, m_stats, timer);
    else if (timer) timer->mark(GlPassTimer::Prepare);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, target);
    m_gl.Viewport(0, 0, size.x, size.y);
    m_ui->draw(ui, textures, size, m_stats);
    if (timer) timer->mark(GlPassTimer::Ui);

    if (m_msaaFbo) {
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFbo);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frameFbo);
        m_gl.BlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (timer) timer->mark(GlPassTimer::Resolve);
    }
    m_hasFrame = true;
    if (m_options.present) {
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frameFbo);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        m_gl.BlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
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
        engine::Log::error("Screenshot not written (nothing rendered yet): " + path);
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return PngIo::write(path, img);
}

} // namespace backend
