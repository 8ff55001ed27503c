#pragma once
// Draws the engine's UiDrawList over the 3D frame: flat and rounded rects, images from the
// TextureRegistry (uploaded on first use and again when their version changes), rich-text
// labels from the glyph atlas, and clip rects as scissor boxes. Quads are batched until the
// texture or the clip changes.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/font_atlas.h"
#include "backend/gl_api.h"
#include "backend/gl_program.h"
#include "backend/text_renderer.h"
#include "engine/render/renderer.h"

namespace backend {

class GlUiPass {
  public:
    // atlas may be null (no font installed): text is then skipped, everything else draws.
    static std::unique_ptr<GlUiPass> create(const GlApi& gl, bool gles, FontAtlas* atlas);
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    void draw(const engine::UiDrawList& ui, const engine::TextureRegistry& textures, glm::ivec2 viewportPx,
              engine::RenderStats& stats);

    // Ahead of the first frame that draws it; true when the texture now lives in GL.
    bool upload(const engine::TextureRegistry& textures, const std::string& name);

  private:
    struct Vertex {
        float pos[2];
        float uv[2];
        float color[4];
        float local[2]; // offset from the rect centre, unrotated (rounded corners)
        float halfSize[2];
        float radius;
        float mode; // 0 flat, 1 image, 2 glyph alpha
    };
    struct GpuTexture {
        GLuint id = 0;
        int version = -1;
        const void* source = nullptr; // registry entry uploaded (see GlScenePass::GpuMesh)
    };

    explicit GlUiPass(const GlApi& gl) : m_gl(gl) {}
    void quad(glm::vec2 minPx, glm::vec2 maxPx, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
              float radiusPx, float rotationDeg, float mode);
    void flush(engine::RenderStats& stats);
    void applyScissor(engine::RenderStats& stats);
    // Textures of another registry (a new engine in the same process) are let go.
    void useRegistry(const engine::TextureRegistry& textures);
    GLuint imageTexture(const std::string& name, const engine::TextureRegistry& textures);
    GLuint atlasPage(int page); // made (all zero) on first use
    void uploadNewGlyphs();
    void drawText(const engine::UiTextCmd& cmd, engine::RenderStats& stats);

    const GlApi& m_gl;
    std::unique_ptr<GlProgram> m_program;
    FontAtlas* m_atlas = nullptr;
    std::unique_ptr<TextRenderer> m_text;
    GLuint m_vao = 0, m_vbo = 0, m_white = 0;
    std::size_t m_vboCapacity = 0;
    std::vector<Vertex> m_vertices;
    GLuint m_boundTexture = 0;

    glm::vec2 m_scale{1.0f}; // UI pixels to viewport pixels
    glm::ivec2 m_viewport{0};
    std::vector<glm::vec4> m_clips; // minX, minY, maxX, maxY in UI pixels

    const engine::TextureRegistry* m_registry = nullptr;
    std::unordered_map<std::string, GpuTexture> m_textures;
    std::unordered_set<std::string> m_reportedMissing;
    std::vector<GLuint> m_pages; // atlas page textures, 0 until first used
};

} // namespace backend
