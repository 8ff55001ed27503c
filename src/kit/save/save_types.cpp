/*
 * Reduces a rotation to a heading and a transform to log text, and builds settings with encryption
 * on.
 */
#include "kit/save/save_types.h"

#include <cmath>
#include <cstdio>
#include <glm/trigonometric.hpp>

namespace kit {

float TransformRecord::yawDeg() const {
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // x goes first so the angle starts at +z: forward (1, 0, 0) gives atan2(1, 0), 90 degrees.
    return glm::degrees(std::atan2(forward.x, forward.z));
}

SaveSettings gameSaveSettings(std::string path, std::string password) {
    return SaveSettings{std::move(path), true, std::move(password)};
}

std::string describe(const TransformRecord& t) {
    char buf[96];
    // Text from huge coordinates is cut at 95 characters, still terminated.
    std::snprintf(buf, sizeof buf, "%.2f, %.2f, %.2f yaw %.1f", t.position.x, t.position.y, t.position.z, t.yawDeg());
    return buf;
}

} // namespace kit
