#pragma once
// Places a screen element inside its parent's rectangle, in reference pixels of a
// 1920×1080 canvas (y grows downward). Anchors and pivot are fractions of the parent.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

struct UiBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    float rotationDeg = 0.0f;
    glm::vec2 scale{1.0f};
    float alpha = 1.0f; // multiplies the alpha of this element and its children

    // Fixed size at an anchor point of the parent; pos offsets from that point.
    UiRect& anchored(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        anchorMin = anchorMax = pivot = anchor;
        anchoredPosition = pos;
        sizeDelta = size;
        return *this;
    }
    // Fills the parent minus margins (left, top, right, bottom).
    UiRect& stretch(glm::vec4 margins = glm::vec4(0.0f)) {
        anchorMin = {0.0f, 0.0f};
        anchorMax = {1.0f, 1.0f};
        pivot = {0.5f, 0.5f};
        anchoredPosition = {(margins.x - margins.z) * 0.5f, (margins.y - margins.w) * 0.5f};
        sizeDelta = {-(margins.x + margins.z), -(margins.y + margins.w)};
        return *this;
    }

    UiBox layoutIn(const UiBox& parent) const;
    // Rectangle in reference canvas units (after parents' layout; scale applied).
    UiBox canvasBox() const;
    float effectiveAlpha() const;
};

} // namespace engine
