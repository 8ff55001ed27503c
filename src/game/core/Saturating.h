#pragma once
// Counters that outlive the process (kept in preferences) stop at the top instead of wrapping
// into negative numbers that would turn every rule built on them upside down.
#include <limits>

namespace Velmora {

constexpr int SaturatingIncrement(int value) {
    return value >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : value + 1;
}

} // namespace Velmora
