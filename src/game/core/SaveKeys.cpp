/*
 * Turns the key table into text rows by visiting each key and choosing, at compile time, how its
 * type is described.
 */
#include "game/core/SaveKeys.h"

#include <type_traits>

namespace Velmora::SaveKeys {

namespace {

template <kit::SaveValue T>
std::string fallbackText(const std::optional<T>& fallback, const char* whenMissing) {
    // A row whose default is itself an empty optional, such as DrivingCar_Name, still has a
    // fallback, so its value is printed and not the missing text.
    return fallback ? kit::saveValueText(*fallback) : std::string(whenMissing ? whenMissing : "none");
}

} // namespace

std::vector<RowText> Describe() {
    std::vector<RowText> rows;
    ForEachRow([&rows](const auto& row) {
        using Row = std::decay_t<decltype(row)>;
        // The choice must be made at compile time, because a PrefKey has no file member and the
        // other branch would not compile for it.
        if constexpr (std::is_same_v<Row, PrefKey>) {
            rows.push_back({"preferences", row.name, "int",
                            row.fallback ? std::to_string(*row.fallback) : std::string(row.whenMissing)});
        } else {
            using T = std::decay_t<decltype(*row.fallback)>;
            // A family has no single name, so its pattern is listed, for example "<car>_fuel".
            if constexpr (std::is_same_v<Row, KeyFamily<T>>)
                rows.push_back({row.file, row.Pattern(), kit::saveTypeName<T>(), fallbackText(row.fallback, row.whenMissing)});
            else
                rows.push_back({row.file, row.name, kit::saveTypeName<T>(), fallbackText(row.fallback, row.whenMissing)});
        }
    });
    return rows;
}

} // namespace Velmora::SaveKeys
