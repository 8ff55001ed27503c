#pragma once
// The engine talks to a renderer through this interface; the backend implements it
// with OpenGL, tests use NullRenderer (or none at all).
#include <glm/glm.hpp>
#include <string>

#include "engine/render/mesh_data.h"
#include "engine/render/render_frame.h"
#include "engine/render/texture_data.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int items = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual glm::ivec2 drawableSize() const = 0;
    // Draws the 3D frame, then the UI on top, then presents.
    virtual void render(const RenderFrame& frame, const UiDrawList& ui, const MeshRegistry& meshes,
                        const TextureRegistry& textures) = 0;
    // PNG of the last rendered frame; false (and a logged error) when it fails.
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual RenderStats lastStats() const = 0;
    // Takes the mesh now, ahead of the first frame that draws it; true when the renderer keeps
    // a copy of its own from here on (the registry may then let go of the vertices).
    virtual bool uploadMesh(const MeshRegistry& meshes, MeshId id) {
        (void)meshes;
        (void)id;
        return false;
    }
    // The same for a UI texture.
    virtual bool uploadTexture(const TextureRegistry& textures, const std::string& name) {
        (void)textures;
        (void)name;
        return false;
    }
};

} // namespace engine
