#pragma once
// The engine's start-up card: shows the game's name for a moment before the first
// scene is visible. A tap or key skips it. finished() is the signal boot waits for.
#include <string>

namespace engine {

// The two lines of the card; the app says what they are.
struct SplashCard {
    std::string title;
    std::string subtitle;
};

class Splash {
public:
    explicit Splash(float durationS = 2.0f, SplashCard card = {}) : m_durationS(durationS), m_card(std::move(card)) {}
    const SplashCard& card() const { return m_card; }
    void update(float unscaledDtS) {
        if (!m_finished && (m_elapsedS += unscaledDtS) >= m_durationS) m_finished = true;
    }
    void skip() { m_finished = true; }
    bool finished() const { return m_finished; }
    float progress() const { return m_durationS <= 0.0f ? 1.0f : m_elapsedS / m_durationS; }

private:
    float m_durationS;
    SplashCard m_card;
    float m_elapsedS = 0.0f;
    bool m_finished = false;
};

} // namespace engine
