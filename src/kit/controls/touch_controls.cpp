/*
 * Answers game code's questions about named controls by merging the on-screen elements, keys and
 * gamepad inputs that share a name. Names are interned into a table whose entries hold the
 * controls and binding indices, and lookups by string or handle end in the same entry. Each frame
 * preUpdate advances the controls, and lateStep stores what was held so that the next frame can
 * tell presses and releases. The system has to be installed before controls register, since
 * registration looks it up.
 */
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
    indexBindings();
}

TouchControls& TouchControls::install(engine::Engine& engine) {
    // Repeated calls share one system, so its bindings and registered controls are kept.
    if (TouchControls* existing = engine.system<TouchControls>()) return *existing;
    return engine.addSystem(std::make_unique<TouchControls>(engine));
}

void TouchControls::setBindings(std::vector<ControlBinding> bindings) {
    m_bindings = std::move(bindings);
    indexBindings();
}

// Entries are appended and not removed here, so an index stays good for its name even after
// setBindings().
TouchControls::Named& TouchControls::intern(std::string_view name) {
    auto it = m_index.find(name);
    if (it == m_index.end()) {
        it = m_index.emplace(std::string(name), static_cast<std::uint32_t>(m_named.size())).first;
        m_named.emplace_back();
    }
    return m_named[it->second];
}

void TouchControls::indexBindings() {
    // Only the binding lists are rebuilt; the entries stay, because handles and registered
    // controls depend on them.
    for (Named& n : m_named)
        n.bindings.clear();
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        intern(m_bindings[i].control).bindings.push_back(i);
}

ControlHandle TouchControls::handle(std::string_view name) {
    // Interning lets a handle be taken before the control exists; one registered later under that
    // name lands in the same entry.
    intern(name);
    return ControlHandle{m_index.find(name)->second};
}

const TouchControls::Named* TouchControls::find(std::string_view name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_named[it->second];
}

const TouchControls::Named* TouchControls::find(ControlHandle h) const {
    return h.index < m_named.size() ? &m_named[h.index] : nullptr;
}

void TouchControls::add(TouchControl& control) {
    m_controls.push_back(control.refAs<TouchControl>());
    intern(control.name()).controls.push_back(control.refAs<TouchControl>());
}

// Expects the control to report its new name already; oldName only serves to find the entry it
// leaves.
void TouchControls::rename(TouchControl& control, std::string_view oldName) {
    if (auto it = m_index.find(oldName); it != m_index.end())
        std::erase_if(m_named[it->second].controls, [&](const auto& ref) { return ref.get() == &control; });
    // Among the new name's controls it takes its place by registration order, as if it had
    // been created with that name.
    std::vector<engine::Ref<TouchControl>>& list = intern(control.name()).controls;
    list.clear();
    for (const auto& ref : m_controls)
        if (TouchControl* c = ref.get(); c && c->name() == control.name()) list.push_back(ref);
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
        // With a dead zone of 0.2, an axis at -0.6 has a magnitude of 0.5 and, with scale -1,
        // yields 0.5.
        return std::copysign(std::min(mag, 1.0f), v) * b.scale;
    }
    }
    return 0.0f;
}

namespace {
// The live, switched-on controls of one kind among a name's controls.
template <class T, class Fn> void forEachLive(const std::vector<engine::Ref<TouchControl>>& controls,
                                              TouchControl::Kind kind, Fn&& fn) {
    // The kind is fixed by each control's constructor and replaces a type check: T must be the
    // class that passes this kind, or the cast is invalid.
    for (const auto& ref : controls)
        if (TouchControl* c = ref.get(); c && c->kind() == kind && c->isActiveAndEnabled())
            fn(*static_cast<T*>(c));
}
} // namespace

glm::vec2 TouchControls::stick(std::string_view name) const { return stickSum(find(name), true, true); }
glm::vec2 TouchControls::stick(ControlHandle h) const { return stickSum(find(h), true, true); }

glm::vec2 TouchControls::analogStick(std::string_view name) const { return stickSum(find(name), true, false); }
glm::vec2 TouchControls::analogStick(ControlHandle h) const { return stickSum(find(h), true, false); }

