#pragma once
// Whole-string number parsing for the command line and input scripts: the entire text must be
// the number, it must fit the type, and a real number must be finite. sscanf and stream reads
// wrap or saturate silently on overflow and take "nan"; these refuse.
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace Velmora::app {

template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace Velmora::app
