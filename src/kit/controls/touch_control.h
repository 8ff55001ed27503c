#pragma once
// Base of the on-screen controls (stick, wheel, buttons): a named screen element that
// registers with kit::TouchControls when created, so game code can ask for it by name.
#include <string>

#include "engine/ui/ui_pointer_target.h"

namespace engine {
class Engine;
}

namespace kit {

class TouchControl : public engine::UiPointerTarget {
  public:
    // The name game code asks for; the object's name when left empty.
    std::string controlName;

    const std::string& name() const;
    // Registers with the engine's TouchControls; create() does it at once so that a control
    // built hidden can be shown by name. Otherwise it happens when the control wakes.
    void registerWith(engine::Engine& engine);
    void awake() override;

    // Called once per frame by TouchControls, on unscaled time (controls work while frozen).
    virtual void step(float dtS) { (void)dtS; }

  protected:
    // Reference pixels (1920×1080 canvas) from a window-pixel position.
    static glm::vec2 toReference(glm::vec2 px);
    // Centre of this element in window pixels.
    glm::vec2 centrePx() const;

  private:
    bool m_registered = false;
};

} // namespace kit
