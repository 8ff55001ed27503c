#pragma once
// A rich-text label: <color=#RRGGBB>, <size=N>, <b> and line breaks.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class UiText : public Component {
public:
    std::string text;
    float fontSize = 36.0f; // reference pixels
    glm::vec4 color{1.0f};
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    bool bold = false;

    void setText(std::string t) { text = std::move(t); }
};

} // namespace engine
