#pragma once
// The one place game code reads the player's controls. On-screen sticks, the wheel and
// buttons (touch or mouse) and the keyboard and gamepad (through one binding table)
// all feed the same named controls:
//   controls.stick("Move"), controls.wheel("Steer"), controls.button("Fire1").pressed
// Code that asks every frame keeps a handle instead of the name:
//   m_fire = controls.handle("Fire1"); ... controls.pressed(m_fire)
// Edges (pressed / released) belong to the frame in progress and are settled after
// the frame's late update.
#include <cstdint>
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

// A control name looked up once; valid for the life of the TouchControls that made it, whether
// or not a control of that name exists yet. The default one answers nothing.
struct ControlHandle {
    std::uint32_t index = ~0u;
};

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

    ControlHandle handle(std::string_view name);
    glm::vec2 stick(ControlHandle h) const;
    glm::vec2 analogStick(ControlHandle h) const;
    float wheel(ControlHandle h) const;
    ButtonState button(ControlHandle h) const;
    bool held(ControlHandle h) const { return button(h).held; }
    bool pressed(ControlHandle h) const { return button(h).pressed; }
    bool released(ControlHandle h) const { return button(h).released; }

    // Shows or hides every on-screen control of that name (keys and pad still feed it).
    void setVisible(std::string_view name, bool visible);
    bool isVisible(std::string_view name) const;
    // Whether an on-screen control of that name exists.
    bool hasControl(std::string_view name) const;

    void setBindings(std::vector<ControlBinding> bindings);
    const std::vector<ControlBinding>& bindings() const { return m_bindings; }
    float padDeadZone = 0.15f;

    // Registration (done by the controls themselves when created or renamed).
    void add(TouchControl& control);
    void rename(TouchControl& control, std::string_view oldName);

    void preUpdate(engine::Engine& engine) override;
    void lateStep(engine::Engine& engine) override;

  private:
    // Everything answering to one name: its on-screen controls in the order they registered
    // and its bindings in table order.
    struct Named {
        std::vector<engine::Ref<TouchControl>> controls;
        std::vector<std::size_t> bindings; // into m_bindings
        bool heldBefore = false;           // at the end of the last frame
    };
    const Named* find(std::string_view name) const;
    const Named* find(ControlHandle h) const;
    Named& intern(std::string_view name);
    void indexBindings();
    bool heldNow(const Named& n) const;
    bool touchWentDown(const Named& n) const;
    float bindingValue(const ControlBinding& b) const;
    glm::vec2 stickSum(const Named* n, bool onScreen, bool keys) const;
    float wheelSum(const Named* n) const;
    ButtonState buttonOf(const Named* n) const;

    engine::Engine& m_engine;
    std::vector<ControlBinding> m_bindings;
    std::vector<engine::Ref<TouchControl>> m_controls; // all, in registration order
    std::map<std::string, std::uint32_t, std::less<>> m_index; // name -> m_named
    std::vector<Named> m_named;
};

// A control name kept by code that asks every frame: looked up once in the TouchControls it is
// first asked of, then asked by handle.
class ControlName {
  public:
    explicit ControlName(std::string_view name) : m_name(name) {}
    ControlHandle in(TouchControls& controls) {
        if (m_owner != &controls) {
            m_owner = &controls;
            m_handle = controls.handle(m_name);
        }
        return m_handle;
    }

  private:
    std::string m_name;
    const TouchControls* m_owner = nullptr;
    ControlHandle m_handle;
};

} // namespace kit
