#pragma once
// Facts about the running app that the game may ask for: version, device language,
// local date and time (injectable for tests), URL opening, quality level, folders.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
    // "2026/12/22 20:13:05": the general date-and-time form used in logs and done marks.
    std::string toString() const;
};

class AppInfo {
public:
    AppInfo();

    const std::string& version() const { return m_version; }
    void setVersion(std::string v) { m_version = std::move(v); }

    // Language name as the engine spells it: "Japanese", "English", "French", ...
    const std::string& systemLanguage() const { return m_language; }
    void setSystemLanguage(std::string name) { m_language = std::move(name); }
    // Maps a locale ("ja_JP.UTF-8", "fr", "C") or a plain name ("japanese") to a language name.
    static std::string languageFromLocale(const std::string& locale);
    static std::string detectSystemLanguage();

    LocalDateTime now() const { return m_clock(); }
    void setClock(std::function<LocalDateTime()> clock) { m_clock = std::move(clock); }
    static LocalDateTime systemNow();

    // Only http and https links are opened; the backend installs the opener.
    bool openUrl(const std::string& url) const;
    void setUrlOpener(std::function<bool(const std::string&)> opener) { m_opener = std::move(opener); }
    static bool isSafeUrl(const std::string& url);

    // Puts text on the system clipboard; false when this run has none (headless, tests).
    bool copyToClipboard(const std::string& text) const { return m_clipboard && m_clipboard(text); }
    void setClipboardWriter(std::function<bool(const std::string&)> writer) { m_clipboard = std::move(writer); }

    int qualityLevel() const { return m_quality; }
    void setQualityLevel(int level) { m_quality = level; }

    const std::filesystem::path& dataDir() const { return m_dataDir; }
    void setDataDir(std::filesystem::path dir) { m_dataDir = std::move(dir); }
    // The XDG folders of the app named appFolder ("$XDG_DATA_HOME/<appFolder>", ...).
    static std::filesystem::path defaultDataDir(const std::string& appFolder);
    static std::filesystem::path defaultConfigDir(const std::string& appFolder);

private:
    std::string m_version;
    std::string m_language;
    std::function<LocalDateTime()> m_clock;
    std::function<bool(const std::string&)> m_opener;
    std::function<bool(const std::string&)> m_clipboard;
    int m_quality = 3;
    std::filesystem::path m_dataDir;
};

} // namespace engine
