/*
 * Gives a control its name and enters it in TouchControls once, either from create() or on waking.
 * The name may change before or after that, but only a registered control has to be moved in the
 * index.
 */
#include "kit/controls/touch_control.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "kit/controls/touch_controls.h"

namespace kit {

const std::string& TouchControl::name() const {
    return m_controlName.empty() ? gameObject().name() : m_controlName;
}

void TouchControl::setControlName(std::string name) {
    if (!m_registeredWith) {
        // Kept even when it is the object's name now: the object may be renamed before it wakes.
        m_controlName = std::move(name);
        return;
    }
    if (name == this->name()) return;
    // A copy, because name() returns a reference to the string about to be overwritten, and
    // rename() needs the old name to find the entry to leave.
    std::string before = this->name();
    m_controlName = std::move(name);
    if (auto* controls = m_registeredWith->system<TouchControls>()) controls->rename(*this, before);
}

void TouchControl::registerWith(engine::Engine& engine) {
    if (m_registeredWith) return;
    // Set before the lookup, so the control counts as registered even when TouchControls is
    // missing, and awake() does not try again.
    m_registeredWith = &engine;
    if (m_controlName.empty()) m_controlName = gameObject().name();
    if (auto* controls = engine.system<TouchControls>())
        controls->add(*this);
    else
        engine::Log::error("TouchControls missing: control \"" + name() + "\" answers nobody");
}

void TouchControl::awake() {
    registerWith(engine());
}

glm::vec2 TouchControl::toReference(glm::vec2 px) {
    return px / engine::UiCanvas::scaleFactor();
}

glm::vec2 TouchControl::centrePx() const {
    if (auto* rect = gameObject().getComponent<engine::UiRect>())
        return engine::UiSystem::screenBox(*rect).center();
    return glm::vec2(0.0f);
}

} // namespace kit
