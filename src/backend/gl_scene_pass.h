#pragma once
// The 3D part of a frame: sky gradient, an optional sun shadow map, and forward-lit meshes
// (lambert sun + hemisphere ambient + fog toward the far plane). Items sharing mesh and
// material are drawn as one instanced call; meshes are uploaded as they are registered
// (upload), or else the first time they are seen.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "backend/gl_api.h"
#include "backend/gl_pass_timer.h"
#include "backend/gl_program.h"
#include "engine/render/renderer.h"

namespace backend {

struct ScenePassOptions {
    bool shadows = true;
    int shadowMapSizePx = 1024;
    // Shadows cover roughly this far in front of the camera: far enough not to see them end
    // while driving, near enough for a texel (about 6 cm) to keep a leg's shadow.
    float shadowDistanceM = 50.0f;
    // Detailed meshes far away drawn from coarser copies (whose cells span a pixel or so there).
    bool farCopies = true;
};

class GlScenePass {
  public:
    static std::unique_ptr<GlScenePass> create(const GlApi& gl, bool gles, const ScenePassOptions& options);
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    void setShadowsEnabled(bool enabled) { m_options.shadows = enabled; }
    // An edge blend follows the scene: shadows may take one lookup a pixel, dithered, which
    // the blend smooths into the edge two lookups give.
    void setEdgeBlendAfter(bool blended) { m_edgeBlendAfter = blended; }
    bool shadowsEnabled() const { return m_options.shadows; }

    // Draws into targetFbo (already cleared, viewport sizePx); adds to stats. timer, when
    // given, gets a mark after each part.
    void draw(const engine::RenderFrame& frame, const engine::MeshRegistry& meshes, glm::ivec2 sizePx,
              GLuint targetFbo, engine::RenderStats& stats, GlPassTimer* timer = nullptr);

    // Uploads the mesh before a frame needs it; true when the pass holds what it draws of it
    // from now on, so the registry's vertices are no longer needed.
    bool upload(const engine::MeshRegistry& meshes, engine::MeshId id);
    // Meshes with GPU buffers (or remembered as undrawable) now.
    std::size_t meshesHeld() const { return m_meshes.size(); }

    // Coarser copies of a detailed mesh (or of each cell of a big one) for drawing it far away.
    static constexpr int kFarLevels = 5;

    // How often the kept shadow of the still casters was drawn whole, how often it slid on with
    // the camera, drawing only the strips it newly covered, and how often it was touched up.
    struct KeptShadowCounts {
        int whole = 0, slid = 0;
        int touchedUp = 0; // a few still casters changed: redrawn only where they were and are
    };
    const KeptShadowCounts& keptShadowCounts() const { return m_keptCounts; }

  private:
    struct IndexRange {
        GLsizei first = 0, count = 0;
    };
    // far[k]: the triangles at the k-th coarser level (the copy before it, or the full
    // triangles, when clustering saved too little there).
    using FarRanges = std::array<IndexRange, kFarLevels>;
    // A run of a mesh's triangles with bounds of its own: big meshes (a whole site merged
    // into one) are split into ground cells, so culling skips the parts out of view.
    struct Chunk {
        GLsizei firstIndex = 0, indexCount = 0;
        FarRanges far{};
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_INT; // GL_UNSIGNED_SHORT when the mesh has at most 65536 vertices
        std::size_t indexBytes = sizeof(std::uint32_t);
        FarRanges far{};           // of the whole mesh, when it has no chunks
        std::vector<Chunk> chunks; // empty: the mesh is culled and drawn whole
        // A coarser copy of a detailed small mesh for the shadow map (same vertices).
        GLsizei shadowFirstIndex = 0, shadowIndexCount = 0;
        // Which registry entry this was built from: a registry rebuilt in the same place
        // (a new engine in the same process) must not reuse another mesh's buffers.
        const engine::MeshData* source = nullptr;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    // Triangles drawn by one call: a whole mesh, a run of its cells or its shadow copy.
    struct MeshPart {
        const GpuMesh* mesh = nullptr;
        GLsizei firstIndex = 0, indexCount = 0;
        auto operator<=>(const MeshPart&) const = default;
    };
    struct Batch {
        MeshPart part;
        engine::Material material;
        std::size_t firstInstance = 0;
        std::size_t count = 0;
        float nearM = 0.0f; // the camera's distance to the nearest instance's centre
    };

    explicit GlScenePass(const GlApi& gl) : m_gl(gl) {}
    const GpuMesh* mesh(engine::MeshId id, const engine::MeshRegistry& meshes);
    // The index buffer's content for data: its triangles, reordered by cell when the mesh is
    // split, then any shadow copy; sets g's chunks, counts and shadow range.
    static std::vector<std::uint32_t> indexBuffer(const engine::MeshData& data, GpuMesh& g);
    // Appends the far copies of g (or of each of its chunks) to out and sets their ranges.
    static void addFarCopies(const engine::MeshData& data, GpuMesh& g, std::vector<std::uint32_t>& out);
    // lightViewProj null: no shadow casters this frame. heightPx: of the target, for how
    // much detail a far mesh needs.
    void buildBatches(const engine::RenderFrame& frame, const engine::MeshRegistry& meshes,
                      const glm::mat4* lightViewProj, const glm::mat4* stillViewProj, int heightPx);
    void bindInstances(std::size_t firstInstance);
    void drawBatch(const Batch& b);
    bool ensureShadowMap();
    // A depth texture of the shadow map's size with a framebuffer drawing into it.
    bool makeDepthTarget(GLuint& fbo, GLuint& tex, int size);
    struct ShadowScale {
        float radiusM = 0.0f;     // half the side the map covers
        float backM = 0.0f;       // from the light's eye to the covered centre
        float texelM = 0.0f;      // one texel on the ground
        float depthRangeM = 1.0f; // what the map's depth 0..1 spans
    };
    ShadowScale shadowScale(const engine::RenderFrame& frame) const;
    // Sets the shadow map's and the kept still map's light matrices (and moves the kept map's
    // anchor when the shadow map would leave it).
    void placeShadowBoxes(const engine::RenderFrame& frame);
    void drawShadows(const glm::mat4& lightViewProj, engine::RenderStats& stats);
    void drawCasters(const std::vector<Batch>& batches, engine::RenderStats& stats);
    // Returns the draw calls it took.
    int drawSky(const engine::RenderFrame& frame);
    void buildSkyDome();
    void releaseMeshes();
    // Forgets every mesh when ids come from another registry (they are unique only within one).
    void useRegistry(const engine::MeshRegistry& meshes);
    // Frees the buffers of meshes the registry no longer holds.
    void dropReleasedMeshes(const engine::MeshRegistry& meshes);

