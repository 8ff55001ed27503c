/*
 * Splits a frame's time among its passes: beginFrame() zeroes the sums and sets the starting time,
 * then each mark() drains GL, charges the time since then to the named pass and moves the starting
 * time on. A pass must therefore be marked as soon as its drawing ends.
 */
#include "backend/gl_pass_timer.h"

namespace backend {

const char* GlPassTimer::name(Pass pass) {
    // Indexed by Pass, so the order must follow the enum; Count is no valid index.
    static constexpr const char* kNames[Count] = {"prepare", "shadow map", "opaque", "sky",
                                                  "see-through", "ui", "resolve", "present"};
    return kNames[pass];
}

GlPassTimer::GlPassTimer(const GlApi& gl, bool countSamples) : m_gl(gl) {
    if (countSamples) m_gl.GenQueries(1, &m_query);
}

GlPassTimer::~GlPassTimer() {
    if (m_queryRunning) m_gl.EndQuery(GL_SAMPLES_PASSED);
    if (m_query) m_gl.DeleteQueries(1, &m_query);
}

void GlPassTimer::startQuery() {
    if (!m_query) return;
    m_gl.BeginQuery(GL_SAMPLES_PASSED, m_query);
    m_queryRunning = true;
}

double GlPassTimer::stopQuery() {
    if (!m_queryRunning) return 0.0;
    m_gl.EndQuery(GL_SAMPLES_PASSED);
    m_queryRunning = false;
    GLuint passed = 0;
    m_gl.GetQueryObjectuiv(m_query, GL_QUERY_RESULT, &passed);
    return static_cast<double>(passed);
}

void GlPassTimer::beginFrame() {
    m_gl.Finish();
    m_ms.fill(0.0);
    m_samples.fill(0.0);
    m_last = std::chrono::steady_clock::now();
    startQuery();
}

void GlPassTimer::mark(Pass finished) {
    m_gl.Finish();
    const auto now = std::chrono::steady_clock::now();
    // Added, not assigned: a pass marked twice in one frame gets both intervals.
    m_ms[finished] += std::chrono::duration<double, std::milli>(now - m_last).count();
    m_samples[finished] += stopQuery();
    m_last = now;
    startQuery();
}

} // namespace backend
