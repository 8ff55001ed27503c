#pragma once
// Root of a screen: scales a 1920×1080 reference layout to the window so that the
// whole reference area always fits (extra room goes to the longer side).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class UiCanvas : public Component {
public:
    static constexpr glm::vec2 kReference{1920.0f, 1080.0f};
    int sortOrder = 0; // higher draws on top and gets pointers first

    // Window size in pixels the canvas is laid out for (set by the UI system each frame).
    static void setScreenSize(glm::vec2 px);
    static glm::vec2 screenSize();
    static float scaleFactor(); // window pixels per reference unit
    UiBox canvasBox() const;    // (0,0) .. screen size in reference units
};

} // namespace engine
