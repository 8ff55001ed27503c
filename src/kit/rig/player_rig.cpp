/*
 * Moves a character capsule by sweeping it through the physics world rather than letting forces
 * push it. The controls and the view's heading give fixedUpdate() a horizontal step, which it
 * carries out either rising or walking and falling. slide() and descend() only work out capsule
 * centres; fixedUpdate() writes the final one back as a feet position. Vertical speed, the
 * grounded flag and the last feet position carry over between steps, and teleport() resets them.
 */
#include "kit/rig/player_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

namespace kit {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Gap kept between the capsule and what it touches, so the next sweep never starts inside.
constexpr float kSkinM = 0.01f;
constexpr float kMaxFallMs = 50.0f;
constexpr int kSlideIterations = 4;

} // namespace

// A jump is latched until the next fixed step, so a later call with jump false cannot erase a
// press made between two steps.
void PlayerRig::setControls(const RigControls& controls) {
    m_controls = controls;
    if (controls.jump) m_jumpQueued = true;
}

void PlayerRig::setViewObject(engine::GameObject* view) {
    m_view = view ? view->ref() : engine::Ref<engine::GameObject>();
}

float PlayerRig::viewYawDeg() const {
    if (engine::GameObject* v = m_view.get()) return v->transform().yawDeg();
    return m_viewYawDeg;
}

engine::PhysicsWorld* PlayerRig::world() const {
    auto* sys = engine().system<engine::PhysicsSystem>();
    return sys ? &sys->world() : nullptr;
}

engine::BodyId PlayerRig::bodyId() const {
    auto* rb = gameObject().getComponent<engine::RigidBody>();
    return rb ? rb->bodyId() : engine::BodyId{};
}

void PlayerRig::awake() {
    engine::GameObject& go = gameObject();
    engine::Collider* col = nullptr;
    // The first solid collider becomes the rig's capsule, whatever shape it had; triggers are left
    // as they are.
    for (engine::Collider* c : go.getComponents<engine::Collider>())
        if (!c->isTrigger) {
            col = c;
            break;
        }
    if (!col) col = &go.addComponent<engine::Collider>();
    auto* rb = go.getComponent<engine::RigidBody>();
    if (!rb) rb = &go.addComponent<engine::RigidBody>();
    rb->setKinematic(true);
    // The capsule is raised by half its height so that the object's origin is at the feet.
    // fixedUpdate() relies on the same offset.
    col->setCapsule(radiusM, heightM, glm::vec3(0.0f, 0.5f * heightM, 0.0f));
    col->mask = collisionMask;
    col->rebuild();
    m_placed = false;
}

void PlayerRig::onEnable() {
    // Speed and ground contact from before a pause are stale, so the next step clears them.
    m_placed = false;
}

void PlayerRig::teleport(glm::vec3 feetWS, float yawDeg) {
    const glm::quat rot = engine::Transform::yawRotation(yawDeg);
    if (auto* rb = gameObject().getComponent<engine::RigidBody>())
        rb->teleport(feetWS, rot);
    else {
        transform().setPosition(feetWS);
        transform().setRotation(rot);
    }
    // The next step compares against this spot, and would otherwise take the teleport for a move
    // by other code.
    m_lastFeetWS = transform().position();
    m_placed = true;
    m_verticalMs = 0.0f;
    m_velocity = glm::vec3(0.0f);
    m_grounded = false;
}

// Both points are capsule centres, not feet. The rig's own body is ignored, as each sweep starts
// inside it.
std::optional<engine::SweepHit> PlayerRig::sweep(const engine::PhysicsWorld& world, glm::vec3 from,
                                                 glm::vec3 to) const {
    engine::RaycastFilter filter;
    filter.mask = collisionMask;
    filter.ignore = bodyId();
    return world.sweepCapsule(radiusM, heightM, from, to, filter);
}

