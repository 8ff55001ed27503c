#pragma once
// The engine's start-up card: shows the game's logo for a moment before the first
// scene is visible. A tap or key skips it. finished() is the signal boot waits for.
namespace engine {

class Splash {
public:
    explicit Splash(float durationS = 2.0f) : m_durationS(durationS) {}
    void update(float unscaledDtS) {
        if (!m_finished && (m_elapsedS += unscaledDtS) >= m_durationS) m_finished = true;
    }
    void skip() { m_finished = true; }
    bool finished() const { return m_finished; }
    float progress() const { return m_durationS <= 0.0f ? 1.0f : m_elapsedS / m_durationS; }

private:
    float m_durationS;
    float m_elapsedS = 0.0f;
    bool m_finished = false;
};

} // namespace engine
