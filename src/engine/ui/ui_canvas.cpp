/*
 * Derives the layout scale and canvas size from one window size shared by all canvases.
 */
#include "engine/ui/ui_canvas.h"

#include <algorithm>

namespace engine {

namespace {
glm::vec2 g_screen{1920.0f, 1080.0f};
}

void UiCanvas::setScreenSize(glm::vec2 px) { g_screen = glm::max(px, glm::vec2(1.0f)); }
glm::vec2 UiCanvas::screenSize() { return g_screen; }
float UiCanvas::scaleFactor() { return std::min(g_screen.x / kReference.x, g_screen.y / kReference.y); }

// A 3840×1080 window has scale min(2, 1) = 1 and a 3840×1080 box.
UiBox UiCanvas::canvasBox() const { return UiBox{{0.0f, 0.0f}, g_screen / scaleFactor()}; }

} // namespace engine
