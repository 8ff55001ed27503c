/*
 * Stamps each event once and hands the same record to the sinks in the order they were added.
 */
#include "kit/analytics/analytics.h"

namespace kit {

Analytics::Analytics() : m_clock([] { return DateTime::now(); }) {}

void Analytics::logEvent(std::string_view name, AnalyticsParams params) {
    // Without a sink the clock is never read.
    if (m_sinks.empty()) return;
    const AnalyticsEvent event{m_clock().toString(), std::string(name), std::move(params)};
    for (auto& sink : m_sinks) sink->record(event);
}

void Analytics::logLevelStart(std::string_view levelName) {
    logEvent("level_start", AnalyticsParams{{"level", std::string(levelName)}});
}

} // namespace kit
