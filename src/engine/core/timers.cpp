/*
 * Counts every wait down once per tick, moves the expired ones into a local list, and runs their
 * callbacks only after the scan of m_waits has finished.
 */
#include "engine/core/timers.h"

#include "engine/core/component.h"

namespace engine {

void Timers::add(Component& owner, float delayS, std::function<void()> fn, bool unscaled) {
    m_waits.push_back(Wait{owner.refAs<Component>(), delayS, unscaled, std::move(fn)});
}

void Timers::tick(float scaledDtS, float unscaledDtS) {
    // Callbacks may add new waits; those start counting next frame.
    std::vector<Wait> due;
    for (std::size_t i = 0; i < m_waits.size();) {
        Wait& w = m_waits[i];
        if (!w.owner) {
            m_waits.erase(m_waits.begin() + static_cast<long>(i));
            continue;
        }
        w.remainingS -= w.unscaled ? unscaledDtS : scaledDtS;
        if (w.remainingS <= 0.0f) {
            due.push_back(std::move(w));
            m_waits.erase(m_waits.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    // The owner is tested again because an earlier callback in this batch may have destroyed it.
    for (Wait& w : due)
        if (w.owner) w.fn();
}

} // namespace engine
