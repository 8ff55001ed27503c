#pragma once
// engine::Renderer on OpenGL 3.3 core / ES 3.0: the 3D pass (multisampled, or into a texture
// for an edge blend or a scale-up) and then the UI pass. With keepFrames the frame is finished
// offscreen and copied to the window, which is what lets saveScreenshot read it after it was
// presented; without, the last pass draws into the window itself.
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

// What a frame costs to draw, below the player's quality level: the level sets these, and the
// frame-time watch may lower them for a while (never the saved level itself).
struct FrameCost {
    float renderScale = 1.0f; // the 3D part is drawn at this share of the window's size
    bool antiAlias = true;    // multisampling, or on software GL an edge blend after the fact
    bool shadows = true;
    bool operator==(const FrameCost&) const = default;
};

struct RendererOptions {
    int msaaSamples = 4; // 0 or 1: no multisampling
    ScenePassOptions scene;
    bool present = true; // false: draw offscreen only (benchmarks measure drawing, not the swap)
    // Each frame is finished offscreen and copied to the window, so readLastFrame and
    // saveScreenshot can read it afterwards. Without, the last pass draws into the window
    // itself: one full-screen copy less per frame, and no frame to read back.
    bool keepFrames = true;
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
    bool uploadMesh(const engine::MeshRegistry& meshes, engine::MeshId id) override {
        return m_scene->upload(meshes, id);
    }
    bool uploadTexture(const engine::TextureRegistry& textures, const std::string& name) override {
        return m_ui && m_ui->upload(textures, name);
    }

    // The game's image-quality levels: 3 and up anti-aliasing and shadows ("high"), 2 shadows,
    // 1 neither, 0 neither and the 3D part at a lower resolution. Cheap to call every frame;
    // only a change does any work.
    void applyQualityLevel(int level);
    static FrameCost costOfLevel(int level);
    // Draws the next frames at this cost instead (adaptive quality); the level still applies
    // from its next change.
    void setFrameCost(const FrameCost& cost);
    const FrameCost& frameCost() const { return m_cost; }
    int msaaSamples() const { return m_options.msaaSamples; }
    bool shadowsEnabled() const { return m_scene->shadowsEnabled(); }
    std::size_t meshesHeld() const { return m_scene->meshesHeld(); }
    const GlScenePass::KeptShadowCounts& keptShadowCounts() const { return m_scene->keptShadowCounts(); }
    // Mesa's llvmpipe and the like: multisampling there shades every sample, so anti-aliasing
    // is an edge blend after the fact instead.
    bool softwareGl() const { return m_softwareGl; }

    // Pixels of the last frame, row 0 at the top; empty before the first frame and when
    // frames are not kept.
    RgbaImage readLastFrame() const;
    bool keepsFrames() const { return m_options.keepFrames || !m_options.present; }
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
    void edgeBlend();

    SdlPlatform& m_platform;
    RendererOptions m_options;
    GlApi m_gl;
    std::unique_ptr<FontAtlas> m_atlas;
    std::unique_ptr<GlScenePass> m_scene;
    std::unique_ptr<GlUiPass> m_ui;
    std::unique_ptr<GlPassTimer> m_timer;
    engine::RenderStats m_stats;

    glm::ivec2 m_targetSize{0};
    bool m_targetsReady = false;
    // The frame is finished here: an own frame buffer, or 0 (the window) when not kept.
    GLuint m_msaaFbo = 0, m_msaaColor = 0, m_msaaDepth = 0;
    GLuint m_frameFbo = 0, m_frameColor = 0, m_frameDepth = 0;
    // The 3D part drawn into a texture, then blended or scaled into the frame.
    GLuint m_sceneFbo = 0, m_sceneTex = 0, m_sceneDepth = 0;
    glm::ivec2 m_sceneSize{0};
    std::unique_ptr<GlProgram> m_edgeBlend;
    GLuint m_emptyVao = 0;
    FrameCost m_cost;
    bool m_postAa = false;
    bool m_softwareGl = false;
    bool m_hasFrame = false;
    bool m_reportedGlError = false;
    int m_qualityLevel = -1;
    int m_maxSamples = 0;
};

} // namespace backend
