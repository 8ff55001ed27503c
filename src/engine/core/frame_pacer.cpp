#include "engine/core/frame_pacer.h"

#include <algorithm>

namespace engine {

FramePacer::FramePacer(int refreshHz, bool vsyncRequested)
    : m_periodS(1.0 / std::clamp(refreshHz > 0 ? refreshHz : 60, 24, 500)), m_pacing(!vsyncRequested) {}

double FramePacer::afterPresent(double nowS) {
    if (!m_started) {
        m_started = true;
        m_lastS = m_nextS = nowS;
        return 0.0;
    }
    const double frameS = nowS - m_lastS;
    m_lastS = nowS;
    if (!m_pacing) {
        // A swap that waits for the display never returns this early, frame after frame.
        m_fastFrames = frameS < 0.6 * m_periodS ? m_fastFrames + 1 : 0;
        if (m_fastFrames < kFastFramesToPace) return 0.0;
        m_pacing = true;
        m_nextS = nowS;
    }
    m_nextS += m_periodS;
    // After a slow frame start afresh rather than rush to catch up.
    if (m_nextS < nowS) m_nextS = nowS;
    const double sleepS = m_nextS - nowS;
    m_lastS = m_nextS;
    return sleepS;
}

} // namespace engine