    const GlApi& m_gl;
    ScenePassOptions m_options;
    std::unique_ptr<GlProgram> m_lit, m_litShadowed, m_litDithered, m_depth, m_sky, m_sun;
    bool m_edgeBlendAfter = false;
    GLuint m_skyVao = 0, m_skyVbo = 0, m_skyEbo = 0;
    GLsizei m_skyIndexCount = 0;
    GLuint m_emptyVao = 0;
    GLuint m_instanceVbo = 0;
    std::size_t m_instanceCapacity = 0;
    GLuint m_shadowFbo = 0, m_shadowTex = 0;
    bool m_shadowsBroken = false;
    // The shadow of the still casters alone, kept while they and the light stay put: each frame
    // it is copied into the shadow map and only the moving casters are drawn. It wraps round:
    // world texel p of the light's grid lives at texel (p - origin) mod its size, so as the
    // camera goes on its window slides by whole texels and only the strips it newly covers
    // are drawn; all of it only when the depths change (the light turns, or the camera goes
    // far toward or away from the sun).
    GLuint m_stillFbo = 0, m_stillTex = 0;
    bool m_stillBroken = false;
    // Where the light's boxes look from, along the light: the kept map's depths hold while it stays.
    struct DepthAnchor {
        bool set = false;
        glm::vec3 toLight{0.0f};
        float reach = 0.0f;
        float along = 0.0f; // the covered centre's distance toward the sun when it was set
        bool operator==(const DepthAnchor&) const = default;
    };
    struct KeptMap {
        bool valid = false;
        DepthAnchor anchor;        // the depths it was drawn with
        glm::ivec2 lo{0};          // its window's corner, in world texels
        glm::ivec2 origin{0};      // the world texel at its texel (0, 0)
        std::uint64_t key = 0;     // the still casters in its window when it was last drawn
    };
    // A rectangle of the kept map to draw this frame (x, y, width, height in its texels), the
    // world texel its texel (0, 0) stands for there, the matrix that culls to the rectangle, and
    // its casters.
    struct KeptPatch {
        glm::ivec4 rect{0};
        glm::ivec2 base{0};
        glm::mat4 cullViewProj{1.0f};
        std::vector<Batch> batches;
    };
    // The world texels [first, first + size) in the kept map's wrapped texels: the patches to draw.
    void addKeptPatches(glm::ivec2 first, glm::ivec2 size);
    // Clears a rectangle of the kept map and draws the casters into it.
    void drawKept(glm::ivec4 rect, glm::ivec2 base, const std::vector<Batch>& batches,
                  engine::RenderStats& stats);
    DepthAnchor m_anchor;
    KeptMap m_kept;
    KeptShadowCounts m_keptCounts;
    glm::mat4 m_lightViewProj{1.0f};
    glm::ivec2 m_mapLo{0};          // the shadow map's corner, in world texels
    // The kept window this frame needs, and its light matrix (culling, and drawing it whole).
    glm::ivec2 m_keptLo{0};
    glm::mat4 m_stillViewProj{1.0f};
    // The window slid from the kept map's (same depths, not a whole size away): these patches
    // redraw what it newly covers, if nothing still in the old window changed.
    bool m_keptSlid = false;
    glm::mat4 m_oldStillViewProj{1.0f};
    std::vector<KeptPatch> m_keptPatches;
    std::uint64_t m_stillWanted = 0;    // the still casters in this frame's window
    std::uint64_t m_stillWasWanted = 0; // ... in the kept map's window, when it slid
    // A still caster in a window: what it is and where (its part and place, hashed), and its bounds.
    struct KeptCaster {
        std::uint64_t key = 0;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    // By key: those in the kept map as it was last drawn, and those in this frame's window.
    std::vector<KeptCaster> m_keptCasters, m_wantedCasters;
    // Only a few still casters changed in the same window: m_keptPatches redraw where their
    // shadows were and are.
    bool m_keptTouched = false;
    // Patches for where the casters that differ between the two lists throw their shadows;
    // false when that is too much (drawing it whole is then as cheap).
    bool touchUpPatches();
    float m_texelM = 0.0f; // one shadow texel, in metres

    std::uint64_t m_registry = 0; // the registry's identity: ids are only unique within one
    std::unordered_map<engine::MeshId, GpuMesh> m_meshes;
    std::uint64_t m_seenReleases = 0; // the registry's release count the buffers match
    std::vector<glm::mat4> m_instances;
    std::vector<Batch> m_batches;
    std::vector<Batch> m_shadowBatches, m_stillShadowBatches;
    int m_visibleItems = 0;
};

} // namespace backend
