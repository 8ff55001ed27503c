/*
 * Answers questions about the recorded events by scanning them in recording order and comparing
 * whole names.
 */
#include "kit/analytics/memory_analytics_sink.h"

#include <algorithm>

namespace kit {

const AnalyticsEvent* MemoryAnalyticsSink::find(std::string_view name) const {
    auto it = std::find_if(m_events.begin(), m_events.end(), [&](const AnalyticsEvent& e) { return e.name == name; });
    // Points into m_events, so a later record() or clear() can invalidate it.
    return it == m_events.end() ? nullptr : &*it;
}

int MemoryAnalyticsSink::count(std::string_view name) const {
    return static_cast<int>(
        std::count_if(m_events.begin(), m_events.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

} // namespace kit
