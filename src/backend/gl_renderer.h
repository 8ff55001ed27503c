#pragma once
// engine::Renderer on OpenGL 3.3 core / ES 3.0: the 3D pass and the UI pass draw into an
// offscreen frame (multisampled when asked), which is then shown in the window. Keeping the
// frame offscreen is what lets saveScreenshot read the last frame after it was presented.
#include <memory>
#include <string>

#include "backend/font_atlas.h"
#include "backend/gl_api.h"
#include "backend/gl_pass_timer.h"
#include "backend/gl_scene_pass.h"
#include "backend/gl_ui_pass.h"
#include "backend/png_io.h"
#include "backend/sdl_platform.h"
#include "engine/render/renderer.h"

namespace backend {

struct RendererOptions {
    int msaaSamples = 4; // 0 or 1: no multisampling
    ScenePassOptions scene;
    bool present = true; // false: draw offscreen only (benchmarks measure drawing, not the swap)
    bool timePasses = false; // benchmarks: wait for GL after every pass and keep the times (slower)
};

class GlRenderer : public engine::Renderer {
  public:
    // Needs the platform's current GL context. Null (with a logged error) when GL is unusable.
    static std::unique_ptr<GlRenderer> create(SdlPlatform& platform, const RendererOptions& options = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    glm::ivec2 drawableSize() const override;
    void render(const engine::RenderFrame& frame, const engine::UiDrawList& ui,
                const engine::MeshRegistry& meshes, const engine::TextureRegistry& textures) override;
    bool saveScreenshot(const std::string& path) override;
    engine::RenderStats lastStats() const override { return m_stats; }

    // The game's image-quality levels: 3 and up multisampling and shadows ("high"), 2 shadows
    // only, lower neither. Cheap to call every frame; only a change does any work.
    void applyQualityLevel(int level);
    int msaaSamples() const { return m_options.msaaSamples; }
    bool shadowsEnabled() const { return m_scene->shadowsEnabled(); }

    // Pixels of the last frame, row 0 at the top; empty before the first frame.
    RgbaImage readLastFrame() const;
    // Waits for the GPU (benchmarks).
    void finish() const { m_gl.Finish(); }
    // With timePasses: the last frame's passes. Null otherwise.
    const GlPassTimer* passTimer() const { return m_timer.get(); }
    // Null when no font was found; text is then not drawn.
    FontAtlas* fontAtlas() const { return m_atlas.get(); }

  private:
    explicit GlRenderer(SdlPlatform& platform) : m_platform(platform) {}
    bool ensureTargets(glm::ivec2 sizePx);
    void releaseTargets();

    SdlPlatform& m_platform;
    RendererOptions m_options;
    GlApi m_gl;
    std::unique_ptr<FontAtlas> m_atlas;
    std::unique_ptr<GlScenePass> m_scene;
    std::unique_ptr<GlUiPass> m_ui;
    std::unique_ptr<GlPassTimer> m_timer;
    engine::RenderStats m_stats;

    glm::ivec2 m_targetSize{0};
    GLuint m_msaaFbo = 0, m_msaaColor = 0, m_msaaDepth = 0;
    GLuint m_frameFbo = 0, m_frameColor = 0, m_frameDepth = 0;
    bool m_hasFrame = false;
    bool m_reportedGlError = false;
    int m_qualityLevel = -1;
    int m_maxSamples = 0;
};

} // namespace backend
