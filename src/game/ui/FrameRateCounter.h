#pragma once
// The debug frame counter: frames per second of wall time and the frame number, refreshed
// twice a second. Keeps counting while the game is frozen behind a screen.
#include "engine/core/component.h"

namespace engine {
class UiText;
}

namespace Velmora {

class FrameRateCounter : public engine::Component {
  public:
    engine::UiText* label = nullptr;

    void update() override;

  private:
    float m_elapsedS = 0.0f;
    int m_frames = 0;
};

} // namespace Velmora