glm::vec2 TouchControls::stickSum(const Named* n, bool onScreen, bool keys) const {
    if (!n) return glm::vec2(0.0f);
    glm::vec2 v(0.0f);
    if (onScreen)
        forEachLive<VirtualJoystick>(n->controls, TouchControl::Kind::Stick,
                                     [&](const VirtualJoystick& s) { v += s.value(); });
    for (std::size_t i : n->bindings) {
        const ControlBinding& b = m_bindings[i];
        // Leaves out keys alone; pad axes and pad buttons still count.
        if (!keys && b.source == BindingSource::Key) continue;
        if (b.target == BindingTarget::StickX)
            v.x += bindingValue(b);
        else if (b.target == BindingTarget::StickY)
            v.y += bindingValue(b);
    }
    // Clamping each axis first keeps doubled inputs from bending the direction: W, Up and D give
    // (1, 2), then (1, 1), then about (0.71, 0.71) at length 1.
    v = glm::clamp(v, glm::vec2(-1.0f), glm::vec2(1.0f));
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

float TouchControls::wheel(std::string_view name) const { return wheelSum(find(name)); }
float TouchControls::wheel(ControlHandle h) const { return wheelSum(find(h)); }

float TouchControls::wheelSum(const Named* n) const {
    if (!n) return 0.0f;
    float v = 0.0f;
    forEachLive<SteeringWheel>(n->controls, TouchControl::Kind::Wheel, [&](const SteeringWheel& w) { v += w.value(); });
    for (std::size_t i : n->bindings)
        if (m_bindings[i].target == BindingTarget::Wheel) v += bindingValue(m_bindings[i]);
    return std::clamp(v, -1.0f, 1.0f);
}

bool TouchControls::heldNow(const Named& n) const {
    bool held = false;
    forEachLive<TouchButton>(n.controls, TouchControl::Kind::Button, [&](const TouchButton& b) { held |= b.isHeld(); });
    if (held) return true;
    // The sign counts: a negative scaled value does not hold a button, and exactly 0.5 is not
    // enough.
    for (std::size_t i : n.bindings)
        if (m_bindings[i].target == BindingTarget::Button && bindingValue(m_bindings[i]) > 0.5f) return true;
    return false;
}

bool TouchControls::touchWentDown(const Named& n) const {
    bool down = false;
    forEachLive<TouchButton>(n.controls, TouchControl::Kind::Button,
                             [&](const TouchButton& b) { down |= b.wentDownThisFrame(); });
    return down;
}

ButtonState TouchControls::button(std::string_view name) const { return buttonOf(find(name)); }
ButtonState TouchControls::button(ControlHandle h) const { return buttonOf(find(h)); }

ButtonState TouchControls::buttonOf(const Named* n) const {
    if (!n) return {};
    // A tap within one frame gives held false with pressed and released both true. If a key
    // already holds the same button, before and now are both true and the tap gives no edge.
    const bool before = n->heldBefore;
    const bool now = heldNow(*n);
    const bool tapped = touchWentDown(*n); // down and up inside one frame
    ButtonState s;
    s.held = now;
    s.pressed = !before && (now || tapped);
    s.released = !now && (before || tapped);
    return s;
}

void TouchControls::setVisible(std::string_view name, bool visible) {
    // Goes through the whole list rather than forEachLive, which would skip hidden controls and
    // leave no way to show them again.
    if (const Named* n = find(name))
        for (const auto& ref : n->controls)
            if (TouchControl* c = ref.get()) c->gameObject().setActive(visible);
}

bool TouchControls::isVisible(std::string_view name) const {
    const Named* n = find(name);
    return n && std::any_of(n->controls.begin(), n->controls.end(), [](const auto& ref) {
               return ref.get() && ref.get()->gameObject().activeInHierarchy();
           });
}

bool TouchControls::hasControl(std::string_view name) const {
    const Named* n = find(name);
    // Hidden controls count here, but an object marked destroyed does not, even while its
    // reference still resolves.
    return n && std::any_of(n->controls.begin(), n->controls.end(),
                            [](const auto& ref) { return ref.get() && !ref.get()->gameObject().isDestroyed(); });
}

void TouchControls::preUpdate(engine::Engine& engine) {
    auto gone = [](const auto& ref) { return !ref.get(); };
    // The per-name lists refer to the same controls, so they need sweeping only when the main list
    // lost some.
    if (std::erase_if(m_controls, gone) > 0)
        for (Named& n : m_named)
            std::erase_if(n.controls, gone);
    const float dt = engine.time().unscaledDeltaTime();
    for (const auto& ref : m_controls)
        if (TouchControl* c = ref.get(); c && c->isActiveAndEnabled()) c->step(dt);
    // A stick nobody touches shows what the keys or the pad push it to.
    forEachLive<VirtualJoystick>(m_controls, TouchControl::Kind::Stick, [&](VirtualJoystick& s) {
        // onScreen is false so that the stick's own value is not fed back into what it displays.
        s.showBoundValue(stickSum(find(s.name()), false, true));
    });
}

// Has to run after the frame's readers, because it ends the pressed and released states that
// button() reports.
void TouchControls::lateStep(engine::Engine&) {
    // Remember what was held at the end of this frame; the next frame's edges compare with it.
    for (Named& n : m_named)
        n.heldBefore = heldNow(n);
    // Switched-off buttons are included, so a press from before they were hidden does not show up
    // when they return.
    for (const auto& ref : m_controls)
        if (TouchControl* c = ref.get(); c && c->kind() == TouchControl::Kind::Button)
            static_cast<TouchButton*>(c)->endFrame();
}

} // namespace kit
