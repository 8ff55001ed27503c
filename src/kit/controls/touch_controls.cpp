#include "kit/controls/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "kit/controls/steering_wheel.h"
#include "kit/controls/touch_button.h"
#include "kit/controls/touch_control.h"
#include "kit/controls/virtual_joystick.h"

namespace kit {

TouchControls::TouchControls(engine::Engine& engine) : m_engine(engine) {
    const auto defaults = defaultControlBindings();
    m_bindings.assign(defaults.begin(), defaults.end());
}

TouchControls& TouchControls::install(engine::Engine& engine) {
    if (TouchControls* existing = engine.system<TouchControls>()) return *existing;
    return engine.addSystem(std::make_unique<TouchControls>(engine));
}

void TouchControls::setBindings(std::vector<ControlBinding> bindings) {
    m_bindings = std::move(bindings);
}

void TouchControls::add(TouchControl& control) {
    m_controls.push_back(control.refAs<TouchControl>());
}

template <class T> std::vector<T*> TouchControls::controlsNamed(std::string_view name) const {
    std::vector<T*> out;
    for (const auto& ref : m_controls)
        if (auto* c = dynamic_cast<T*>(ref.get()); c && c->isActiveAndEnabled() && c->name() == name)
            out.push_back(c);
    return out;
}

float TouchControls::bindingValue(const ControlBinding& b) const {
    const engine::Input& in = m_engine.input();
    switch (b.source) {
    case BindingSource::Key:
        return in.keyHeld(static_cast<engine::Key>(b.code)) ? b.scale : 0.0f;
    case BindingSource::PadButton:
        return in.padHeld(static_cast<engine::PadButton>(b.code)) ? b.scale : 0.0f;
    case BindingSource::PadAxis: {
        const float v = in.padAxis(static_cast<engine::PadAxis>(b.code));
        if (std::abs(v) < padDeadZone) return 0.0f;
        // Rescale past the dead zone so a full push still reads 1.
        const float mag = (std::abs(v) - padDeadZone) / (1.0f - padDeadZone);
        return std::copysign(std::min(mag, 1.0f), v) * b.scale;
    }
    }
    return 0.0f;
}

glm::vec2 TouchControls::stick(std::string_view name) const { return stickSum(name, true, true); }

glm::vec2 TouchControls::analogStick(std::string_view name) const { return stickSum(name, true, false); }

glm::vec2 TouchControls::stickSum(std::string_view name, bool onScreen, bool keys) const {
    glm::vec2 v(0.0f);
    if (onScreen)
        for (auto* s : controlsNamed<VirtualJoystick>(name))
            v += s->value();
    for (const ControlBinding& b : m_bindings) {
        if (b.control != name || (!keys && b.source == BindingSource::Key)) continue;
        if (b.target == BindingTarget::StickX)
            v.x += bindingValue(b);
        else if (b.target == BindingTarget::StickY)
            v.y += bindingValue(b);
    }
    v = glm::clamp(v, glm::vec2(-1.0f), glm::vec2(1.0f));
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

float TouchControls::wheel(std::string_view name) const {
    float v = 0.0f;
    for (auto* w : controlsNamed<SteeringWheel>(name))
        v += w->value();
    for (const ControlBinding& b : m_bindings)
        if (b.control == name && b.target == BindingTarget::Wheel) v += bindingValue(b);
    return std::clamp(v, -1.0f, 1.0f);
}

bool TouchControls::heldNow(std::string_view name) const {
    for (auto* btn : controlsNamed<TouchButton>(name))
        if (btn->isHeld()) return true;
    for (const ControlBinding& b : m_bindings)
        if (b.control == name && b.target == BindingTarget::Button && bindingValue(b) > 0.5f) return true;
    return false;
}

bool TouchControls::touchWentDown(std::string_view name) const {
    for (auto* btn : controlsNamed<TouchButton>(name))
        if (btn->wentDownThisFrame()) return true;
    return false;
}

ButtonState TouchControls::button(std::string_view name) const {
    auto it = m_prevHeld.find(name);
    const bool before = it != m_prevHeld.end() && it->second;
    const bool now = heldNow(name);
    const bool tapped = touchWentDown(name); // down and up inside one frame
    ButtonState s;
    s.held = now;
    s.pressed = !before && (now || tapped);
    s.released = !now && (before || tapped);
    return s;
}

void TouchControls::setVisible(std::string_view name, bool visible) {
    for (const auto& ref : m_controls)
        if (TouchControl* c = ref.get(); c && c->name() == name) c->gameObject().setActive(visible);
}

bool TouchControls::isVisible(std::string_view name) const {
    for (const auto& ref : m_controls)
        if (TouchControl* c = ref.get(); c && c->name() == name && c->gameObject().activeInHierarchy())
            return true;
    return false;
}

bool TouchControls::hasControl(std::string_view name) const {
    return std::any_of(m_controls.begin(), m_controls.end(), [&](const auto& ref) {
        return ref.get() && !ref.get()->gameObject().isDestroyed() && ref.get()->name() == name;
    });
}

void TouchControls::preUpdate(engine::Engine& engine) {
    std::erase_if(m_controls, [](const auto& ref) { return !ref.get(); });
    const float dt = engine.time().unscaledDeltaTime();
    for (const auto& ref : m_controls)
        if (TouchControl* c = ref.get(); c && c->isActiveAndEnabled()) c->step(dt);
    // A stick nobody touches shows what the keys or the pad push it to.
    for (const auto& ref : m_controls)
        if (auto* s = dynamic_cast<VirtualJoystick*>(ref.get()); s && s->isActiveAndEnabled())
            s->showBoundValue(stickSum(s->name(), false, true));
}

void TouchControls::lateStep(engine::Engine&) {
    // Remember what was held at the end of this frame; the next frame's edges compare with it.
    std::vector<std::string> names;
    for (const ControlBinding& b : m_bindings)
        if (b.target == BindingTarget::Button) names.emplace_back(b.control);
    for (const auto& ref : m_controls)
        if (auto* btn = dynamic_cast<TouchButton*>(ref.get())) names.push_back(btn->name());
    for (const std::string& n : names)
        m_prevHeld[n] = heldNow(n);
    for (const auto& ref : m_controls)
        if (auto* btn = dynamic_cast<TouchButton*>(ref.get())) btn->endFrame();
}

} // namespace kit
