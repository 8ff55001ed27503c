/*
 * Supplies the app's version, language, local time, link opening and default folders. The
 * constructor takes the language from the environment and the clock from the system, and the
 * setters can replace both. Link opening goes through a check and then an installed opener;
 * without one it only logs.
 */
#include "engine/core/app_info.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/log.h"

#ifndef VELMORA_VERSION
// Used when the build does not define a version.
#define VELMORA_VERSION "0.0.0"
#endif

namespace engine {

std::string LocalDateTime::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

AppInfo::AppInfo() : m_version(VELMORA_VERSION), m_language(detectSystemLanguage()), m_clock(&AppInfo::systemNow) {}

LocalDateTime AppInfo::systemNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // std::tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Tries full names first, then a two-letter code that ends the text or is followed by a separator.
// "ja_JP.UTF-8" has code "ja" and '_' at index 2, so it gives "Japanese"; "jav" matches neither
// and gives "Unknown".
std::string AppInfo::languageFromLocale(const std::string& locale) {
    std::string lower;
    for (char c : locale) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Entry {
        const char* code;
        const char* name;
    };
    static const Entry kNames[] = {
        {"ja", "Japanese"},   {"en", "English"},    {"fr", "French"},  {"de", "German"},
        {"zh", "Chinese"},    {"ko", "Korean"},     {"es", "Spanish"}, {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"},    {"nl", "Dutch"},   {"sv", "Swedish"},
    };
    for (const Entry& e : kNames) {
        std::string name = e.name;
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        if (lower == name) return e.name;
    }
    const std::string code = lower.substr(0, 2);
    if (lower.size() >= 2 && (lower.size() == 2 || lower[2] == '_' || lower[2] == '-' || lower[2] == '.'))
        for (const Entry& e : kNames)
            if (code == e.code) return e.name;
    return "Unknown";
}

std::string AppInfo::detectSystemLanguage() {
    // The first variable that is set and not empty decides, in the POSIX order of precedence. A C
    // locale ends the search rather than passing to the next variable: LC_ALL=C with LANG=fr_FR
    // gives "English".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        const std::string locale(v);
        // The C locale ("C", "C.UTF-8", "POSIX") names no language.
        if (locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX") break;
        return languageFromLocale(locale);
    }
    return "English";
}

bool AppInfo::isSafeUrl(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("https://") || starts("http://"))) return false;
    // Refuses spaces, control characters and DEL anywhere in the link.
    return std::none_of(url.begin(), url.end(), [](char c) { return c < 0x21 || c == 0x7f; });
}

bool AppInfo::openUrl(const std::string& url) const {
    if (!isSafeUrl(url)) {
        Log::error("Refused to open a link that is not http or https");
        return false;
    }
    if (!m_opener) {
        Log::info("Open URL (no browser in this run): " + url);
        return false;
    }
    return m_opener(url);
}

// An empty variable counts as unset. With neither variable the folder is relative to the working
// directory, for example ".game-data" for "game".
std::filesystem::path AppInfo::defaultDataDir(const std::string& appFolder) {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / appFolder;
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share" / appFolder;
    return std::filesystem::path("." + appFolder + "-data");
}

std::filesystem::path AppInfo::defaultConfigDir(const std::string& appFolder) {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / appFolder;
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".config" / appFolder;
    return std::filesystem::path("." + appFolder + "-config");
}

} // namespace engine
