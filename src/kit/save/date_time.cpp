/*
 * Formats, parses and reads the clock for a six-field local time. The parser takes back what the
 * formatter writes.
 */
#include "kit/save/date_time.h"

#include <cstdio>
#include <ctime>

namespace kit {

std::string DateTime::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    // sscanf needs a terminated string and must not accept trailing junk.
    std::string s(text);
    DateTime t;
    int consumed = 0;
    // The %n adds nothing to the count of 6 but stores the characters read: 19 for "2026/12/22
    // 20:13:05".
    if (std::sscanf(s.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &consumed) != 6 ||
        consumed != static_cast<int>(s.size()))
        return std::nullopt;
    // Second 60 passes because the clock can report a leap second.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 60)
        return std::nullopt;
    return t;
}

DateTime DateTime::now() {
    std::time_t raw = std::time(nullptr);
    std::tm local{};
    localtime_r(&raw, &local);
    // tm counts years from 1900 and months from 0.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

} // namespace kit
