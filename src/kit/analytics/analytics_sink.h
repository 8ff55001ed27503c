#pragma once
// One analytics event as the sinks receive it, and the sink interface. Sinks stay on this
// machine (a JSONL file, memory for tests); none of them may fail the game.
#include <map>
#include <string>
#include <variant>

namespace kit {

using AnalyticsValue = std::variant<int, float, bool, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

struct AnalyticsEvent {
    std::string timeLocal; // "2026/12/22 20:13:05"
    std::string name;
    AnalyticsParams params;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void record(const AnalyticsEvent& event) = 0;
};

} // namespace kit
