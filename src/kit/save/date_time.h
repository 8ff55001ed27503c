#pragma once
// A wall-clock moment in local time, second resolution: what the save store keeps for
// "last played" style values and what analytics stamps on each event.
#include <optional>
#include <string>
#include <string_view>

namespace kit {

struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "2026/12/22 20:13:05"
    std::string toString() const;
    // Inverse of toString; nullopt for anything else or out-of-range fields.
    static std::optional<DateTime> parse(std::string_view text);
    static DateTime now();

    bool operator==(const DateTime&) const = default;
};

} // namespace kit
