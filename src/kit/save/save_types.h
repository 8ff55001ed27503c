#pragma once
// Value types the save store can hold besides the scalars, and the per-file settings.
// Kept apart from the store so game code can name them without pulling in the store.
#include "kit/save/date_time.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace kit {

// Rows by columns.
using StringGrid = std::vector<std::vector<std::string>>;

struct TransformRecord {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    // Heading about the vertical axis in degrees: 0 faces +z, 90 faces +x. Range (-180, 180].
    float yawDeg() const;

    bool operator==(const TransformRecord&) const = default;
};

struct SaveSettings {
    std::string path; // relative to the store's data folder
    bool encrypt = true;
    std::string password;
};

// "x, y, z yaw Y" with two decimals, for log lines.
std::string describe(const TransformRecord& t);

// The game's settings for one of its files: encrypted with the build's password.
SaveSettings gameSaveSettings(std::string path, std::string password);

// A save file that could not be read this run; the game tells the player about it.
struct DamagedFile {
    std::string path;    // relative to the data folder
    std::string movedTo; // relative path of the moved-aside copy; empty when left in place
    std::string reason;
    // Left in place and never written over this run (it exists but could not be read, or
    // could not be moved aside): what the player chose or fixed outside the game is kept.
    bool keptInPlace = false;
};

} // namespace kit
