#pragma once
// An invisible screen area that reports how far a pointer dragged across it since the last
// report (window pixels, x right and y up), for turning a camera by hand.
#include <functional>

#include <glm/glm.hpp>

#include "engine/ui/ui_pointer_target.h"

namespace kit {

class DragArea : public engine::UiPointerTarget {
  public:
    std::function<void(glm::vec2 deltaPx)> onDrag;

    void onPointerDown(const engine::Pointer& p) override { m_last = p.posPx; }
    void onPointerDrag(const engine::Pointer& p) override {
        const glm::vec2 delta{p.posPx.x - m_last.x, m_last.y - p.posPx.y};
        m_last = p.posPx;
        if (onDrag && (delta.x != 0.0f || delta.y != 0.0f)) onDrag(delta);
    }

  private:
    glm::vec2 m_last{0.0f};
};

} // namespace kit
