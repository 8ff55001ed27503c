#pragma once
// The self-running demo of a run without a screen: once in the school it boards a parked
// car, drives off, brakes, gets out, and says what happens, so a headless run shows the
// game at work.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace Velmora::app {

class DemoDirector {
public:
    // Called after every frame.
    void step(engine::Engine& engine);
    bool finished() const { return m_stage == Stage::Done; }

private:
    enum class Stage { WaitForSchool, Board, Drive, Brake, GetOut, Done };
    Stage m_stage = Stage::WaitForSchool;
    int m_frames = 0;
    glm::vec3 m_startWS{0.0f};
};

} // namespace Velmora::app
