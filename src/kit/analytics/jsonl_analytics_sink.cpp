/*
 * Turns each analytics event into one JSON line and appends it to a log file. The file is opened
 * by the first event recorded while the sink is enabled, so a sink that never gets one creates
 * nothing on disk. Opening and writing report trouble through fail(), which ends logging for the
 * life of the object.
 */
#include "kit/analytics/jsonl_analytics_sink.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

namespace kit {

JsonlAnalyticsSink::JsonlAnalyticsSink(std::filesystem::path filePath, bool enabled)
    : m_path(std::move(filePath)), m_enabled(enabled) {}

// Only the first failure is logged. Nothing here clears m_failed, so setEnabled(true) does not
// revive the sink.
void JsonlAnalyticsSink::fail(const std::string& what) {
    if (!m_failed) engine::Log::error("Analytics: " + what + " " + m_path.string() + ", events are dropped");
    m_failed = true;
    m_file.reset();
}

void JsonlAnalyticsSink::record(const AnalyticsEvent& event) {
    if (!m_enabled || m_failed) return;
    if (!m_file) {
        std::error_code ec;
        if (m_path.has_parent_path()) std::filesystem::create_directories(m_path.parent_path(), ec);
        // Owner-only, like the saves: the log tells what the player did and when.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) ::fchmod(fd, 0600); // an older log may have been created wider
        if (fd >= 0) m_file.reset(::fdopen(fd, "ab"));
        if (!m_file) {
            fail(std::string("cannot open (") + std::strerror(errno) + ")");
            // When fdopen fails, m_file has not taken the descriptor, so it is closed by hand.
            if (fd >= 0) ::close(fd);
            return;
        }
    }
    nlohmann::json params = nlohmann::json::object();
    for (const auto& param : event.params) {
        const std::string& key = param.first;
        std::visit(
            [&params, &key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // JSON has no NaN or infinity, so such a float becomes null.
                if constexpr (std::is_same_v<V, float>)
                    params[key] = std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
                else
                    params[key] = v;
            },
            param.second);
    }
    const nlohmann::json line{{"t", event.timeLocal}, {"event", event.name}, {"params", std::move(params)}};
    // Replace rather than throw on invalid UTF-8 in a parameter.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Flushing each line hands it to the system at once, so a later crash of the game does not
    // lose it.
    if (std::fwrite(text.data(), 1, text.size(), m_file.get()) != text.size() || std::fflush(m_file.get()) != 0)
        fail(std::string("cannot write (") + std::strerror(errno) + ")");
}

} // namespace kit
