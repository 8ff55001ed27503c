/*
 * Computes a rectangle from anchors, pivot, offset and scale, then climbs the parent chain to
 * place it on the canvas and to multiply up its opacity.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_canvas.h"

namespace engine {

UiBox UiRect::layoutIn(const UiBox& parent) const {
    const glm::vec2 psize = parent.size();
    const glm::vec2 aMin = parent.min + anchorMin * psize;
    const glm::vec2 aMax = parent.min + anchorMax * psize;
    // A stretched element with left margin 10 and right margin 30 in a 1920-wide parent gets 1920
    // - 40 = 1880; the scale then grows it about the pivot.
    const glm::vec2 size = (aMax - aMin + sizeDelta) * scale;
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    UiBox box;
    box.min = pivotPos - size * pivot;
    box.max = box.min + size;
    return box;
}

UiBox UiRect::canvasBox() const {
    GameObject* parent = gameObject().parent();
    UiBox parentBox;
    if (parent) {
        if (auto* canvas = parent->getComponent<UiCanvas>()) parentBox = canvas->canvasBox();
        else if (auto* rect = parent->getComponent<UiRect>()) parentBox = rect->canvasBox();
    }
    if (auto* canvas = gameObject().getComponent<UiCanvas>()) return canvas->canvasBox();
    return layoutIn(parentBox);
}

float UiRect::effectiveAlpha() const {
    float a = alpha;
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* r = p->getComponent<UiRect>()) a *= r->alpha;
    return a;
}

} // namespace engine
