/*
 * Adds scaled frame time to an accumulator, hands out whole steps from it and keeps the remainder,
 * which alpha() reports as a fraction of a step.
 */
#include "engine/physics/fixed_stepper.h"

#include <algorithm>

namespace engine {

FixedStepper::FixedStepper(float stepS, int maxStepsPerFrame)
    : m_stepS(stepS > 0.0f ? stepS : 1.0f / 60.0f), m_maxSteps(std::max(1, maxStepsPerFrame)) {}

int FixedStepper::advance(float frameDtS, float timeScale) {
    if (timeScale <= 0.0f || frameDtS <= 0.0f) return 0;
    m_accumulatorS += static_cast<double>(frameDtS) * timeScale;
    int steps = static_cast<int>(m_accumulatorS / m_stepS);
    if (steps > m_maxSteps) {
        // Drop the backlog instead of trying to catch up forever.
        steps = m_maxSteps;
        m_accumulatorS = 0.0;
        return steps;
    }
    // At 1/60 s per step, a 0.04 s frame gives 2 steps and leaves about 0.0067 s, an alpha of 0.4.
    m_accumulatorS -= steps * static_cast<double>(m_stepS);
    return steps;
}

float FixedStepper::alpha() const {
    return static_cast<float>(std::clamp(m_accumulatorS / m_stepS, 0.0, 1.0));
}

void FixedStepper::reset() {
    m_accumulatorS = 0.0;
}

} // namespace engine