bool PlayerRig::walkable(const engine::PhysicsWorld& world, const engine::SweepHit& hit, glm::vec3 centre,
                         bool edges) const {
    // A slope is walkable when its normal's y is at least this cosine: for a 45 degree limit,
    // about 0.71.
    const float cosMax = std::cos(glm::radians(maxSlopeDeg));
    if (hit.normal.y >= cosMax) return true;
    if (!edges || hit.normal.y < 0.05f) return false;
    // Step edges report a tilted normal; the face just beyond the edge decides. Only while
    // walking: a jump that catches the top edge of a wall slides off it.
    glm::vec3 toward = hit.point - centre;
    toward.y = 0.0f;
    if (glm::dot(toward, toward) > 1e-8f) toward = glm::normalize(toward);
    // The ray starts 0.03 past the contact and 0.05 above it, and ends 0.10 below it, enough to
    // find the tread behind a stair edge.
    const glm::vec3 origin = hit.point + toward * 0.03f + kUp * 0.05f;
    engine::RaycastFilter filter;
    filter.mask = collisionMask;
    filter.ignore = bodyId();
    auto ray = world.raycast(origin, origin - kUp * 0.15f, filter);
    return ray && ray->normal.y >= cosMax;
}

// Moves up to each contact, drops the part of the remaining motion that points into the surface,
// and goes on with the rest. Motion left after the last pass is discarded.
glm::vec3 PlayerRig::slide(const engine::PhysicsWorld& world, glm::vec3 centre, glm::vec3 motion,
                           bool steepBlocks) const {
    const float cosMax = std::cos(glm::radians(maxSlopeDeg));
    const glm::vec3 wanted = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float len = glm::length(motion);
        if (len < 1e-6f) break;
        const glm::vec3 dir = motion / len;
        auto hit = sweep(world, centre, centre + motion);
        if (!hit) {
            centre += motion;
            break;
        }
        // For a length of 0.1 and a hit at half way, travel is 0.04 and 0.06 is left to slide. The
        // floor at zero avoids backing off when already closer than the gap.
        const float travel = std::max(0.0f, hit->fraction * len - kSkinM);
        centre += dir * travel;
        glm::vec3 n = hit->normal;
        // Walking into something too steep must not lift the capsule: treat it as a wall.
        if (steepBlocks && n.y < cosMax) {
            n.y = 0.0f;
            // A straight-down normal, such as a flat ceiling's, has no sideways part to act as a
            // wall, so the move ends here.
            if (glm::dot(n, n) < 1e-8f) break;
            n = glm::normalize(n);
        }
        glm::vec3 rest = dir * (len - travel);
        rest -= n * glm::dot(rest, n);
        // Never bounce back against the asked direction (corners would jitter).
        if (glm::dot(rest, wanted) <= 0.0f) break;
        motion = rest;
    }
    return centre;
}

// Looks for ground below, with three outcomes: nothing hit lowers the centre by dropM alone, so
// snapM never pulls a walker off a ledge; walkable ground sets it down there; a steep face leaves
// the centre unmoved for the caller to handle.
PlayerRig::Descent PlayerRig::descend(const engine::PhysicsWorld& world, glm::vec3 centre, float dropM,
                                      float snapM, bool edges) const {
    // The extra gap lets the sweep reach ground the capsule already rests just above.
    const float reach = dropM + snapM + kSkinM;
    auto hit = sweep(world, centre, centre - kUp * reach);
    Descent d;
    if (!hit) {
        d.centre = centre - kUp * dropM;
        return d;
    }
    if (walkable(world, *hit, centre, edges)) {
        d.centre = centre - kUp * std::max(0.0f, hit->fraction * reach - kSkinM);
        d.grounded = true;
        return d;
    }
    d.centre = centre;
    d.steep = true;
    return d;
}

