#pragma once
// Frame time. Logic reads the scaled step; screens that must keep moving while the
// game is frozen (time scale 0) read the unscaled one.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaS = 1.0f / 60.0f;

    float deltaTime() const { return m_deltaS; }
    float unscaledDeltaTime() const { return m_unscaledDeltaS; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale < 0.0f ? 0.0f : scale; }
    double time() const { return m_timeS; }
    double unscaledTime() const { return m_unscaledTimeS; }
    std::int64_t frameCount() const { return m_frameCount; }
    float fixedDeltaTime() const { return kFixedDeltaS; }

    // Engine side: starts a frame that lasted realDtS seconds of wall (or fixed) time.
    void beginFrame(float realDtS) {
        m_unscaledDeltaS = realDtS;
        m_deltaS = realDtS * m_timeScale;
        m_timeS += m_deltaS;
        m_unscaledTimeS += realDtS;
    }
    void endFrame() { ++m_frameCount; }

private:
    float m_deltaS = 0.0f;
    float m_unscaledDeltaS = 0.0f;
    float m_timeScale = 1.0f;
    double m_timeS = 0.0;
    double m_unscaledTimeS = 0.0;
    std::int64_t m_frameCount = 0;
};

} // namespace engine
