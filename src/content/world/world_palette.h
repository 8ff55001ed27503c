/*
 * Fixed colour constants as red, green, blue and alpha, with channels between 0 and 1 and alpha 1
 * throughout. Nothing here runs or holds state. Being constexpr at namespace scope, the values
 * have internal linkage, so several source files can include the header without clashing
 * definitions, and a changed colour takes effect only where those files are recompiled.
 */
#pragma once
// The colours of the school grounds, one per material, so every area reads the same way.
#include <glm/glm.hpp>

namespace Velmora::content::world::palette {

constexpr glm::vec4 kGrass{0.47f, 0.70f, 0.36f, 1};
// Only 0.02 to 0.03 per channel below kGrass, so the two differ faintly side by side; changing one
// alone alters that contrast.
constexpr glm::vec4 kGrassDark{0.44f, 0.67f, 0.34f, 1};
constexpr glm::vec4 kAsphalt{0.29f, 0.30f, 0.33f, 1};
constexpr glm::vec4 kLine{0.96f, 0.96f, 0.93f, 1};
constexpr glm::vec4 kLineYellow{0.96f, 0.80f, 0.22f, 1};
constexpr glm::vec4 kPaving{0.60f, 0.56f, 0.50f, 1};
constexpr glm::vec4 kConcrete{0.70f, 0.70f, 0.68f, 1};
constexpr glm::vec4 kTownGround{0.56f, 0.58f, 0.54f, 1};
constexpr glm::vec4 kKerb{0.86f, 0.86f, 0.84f, 1};

constexpr glm::vec4 kSchoolWall{0.93f, 0.72f, 0.50f, 1};
constexpr glm::vec4 kSchoolTrim{0.97f, 0.94f, 0.87f, 1};
constexpr glm::vec4 kRoof{0.58f, 0.32f, 0.26f, 1};
constexpr glm::vec4 kGlass{0.36f, 0.53f, 0.70f, 1};
constexpr glm::vec4 kFrame{0.92f, 0.92f, 0.92f, 1};
constexpr glm::vec4 kFloor{0.78f, 0.74f, 0.64f, 1};
constexpr glm::vec4 kInteriorWall{0.95f, 0.92f, 0.84f, 1};
constexpr glm::vec4 kWood{0.62f, 0.43f, 0.28f, 1};
constexpr glm::vec4 kStairs{0.74f, 0.71f, 0.66f, 1};
constexpr glm::vec4 kRailing{0.33f, 0.37f, 0.42f, 1};
constexpr glm::vec4 kDesk{0.70f, 0.56f, 0.38f, 1};
constexpr glm::vec4 kBoard{0.20f, 0.36f, 0.28f, 1};

constexpr glm::vec4 kPot{0.74f, 0.39f, 0.24f, 1};
constexpr glm::vec4 kLeaves{0.24f, 0.55f, 0.26f, 1};
// Lighter than kLeaves in each channel, most in red (0.24 to 0.36).
constexpr glm::vec4 kLeavesLight{0.36f, 0.64f, 0.30f, 1};
constexpr glm::vec4 kTrunk{0.46f, 0.33f, 0.22f, 1};

constexpr glm::vec4 kSignBlue{0.14f, 0.33f, 0.68f, 1};
constexpr glm::vec4 kSignPost{0.55f, 0.57f, 0.60f, 1};
constexpr glm::vec4 kSignText{0.98f, 0.98f, 0.96f, 1};
constexpr glm::vec4 kBoothBody{0.22f, 0.50f, 0.78f, 1};
constexpr glm::vec4 kScreen{0.10f, 0.85f, 0.95f, 1};
constexpr glm::vec4 kBridge{0.66f, 0.66f, 0.64f, 1};
constexpr glm::vec4 kBarrierRed{0.85f, 0.20f, 0.18f, 1};

constexpr glm::vec4 kSea{0.16f, 0.42f, 0.64f, 1};
constexpr glm::vec4 kSand{0.90f, 0.84f, 0.64f, 1};
constexpr glm::vec4 kHill{0.40f, 0.60f, 0.34f, 1};
// Greyer than kHill: the gap between its strongest and weakest channel is 0.18 rather than 0.26.
constexpr glm::vec4 kHillHigh{0.52f, 0.58f, 0.40f, 1};
constexpr glm::vec4 kRock{0.56f, 0.54f, 0.50f, 1};

} // namespace Velmora::content::world::palette
