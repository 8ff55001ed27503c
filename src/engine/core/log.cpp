/*
 * Passes each line to the installed sink, if there is one, and then to the console unless echo is
 * off. The sink pointer and echo flag are atomics, while the console and each MemoryLogSink have a
 * mutex of their own.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>

namespace engine {

namespace {
std::atomic<LogSink*> g_sink{nullptr};
std::atomic<bool> g_echo{true};
std::mutex g_consoleMutex;

void emit(LogLevel level, std::string_view line) {
    // Called outside the console lock, so a sink has to guard its own data.
    if (LogSink* sink = g_sink.load()) sink->write(level, line);
    if (!g_echo.load()) return;
    // Held over text, newline and flush, so lines from two threads do not mix.
    std::lock_guard lock(g_consoleMutex);
    FILE* out = level == LogLevel::Error ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // Every line, not only errors: when stdout is a file, a crash must not take the last
    // lines (the ones that explain it) with it.
    std::fflush(out);
}
} // namespace

void Log::info(std::string_view line) { emit(LogLevel::Info, line); }
void Log::error(std::string_view line) { emit(LogLevel::Error, line); }
void Log::setSink(LogSink* sink) { g_sink.store(sink); }
LogSink* Log::sink() { return g_sink.load(); }
void Log::setConsoleEcho(bool echo) { g_echo.store(echo); }

void MemoryLogSink::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(m_mutex);
    // Copies the text, as the view need not outlive the call.
    m_lines.emplace_back(level, std::string(line));
}

// Takes no lock here: count() locks the same non-recursive mutex.
bool MemoryLogSink::contains(std::string_view needle) const { return count(needle) > 0; }

int MemoryLogSink::count(std::string_view needle) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    // Counts matching lines, not matches: "aa" in the line "aa aa" adds one.
    for (const auto& [level, line] : m_lines)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> MemoryLogSink::lines() const {
    std::lock_guard lock(m_mutex);
    // Returns copies, so the caller can walk them while other threads keep logging.
    std::vector<std::string> out;
    for (const auto& [level, line] : m_lines) out.push_back(line);
    return out;
}

std::vector<std::string> MemoryLogSink::errors() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& [level, line] : m_lines)
        if (level == LogLevel::Error) out.push_back(line);
    return out;
}

void MemoryLogSink::clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

} // namespace engine
