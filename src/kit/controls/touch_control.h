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
    // What the control is, so TouchControls sorts it without asking its type.
    enum class Kind { Button, Stick, Wheel };
    Kind kind() const { return m_kind; }

    // The name game code asks for; the object's name when none was set (taken at registration,
    // so renaming the object later does not move the control).
    const std::string& name() const;
    // A registered control moves to the new name in TouchControls' index.
    void setControlName(std::string name);
    // Registers with the engine's TouchControls; create() does it at once so that a control
    // built hidden can be shown by name. Otherwise it happens when the control wakes.
    void registerWith(engine::Engine& engine);
    void awake() override;

    // Called once per frame by TouchControls, on unscaled time (controls work while frozen).
    virtual void step(float dtS) { (void)dtS; }

  protected:
    explicit TouchControl(Kind kind) : m_kind(kind) {}
    // Reference pixels (1920×1080 canvas) from a window-pixel position.
    static glm::vec2 toReference(glm::vec2 px);
    // Centre of this element in window pixels.
    glm::vec2 centrePx() const;

  private:
    Kind m_kind;
    std::string m_controlName;
    engine::Engine* m_registeredWith = nullptr;
};

} // namespace kit
