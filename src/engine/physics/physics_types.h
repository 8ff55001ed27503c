#pragma once
// Plain value types of the physics layer: handles, shape and body definitions, query results.
// Definitions carry sensible defaults so callers only fill what differs (metres, kg, seconds).
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Generation-checked handle: a handle to a destroyed body stays harmless (every call ignores it).
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 = never valid
    bool isNull() const { return generation == 0; }
    friend bool operator==(BodyId a, BodyId b) = default;
    friend auto operator<=>(BodyId a, BodyId b) = default;
};

enum class BodyType { Static, Dynamic, Kinematic };
enum class ShapeType { Box, Sphere, Capsule, ConvexHull, TriangleMesh, Plane };

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr std::uint32_t layerBit(int layer) {
    return 1u << (static_cast<unsigned>(layer) & 31u);
}

struct ShapeDef {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};        // box
    float radius = 0.5f;                // sphere, capsule
    float height = 1.0f;                // capsule: total height including both caps (Y axis)
    std::vector<glm::vec3> points;      // convex hull points / mesh positions
    std::vector<std::uint32_t> indices; // mesh triangles (3 per triangle)
    glm::vec3 planeNormal{0.0f, 1.0f, 0.0f};
    float planeConstant = 0.0f; // plane: dot(normal, p) == constant
    // Shifts the shape relative to the body origin (= centre of mass); a car lowers its
    // centre of mass by raising its box this way.
    glm::vec3 localOffset{0.0f};

    static ShapeDef box(glm::vec3 half);
    static ShapeDef sphere(float r);
    static ShapeDef capsule(float r, float totalHeight);
    static ShapeDef convexHull(std::vector<glm::vec3> pts);
    static ShapeDef mesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> tris);
    static ShapeDef plane(glm::vec3 normal, float constant);
};

struct BodyDef {
    BodyType type = BodyType::Static;
    float mass = 1.0f; // dynamic only
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ShapeDef shape;
    // Triggers never collide; they report overlaps as enter/leave events. A trigger is
    // static or kinematic (a dynamic request is treated as kinematic).
    bool isTrigger = false;
    int layer = 0;                   // 0..31, the body's own collision group
    std::uint32_t mask = kAllLayers; // layers it collides with (triggers: layers they report)
    float friction = 0.6f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    std::uint64_t userData = 0;
    bool enabled = true;
    bool allowSleep = true; // false keeps a dynamic body awake (driven cars)
};

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct RaycastHit {
    BodyId body;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float fraction = 1.0f; // 0 at `from`, 1 at `to`
    std::uint64_t userData = 0;
};

// A shape swept along a straight path; the normal points from the surface hit towards the shape.
struct SweepHit {
    BodyId body;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float fraction = 1.0f; // of the path travelled before touching
};

struct RaycastFilter {
    std::uint32_t mask = kAllLayers;
    BodyId ignore; // e.g. the caster's own body
    bool hitTriggers = false;
    // More bodies to pass through (a look that goes on past several); the caller keeps the
    // list alive for the query.
    std::span<const BodyId> ignoreToo;
};

// One per (trigger, other) pair and transition. User data are copied in so a leave caused by
// removing a body still tells who it was.
struct TriggerEvent {
    BodyId trigger;
    BodyId other;
    bool enter = true;
    std::uint64_t triggerUserData = 0;
    std::uint64_t otherUserData = 0;
};

} // namespace engine
