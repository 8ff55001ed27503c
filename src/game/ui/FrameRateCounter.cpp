/*
 * Counts frames over at least half a second of unscaled time, then writes the rounded average to
 * the label and starts again.
 */
#include "game/ui/FrameRateCounter.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui_text.h"

namespace Velmora {

void FrameRateCounter::update() {
    m_elapsedS += engine().time().unscaledDeltaTime();
    ++m_frames;
    if (m_elapsedS < 0.5f) return;
    // Divides by the time really elapsed: 31 frames in 0.52 s give 59.6, shown as 60.
    const long fps = std::lround(static_cast<float>(m_frames) / m_elapsedS);
    if (label)
        label->setText("FPS " + std::to_string(fps) + "  #" + std::to_string(engine().time().frameCount()));
    m_elapsedS = 0.0f;
    m_frames = 0;
}

} // namespace Velmora
