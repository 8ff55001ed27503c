/*
 * Ties a component's enabled switch, its waits and its liveness token to the owning object and to
 * the engine, which does the bookkeeping.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Component::~Component() { m_token->alive = false; }

Transform& Component::transform() const { return m_owner->transform(); }
Engine& Component::engine() const { return m_owner->engine(); }

bool Component::isActiveAndEnabled() const {
    return m_enabled && !isDestroyed() && m_owner && !m_owner->isDestroyed() && m_owner->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // No onEnable or onDisable goes out from here. Enabling on an active object still reaches
    // componentAdded, which gives the awake and onEnable not yet had.
    if (!m_awoken || !m_owner->activeInHierarchy()) {
        if (enabled && m_owner->activeInHierarchy()) engine().componentAdded(*this);
        return;
    }
    if (enabled) {
        onEnable();
        engine().componentAdded(*this);
    } else {
        onDisable();
    }
}

void Component::after(float delayS, std::function<void()> fn, bool unscaled) {
    engine().timers().add(*this, delayS, std::move(fn), unscaled);
}

} // namespace engine
