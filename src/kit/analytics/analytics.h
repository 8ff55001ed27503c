#pragma once
// The game's analytics front: stamps each event with the local time and hands it to every
// sink. Sinks are owned here; the memory sink is reachable for tests through addSink's result.
#include "kit/analytics/analytics_sink.h"
#include "kit/save/date_time.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace kit {

class Analytics {
public:
    using Clock = std::function<DateTime()>;

    Analytics();

    template <typename Sink>
    Sink& addSink(std::unique_ptr<Sink> sink) {
        Sink& ref = *sink;
        m_sinks.push_back(std::move(sink));
        return ref;
    }
    // Tests pin the time; the default is the local wall clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    void logEvent(std::string_view name, AnalyticsParams params = {});
    // Recorded as "level_start" with {"level": levelName}.
    void logLevelStart(std::string_view levelName);

private:
    std::vector<std::unique_ptr<AnalyticsSink>> m_sinks;
    Clock m_clock;
};

} // namespace kit
