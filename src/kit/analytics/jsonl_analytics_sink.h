#pragma once
// Appends one JSON object per event to <data dir>/analytics.jsonl:
// {"t": local time, "event": name, "params": {...}}. A write error is logged once and the
// game goes on; the sink can be switched off.
#include "kit/analytics/analytics_sink.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace kit {

class JsonlAnalyticsSink : public AnalyticsSink {
public:
    explicit JsonlAnalyticsSink(std::filesystem::path filePath, bool enabled = true);
    static std::filesystem::path defaultPath(const std::filesystem::path& dataDir) {
        return dataDir / "analytics.jsonl";
    }

    void record(const AnalyticsEvent& event) override;
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    const std::filesystem::path& path() const { return m_path; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    void fail(const std::string& what);

    std::filesystem::path m_path;
    bool m_enabled;
    bool m_failed = false; // stays quiet after the first error
    std::unique_ptr<std::FILE, FileCloser> m_file;
};

} // namespace kit
