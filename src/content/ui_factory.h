#pragma once
// Small helpers the scene builders use to lay out screens: a canvas, panels, labels
// and buttons in the 1920×1080 reference space. Colours come from one palette so all
// screens read as one game.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/ui_draw_list.h"

namespace engine {
class GameObject;
class Scene;
class UiButton;
class UiText;
} // namespace engine

namespace Velmora::content {

namespace Palette {
// Cards of screens and dialogs: opaque, so nothing of the world shows through them.
inline constexpr glm::vec4 Panel{0.98f, 0.97f, 0.93f, 1.0f};
inline constexpr glm::vec4 Shade{0.05f, 0.07f, 0.12f, 0.55f};
inline constexpr glm::vec4 Ink{0.16f, 0.18f, 0.24f, 1.0f};
inline constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 Primary{0.15f, 0.55f, 0.95f, 1.0f};
inline constexpr glm::vec4 Accent{1.0f, 0.62f, 0.12f, 1.0f};
inline constexpr glm::vec4 Quiet{0.55f, 0.60f, 0.68f, 1.0f};
inline constexpr glm::vec4 Good{0.22f, 0.72f, 0.40f, 1.0f};
} // namespace Palette

// The text of the player's language: Japanese when the device speaks it, else English.
std::string byLanguage(const char* japanese, const char* english);

engine::GameObject& makeCanvas(engine::Scene& scene, const std::string& name, int sortOrder = 0);

// A rectangle anchored at `anchor` of its parent (fractions, y down), offset by pos.
engine::GameObject& makePanel(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                              glm::vec2 size, glm::vec4 color, float cornerRadius = 0.0f);
// A panel that fills its parent (a dimming shade behind a prompt).
engine::GameObject& makeFill(engine::GameObject& parent, const std::string& name, glm::vec4 color);

engine::UiText& makeLabel(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const std::string& text, float fontSize, glm::vec4 color = Palette::Ink,
                          engine::TextAlignH align = engine::TextAlignH::Center);

struct ButtonParts {
    engine::GameObject* object = nullptr;
    engine::UiButton* button = nullptr;
    engine::UiText* label = nullptr;
};
// The sound button (cycles all on → silent → effects only), a round button with its icon.
engine::GameObject& makeSoundButton(engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, float size);

ButtonParts makeButton(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size, const std::string& text, glm::vec4 color, std::function<void()> onClick,
                       float fontSize = 34.0f);

} // namespace Velmora::content
