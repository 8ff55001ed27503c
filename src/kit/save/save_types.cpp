#include "kit/save/save_types.h"

#include <cmath>
#include <glm/trigonometric.hpp>

namespace kit {

float TransformRecord::yawDeg() const {
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

SaveSettings gameSaveSettings(std::string path, std::string password) {
    return SaveSettings{std::move(path), true, std::move(password)};
}

} // namespace kit
