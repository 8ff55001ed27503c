#pragma once
// The game seconds a routine on foot has spent in its current stage. A window steps the
// engine by the time each frame took, a headless run or a replay by a fixed 1/60 s, so the
// routine's limits and repeats are kept in seconds. Each question is answered with half a
// frame to spare: a fixed step then decides it on the same frame in every run, whatever the
// rounding of the sum.

namespace Velmora::content::autoplay {

class StageClock {
public:
    void restart() {
        m_s = 0.0;
        m_lastDtS = 0.0f;
    }
    // Counts one frame of dtS game seconds.
    void advance(float dtS) {
        m_s += dtS;
        m_lastDtS = dtS;
    }
    double seconds() const { return m_s; }
    // The middle of this frame is past limitS: at a fixed step, the frame after the one that
    // ends on the limit.
    bool over(double limitS) const { return m_s - 0.5 * m_lastDtS > limitS; }
    // This frame ends less than half a frame before atS or later: at a fixed step, the frame
    // that ends on it.
    bool reached(double atS) const { return m_s + 0.5 * m_lastDtS > atS; }
    // This frame reached (as above) the next whole multiple of periodS since the restart.
    bool every(double periodS) const {
        const double half = 0.5 * m_lastDtS;
        return static_cast<long long>((m_s + half) / periodS) >
               static_cast<long long>((m_s - half) / periodS);
    }

private:
    double m_s = 0.0;
    float m_lastDtS = 0.0f;
};

} // namespace Velmora::content::autoplay
