#pragma once
// Small static tracks for driving tests: ground plane, ramps, a loop and road centrelines.
// Ground is a plane or a triangle mesh, never a huge box (wheel rays misjudge those).
#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/physics/physics_world.h"

namespace vehicle_test {

constexpr float kStep = 1.0f / 60.0f;

inline engine::BodyId addGroundPlane(engine::PhysicsWorld& world, float heightM = 0.0f) {
    engine::BodyDef def;
    def.shape = engine::ShapeDef::plane({0, 1, 0}, heightM);
    def.friction = 0.9f;
    return world.createBody(def);
}

// A strip of quads through the given centre points (x spans -w/2..w/2), as one static mesh.
inline engine::BodyId addStrip(engine::PhysicsWorld& world, const std::vector<glm::vec3>& centres,
                               float widthM) {
    std::vector<glm::vec3> points;
    std::vector<std::uint32_t> tris;
    for (const glm::vec3& c : centres) {
        points.push_back(c + glm::vec3(-widthM * 0.5f, 0, 0));
        points.push_back(c + glm::vec3(widthM * 0.5f, 0, 0));
    }
    for (std::uint32_t i = 0; i + 1 < centres.size(); ++i) {
        const std::uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        tris.insert(tris.end(), {a, c, b, b, c, d});
    }
    engine::BodyDef def;
    def.shape = engine::ShapeDef::mesh(std::move(points), std::move(tris));
    def.friction = 0.9f;
    return world.createBody(def);
}

// Flat run-up from z = -runUpM to 0, then a straight climb at the given grade (rise/run),
// then a flat top. Heading +z.
inline engine::BodyId addRamp(engine::PhysicsWorld& world, float grade, float rampLengthM,
                              float runUpM = 40.0f) {
    const float run = rampLengthM;
    const float rise = grade * run;
    return addStrip(world, {{0, 0, -runUpM}, {0, 0, 0}, {0, rise, run}, {0, rise, run + 60.0f}}, 8.0f);
}

// A vertical circle in the y-z plane touching the ground at z = startZ, driven from -z.
// It ends at endDeg so the way in stays clear of the way down.
inline engine::BodyId addLoop(engine::PhysicsWorld& world, float radiusM, float startZ,
                              float endDeg = 300.0f) {
    std::vector<glm::vec3> centres;
    const int segments = 120;
    for (int i = 0; i <= segments; ++i) {
        const float a = glm::radians(endDeg) * static_cast<float>(i) / segments;
        centres.push_back({0.0f, radiusM * (1.0f - std::cos(a)), startZ + radiusM * std::sin(a)});
    }
    return addStrip(world, centres, 5.0f);
}

// A full vertical loop that drifts sideways by shiftM over its turn (a corkscrew), so the
// way out at x = shiftM clears the way in at x = 0. Returns the centreline at road level.
inline std::vector<glm::vec3> addCorkscrewLoop(engine::PhysicsWorld& world, float radiusM, float shiftM,
                                               float startZ) {
    std::vector<glm::vec3> centres;
    const int segments = 144;
    for (int i = 0; i <= segments; ++i) {
        const float f = static_cast<float>(i) / segments;
        const float a = glm::radians(360.0f) * f;
        // Eased so the sideways drift starts and ends gently, as a built loop would.
        const float drift = shiftM * 0.5f * (1.0f - std::cos(glm::pi<float>() * f));
        centres.push_back({drift, radiusM * (1.0f - std::cos(a)), startZ + radiusM * std::sin(a)});
    }
    addStrip(world, centres, 5.0f);
    return centres;
}

} // namespace vehicle_test