void PlayerRig::fixedUpdate() {
    engine::PhysicsWorld* w = world();
    if (!w || bodyId().isNull()) return;
    const engine::PhysicsWorld& physics = *w;
    const float dt = engine().time().fixedDeltaTime();
    engine::Transform& t = transform();

    // Game code that placed the object (fall guard, spawn points) starts the rig afresh there.
    if (!m_placed || glm::distance(t.position(), m_lastFeetWS) > 1e-4f) {
        m_verticalMs = 0.0f;
        m_grounded = false;
        m_placed = true;
    }
    const float halfHeight = 0.5f * heightM;
    const glm::vec3 start = t.position() + kUp * halfHeight;
    glm::vec3 centre = start;

    glm::vec2 stick = glm::clamp(m_controls.move, glm::vec2(-1.0f), glm::vec2(1.0f));
    // A diagonal (1, 1) becomes about (0.71, 0.71), so it is no faster than straight ahead, while
    // partial pushes keep their strength.
    if (glm::length(stick) > 1.0f) stick = glm::normalize(stick);
    const float yaw = glm::radians(viewYawDeg());
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    const glm::vec3 wish =
        (right * stick.x + forward * stick.y) * (m_controls.run ? runSpeedMs : walkSpeedMs);
    const glm::vec3 stepMove = wish * dt;

    if (m_jumpQueued && m_grounded) {
        m_verticalMs = jumpSpeedMs;
        m_grounded = false;
    }
    // Cleared even when no jump happened: a press in mid-air is not saved for the landing.
    m_jumpQueued = false;
    // A jump begun just above already counts as airborne, so gravity acts in its first step too.
    if (!m_grounded) m_verticalMs = std::max(-kMaxFallMs, m_verticalMs + physics.gravity().y * dt);

    if (m_verticalMs > 0.0f) {
        const float rise = m_verticalMs * dt;
        if (auto hit = sweep(physics, centre, centre + kUp * rise)) {
            centre.y += std::max(0.0f, hit->fraction * rise - kSkinM);
            m_verticalMs = 0.0f; // head against a ceiling
        } else {
            centre.y += rise;
        }
        centre = slide(physics, centre, stepMove, true);
        m_grounded = false;
    } else {
        const bool wasGrounded = m_grounded;
        // Never negative in this branch, and zero for a grounded rig, whose vertical speed was
        // cleared on landing.
        const float fall = -m_verticalMs * dt;
        // Grounded and moving: lift by a step, move, then put the feet down again.
        const float stepUp = (wasGrounded && glm::dot(stepMove, stepMove) > 1e-12f) ? stepHeightM : 0.0f;
        glm::vec3 raised = centre;
        if (stepUp > 0.0f) {
            auto hit = sweep(physics, centre, centre + kUp * stepUp);
            raised.y += hit ? std::max(0.0f, hit->fraction * stepUp - kSkinM) : stepUp;
        }
        const float snap = wasGrounded ? stepHeightM : 0.0f; // follow stairs and slopes down
        glm::vec3 moved = slide(physics, raised, stepMove, true);
        // The drop undoes the lift actually achieved. With a lift and snap of 0.3 and no fall, it
        // searches 0.61 down but sinks only 0.3 if nothing is there.
        Descent d = descend(physics, moved, (raised.y - centre.y) + fall, snap, wasGrounded);
        if (stepUp > 0.0f && !d.steep) {
            // Under a low lintel the lift itself catches: walk through unlifted when that goes further.
            const glm::vec3 flat = slide(physics, centre, stepMove, true);
            const auto level = [](glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); };
            // Only horizontal progress is compared, and the small margin keeps the lifted move
            // when both go equally far.
            if (level(flat - centre) > level(moved - raised) + 1e-4f) {
                const Descent flatDown = descend(physics, flat, fall, snap, wasGrounded);
                if (!flatDown.steep) {
                    moved = flat;
                    d = flatDown;
                }
            }
        }
        if (d.steep && stepUp > 0.0f) {
            // The lift put the feet on a steep face: redo the move without it.
            moved = slide(physics, centre, stepMove, true);
            d = descend(physics, moved, fall, snap, wasGrounded);
        }
        if (d.steep) {
            // With steepBlocks off, the true normal is kept and the capsule slides down the face.
            // The minimum distance gets it moving even when fall is still zero; being ungrounded,
            // it gains speed from the next step on.
            centre = slide(physics, moved, -kUp * std::max(fall, kSkinM), false);
            m_grounded = false;
        } else {
            centre = d.centre;
            m_grounded = d.grounded;
            if (m_grounded) m_verticalMs = 0.0f;
        }
    }

    // Taken from the distance really covered, so pushing against a wall reads as nearly no speed.
    m_velocity = (centre - start) / dt;
    // Below 0.01 m/s the wish has no useful direction, so the rig keeps its facing.
    if (glm::dot(wish, wish) > 1e-4f) {
        const float targetYaw = glm::degrees(std::atan2(wish.x, wish.z));
        const float current = t.yawDeg();
        const float delta = engine::shortestDeltaDeg(current, targetYaw);
        // At 720 degrees per second and a 0.02 s step, the turn is at most 14.4 degrees, taken the
        // shorter way round.
        const float maxTurn = turnSpeedDegS * dt;
        t.setYawDeg(current + std::clamp(delta, -maxTurn, maxTurn));
    }
    t.setPosition(centre - kUp * halfHeight);
    // Read back after the write, so the next step can tell a move by other code from its own.
    m_lastFeetWS = t.position();
}

} // namespace kit
