/*
 * Tracks which pointers press the button and remembers a press until the end of the frame. The
 * pointer callbacks maintain the list of ids behind isHeld, while the down flag stays set until
 * TouchControls calls endFrame.
 */
#include "kit/controls/touch_button.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace kit {

TouchButton& TouchButton::create(engine::GameObject& parent, const std::string& name,
                                 const std::string& label, glm::vec2 anchor, glm::vec2 posRef,
                                 float diameter) {
    engine::GameObject& go = parent.scene().createObject(name, &parent);
    go.addComponent<engine::UiRect>().anchored(anchor, posRef, glm::vec2(diameter));
    auto& img = go.addComponent<engine::UiImage>();
    img.color = {0.10f, 0.12f, 0.18f, 0.55f};
    img.cornerRadius = diameter * 0.5f;
    auto& text = go.addComponent<engine::UiText>();
    text.text = label;
    text.fontSize = diameter * 0.4f;
    text.bold = true;
    auto& button = go.addComponent<TouchButton>();
    button.setControlName(name);
    button.registerWith(parent.scene().engine());
    return button;
}

void TouchButton::onPointerDown(const engine::Pointer& p) {
    // One entry per pointer id, so with two fingers on it the button stays held until both lift.
    if (std::find(m_pointers.begin(), m_pointers.end(), p.id) == m_pointers.end()) m_pointers.push_back(p.id);
    m_down = true;
}

void TouchButton::onPointerUp(const engine::Pointer& p, bool) {
    // The down flag is left alone here; clearing it would lose a tap that fits inside one frame.
    std::erase(m_pointers, p.id);
}

} // namespace kit
