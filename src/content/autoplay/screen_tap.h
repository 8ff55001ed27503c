#pragma once
// A finger on a screen button where it is drawn, as a person taps it: pressed in one frame's
// input and lifted in the next. Pointer events count only when they arrive before the
// frame's tick, so the tap is fed from `feed`, which the app calls before each tick.
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace Velmora::content::autoplay {

class ScreenTap {
public:
    // Starts a tap on the button where it is drawn; false while it is hidden or a tap is on.
    bool tap(const engine::GameObject* button) {
        if (m_at || !button || !button->activeInHierarchy()) return false;
        const engine::UiRect* rect = button->getComponent<engine::UiRect>();
        if (!rect) return false;
        m_at = engine::UiSystem::screenBox(*rect).center();
        m_down = false;
        return true;
    }
    bool busy() const { return m_at.has_value(); }
    void feed(engine::Input& input) {
        if (!m_at) return;
        if (!m_down) {
            input.pointerDown(kFinger, *m_at);
            m_down = true;
        } else {
            input.pointerUp(kFinger, *m_at);
            m_at.reset();
        }
    }

private:
    static constexpr int kFinger = 1;
    std::optional<glm::vec2> m_at;
    bool m_down = false;
};

} // namespace Velmora::content::autoplay
