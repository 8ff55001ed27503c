#pragma once
// The engine's log: two levels (normal and error), free text lines.
// Tests install a sink to read what was written; by default lines go to stdout/stderr.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

// Records every line; handy for tests ("did the game log X?").
class MemoryLogSink : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
    bool contains(std::string_view needle) const;
    int count(std::string_view needle) const;
    std::vector<std::string> lines() const;
    std::vector<std::string> errors() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<LogLevel, std::string>> m_lines;
};

class Log {
public:
    static void info(std::string_view line);
    static void error(std::string_view line);
    // nullptr restores the console. The sink is not owned.
    static void setSink(LogSink* sink);
    static LogSink* sink();
    // When false (default true) console output is suppressed; a sink still receives lines.
    static void setConsoleEcho(bool echo);
};

// Installs a sink for the lifetime of the object (tests). Lines still reach the sink that was
// installed before, which gets its place back at the end.
class ScopedLogCapture {
public:
    ScopedLogCapture() : m_tee(sink, Log::sink()) { Log::setSink(&m_tee); }
    ~ScopedLogCapture() { Log::setSink(m_tee.next); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    MemoryLogSink sink;

private:
    struct Tee : LogSink {
        Tee(MemoryLogSink& own, LogSink* previous) : own(own), next(previous) {}
        void write(LogLevel level, std::string_view line) override {
            own.write(level, line);
            if (next) next->write(level, line);
        }
        MemoryLogSink& own;
        LogSink* next;
    };
    Tee m_tee;
};

} // namespace engine
