#pragma once
// Keeps every event in memory so tests can ask what the game reported.
#include "kit/analytics/analytics_sink.h"

#include <string_view>
#include <vector>

namespace kit {

class MemoryAnalyticsSink : public AnalyticsSink {
public:
    void record(const AnalyticsEvent& event) override { m_events.push_back(event); }

    const std::vector<AnalyticsEvent>& events() const { return m_events; }
    // The first event of that name, or null.
    const AnalyticsEvent* find(std::string_view name) const;
    int count(std::string_view name) const;
    void clear() { m_events.clear(); }

private:
    std::vector<AnalyticsEvent> m_events;
};

} // namespace kit
