#pragma once
// On-screen named button ("Fire1", "Fire3", "Jump", "Accel", "Brake"): held while any pointer
// that pressed it stays down. A tap that goes down and up within one frame still
// counts as pressed and released for that frame.
#include <glm/glm.hpp>
#include <vector>

#include "kit/controls/touch_control.h"

namespace engine {
class GameObject;
}

namespace kit {

class TouchButton : public TouchControl {
  public:
    TouchButton() : TouchControl(Kind::Button) {}
    static TouchButton& create(engine::GameObject& parent, const std::string& name, const std::string& label,
                               glm::vec2 anchor, glm::vec2 posRef, float diameter = 160.0f);

    bool isHeld() const { return !m_pointers.empty(); }
    bool wentDownThisFrame() const { return m_down; }
    // Called by TouchControls when the frame's edges have been read.
    void endFrame() { m_down = false; }

    void onPointerDown(const engine::Pointer& p) override;
    void onPointerUp(const engine::Pointer& p, bool inside) override;
    void onDisable() override { m_pointers.clear(); }

  private:
    std::vector<int> m_pointers;
    bool m_down = false;
};

} // namespace kit
