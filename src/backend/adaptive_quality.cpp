/*
 * Smooths the frame times passed to frameDone and moves an index along a ladder of ever cheaper
 * frame costs. setCeiling builds that ladder and restarts at its top, which the constructor does
 * too, so cost() has an entry to return from the start. The running average, slow and quick timers
 * and the probe wait carry the state between frames.
 */
#include "backend/adaptive_quality.h"

#include <algorithm>

namespace backend {

AdaptiveQuality::AdaptiveQuality(double budgetS) : m_budgetS(budgetS) { setCeiling(FrameCost{}); }

void AdaptiveQuality::setCeiling(const FrameCost& ceiling) {
    m_steps.clear();
    FrameCost c = ceiling;
    m_steps.push_back(c);
    auto add = [&] {
        if (!(c == m_steps.back())) m_steps.push_back(c);
    };
    c.antiAlias = false;
    add();
    // Taking the minimum never raises a ceiling's own scale, and add() drops repeats: a ceiling at
    // 0.7 without anti-aliasing gains nothing until shadows go off.
    for (float scale : {0.85f, 0.7f}) {
        c.renderScale = std::min(c.renderScale, scale);
        add();
    }
    c.shadows = false;
    add();
    c.renderScale = std::min(c.renderScale, 0.55f);
    add();
    m_step = 0;
    m_averageS = m_budgetS;
    m_slowS = m_quickS = m_sinceChangeS = 0.0;
    m_probeAfterS = kFirstProbeS;
    m_probing = false;
    settle();
}

void AdaptiveQuality::settle() {
    m_averageS = m_budgetS;
    m_slowS = m_quickS = 0.0;
    m_ignoreS = 1.0;
}

bool AdaptiveQuality::frameDone(double workS) {
    const double dt = std::max(workS, 1e-4);
    if (m_ignoreS > 0.0) {
        m_ignoreS -= dt;
        return false;
    }
    // About a third of a second of memory: one slow frame is no reason to change anything.
    const double k = std::min(1.0, dt / 0.3);
    m_averageS += (workS - m_averageS) * k;
    m_sinceChangeS += dt;
    // Between 0.7 and 1.15 of the budget both timers restart; for 16 ms that is 11.2 to 18.4 ms.
    const bool slow = m_averageS > 1.15 * m_budgetS;
    const bool quick = m_averageS < 0.7 * m_budgetS;
    m_slowS = slow ? m_slowS + dt : 0.0;
    m_quickS = quick ? m_quickS + dt : 0.0;

    auto change = [&](std::size_t to) {
        m_step = to;
        m_slowS = m_quickS = m_sinceChangeS = 0.0;
        m_averageS = m_budgetS;
        return true;
    };
    if (m_slowS >= kSlowAfterS && m_step + 1 < m_steps.size()) {
        // A step up that did not hold: wait twice as long before the next try.
        if (m_probing) m_probeAfterS *= 2.0;
        m_probing = false;
        return change(m_step + 1);
    }
    if (m_probing && m_sinceChangeS >= kSlowAfterS * 2.0) {
        m_probing = false; // the step up held
        m_probeAfterS = kFirstProbeS;
    }
    if (m_step > 0 && (m_quickS >= kQuickAfterS || (!slow && m_sinceChangeS >= m_probeAfterS))) {
        // A step up taken on waiting time alone is a probe; if it fails, the 10 s wait becomes 20
        // s.
        m_probing = m_quickS < kQuickAfterS;
        return change(m_step - 1);
    }
    return false;
}

} // namespace backend
