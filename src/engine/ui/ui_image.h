#pragma once
// A filled rectangle: flat colour, rounded corners, or a generated texture.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace engine {

// A look an image can take (selected / unselected button, sound on / off icon).
struct UiSprite {
    std::string texture; // empty: flat colour
    glm::vec4 color{1.0f};
    bool operator==(const UiSprite&) const = default;
};

class UiImage : public Component {
public:
    glm::vec4 color{1.0f};
    std::string texture;
    float cornerRadius = 0.0f; // reference pixels
    bool raycastTarget = true; // blocks taps to what lies beneath

    void setSprite(const UiSprite& s) {
        texture = s.texture;
        color = s.color;
    }
    UiSprite sprite() const { return {texture, color}; }
};

} // namespace engine
