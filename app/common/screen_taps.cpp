/*
 * Turns a tap on a named object into a pointer press and a later release at the same spot. tap()
 * presses and keeps the spot in m_down; the next step() releases it and blocks taps until the
 * step() after that, so taps start at least two steps apart.
 */
#include "screen_taps.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace Velmora::app {

void ScreenTaps::step(engine::Input& input) {
    m_liftedThisFrame = m_down.has_value();
    if (!m_down) return;
    input.pointerUp(kFinger, *m_down);
    m_down.reset();
}

bool ScreenTaps::shown(const engine::Engine& engine, std::string_view objectName) const {
    const engine::GameObject* go = engine.find(objectName);
    return go && go->activeInHierarchy() && go->getComponent<engine::UiRect>();
}

bool ScreenTaps::tap(engine::Engine& engine, std::string_view objectName) {
    if (m_down || m_liftedThisFrame || !shown(engine, objectName)) return false;
    const auto* rect = engine.find(objectName)->getComponent<engine::UiRect>();
    const glm::vec2 at = engine::UiSystem::screenBox(*rect).center();
    engine.input().pointerDown(kFinger, at);
    m_down = at;
    return true;
}

} // namespace Velmora::app
