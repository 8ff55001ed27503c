#pragma once
// Taps what is on screen by the name of its object, as a finger would: down on the middle of
// the object's rectangle on one frame, up on the next. What lies on top of it gets the tap,
// exactly as it would a person's.
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class Input;
} // namespace engine

namespace Velmora::app {

class ScreenTaps {
  public:
    // Call once a frame after the platform's events, before anything is tapped.
    void step(engine::Input& input);
    // False when nothing of that name is shown (or a tap is still under way).
    bool tap(engine::Engine& engine, std::string_view objectName);
    bool shown(const engine::Engine& engine, std::string_view objectName) const;

  private:
    static constexpr int kFinger = 1; // touches count from 1; 0 is the mouse
    std::optional<glm::vec2> m_down;  // where the finger is, until it lifts
    bool m_liftedThisFrame = false;   // a new tap would swallow the lift's release
};

} // namespace Velmora::app
