#pragma once
// The least a frame can cost on this GL at a given size, whatever the scene: frames of the
// renderer's shape (its targets, its number of full-screen passes, the copy to the window)
// with shaders that do next to nothing. What a real frame costs above these is the scene's
// own work; what these cost is the driver's, out of the renderer's hands (benchmarks).
#include <memory>

#include <glm/glm.hpp>

#include "backend/gl_api.h"
#include "backend/gl_program.h"
#include "backend/sdl_platform.h"

namespace backend {

class GlFrameFloor {
  public:
    enum Shape {
        ClearPresent,  // clear the window, swap
        OnePass,       // + one full-screen pass of a constant colour
        TwoPasses,     // + a second one, blended over the first
        FourPasses,    // four such passes straight into the window
        HighLevelShape // as the highest level draws on software GL: scene and sky into a texture
                       // with depth, its copy into the window by one texel read a pixel, a blended
                       // overlay on top
    };
    static constexpr int kShapes = 5;
    static const char* name(Shape shape);

    // Needs the platform's current GL context; null when GL or the targets are unusable.
    static std::unique_ptr<GlFrameFloor> create(SdlPlatform& platform, glm::ivec2 sizePx);
    ~GlFrameFloor();
    GlFrameFloor(const GlFrameFloor&) = delete;
    GlFrameFloor& operator=(const GlFrameFloor&) = delete;

    // Draws and presents one frame of that shape and waits for GL; its wall time in ms.
    double frame(Shape shape);

  private:
    explicit GlFrameFloor(SdlPlatform& platform) : m_platform(platform) {}
    void fullScreen(float depth, glm::vec4 colour);

    SdlPlatform& m_platform;
    GlApi m_gl;
    glm::ivec2 m_size{0};
    std::unique_ptr<GlProgram> m_flat, m_copy;
    GLuint m_vao = 0, m_fbo = 0, m_tex = 0, m_depth = 0;
};

} // namespace backend
