#pragma once
// Angle helpers shared by everything that turns toward a heading.
#include <cmath>

namespace engine {

// The signed turn in degrees from one heading to another, the short way round (-180..180).
inline float shortestDeltaDeg(float fromDeg, float toDeg) {
    float d = std::fmod(toDeg - fromDeg, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

} // namespace engine
