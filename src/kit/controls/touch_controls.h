#pragma once
// The one place game code reads the player's controls. On-screen sticks, the wheel and
// buttons (touch or mouse) and the keyboard and gamepad (through one binding table)
// all feed the same named controls:
//   controls.stick("Move"), controls.wheel("Steer"), controls.button("Fire1").pressed
// Edges (pressed / released) belong to the frame in progress and are settled after
// the frame's late update.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/handle.h"
#include "kit/controls/button_state.h"
#include "kit/controls/control_bindings.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace kit {

class TouchControl;
class VirtualJoystick;
class SteeringWheel;
class TouchButton;

class TouchControls : public engine::EngineSystem {
  public:
    explicit TouchControls(engine::Engine& engine);
    // Adds the system to the engine (once) and returns it; install before building screens.
    static TouchControls& install(engine::Engine& engine);

    glm::vec2 stick(std::string_view name) const; // length at most 1, y up
    // The stick without its keys: the on-screen sticks and the pad, whose push can be partial.
    glm::vec2 analogStick(std::string_view name) const;
    float wheel(std::string_view name) const;     // -1 left .. 1 right
    ButtonState button(std::string_view name) const;
    bool held(std::string_view name) const { return button(name).held; }
    bool pressed(std::string_view name) const { return button(name).pressed; }
    bool released(std::string_view name) const { return button(name).released; }

    // Shows or hides every on-screen control of that name (keys and pad still feed it).
    void setVisible(std::string_view name, bool visible);
    bool isVisible(std::string_view name) const;
    // Whether an on-screen control of that name exists.
    bool hasControl(std::string_view name) const;

    void setBindings(std::vector<ControlBinding> bindings);
    const std::vector<ControlBinding>& bindings() const { return m_bindings; }
    float padDeadZone = 0.15f;

    // Registration (done by the controls themselves when created).
    void add(TouchControl& control);

    void preUpdate(engine::Engine& engine) override;
    void lateStep(engine::Engine& engine) override;

  private:
    template <class T> std::vector<T*> controlsNamed(std::string_view name) const;
    bool heldNow(std::string_view name) const;
    bool touchWentDown(std::string_view name) const;
    float bindingValue(const ControlBinding& b) const;
    glm::vec2 stickSum(std::string_view name, bool onScreen, bool keys) const;

    engine::Engine& m_engine;
    std::vector<ControlBinding> m_bindings;
    std::vector<engine::Ref<TouchControl>> m_controls;
    std::map<std::string, bool, std::less<>> m_prevHeld;
};

} // namespace kit
