#include "kit/wander/npc_wander.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

namespace kit {

namespace {
constexpr int kTargetTries = 10;
constexpr float kArriveM = 0.25f;
constexpr float kFacingDeg = 20.0f;
// Walks shorter than this are not worth getting up for.
constexpr float kMinWalkM = 1.2f;
constexpr float kFloorProbeStepM = 0.5f;
// The way ahead is looked at again after this much walking: the last look reached well past it.
constexpr float kRecheckM = 0.1f;

} // namespace

engine::RaycastFilter NpcWander::filter(std::uint32_t mask) const {
    engine::RaycastFilter f;
    f.mask = mask;
    if (auto* rb = gameObject().getComponent<engine::RigidBody>()) f.ignore = rb->bodyId();
    return f;
}

void NpcWander::start() {
    // People standing side by side should not all set off on the same frame.
    rest(0.2f, restMaxS);
}

void NpcWander::wander() {
    m_state = State::Resting;
    rest(0.3f, 1.0f);
}

void NpcWander::resumeMovement() {
    m_stopped = false;
    m_wayChecked = false; // someone may stand in the way now
}

void NpcWander::rest(float minS, float maxS) {
    m_state = State::Resting;
    m_wayChecked = false;
    m_restLeftS = engine().random().range(minS, std::max(minS, maxS));
}

bool NpcWander::floorUnder(glm::vec3 feet) const {
    const auto* physics = engine().system<engine::PhysicsSystem>();
    if (!physics) return true;
    const auto hit =
        physics->raycast(feet + glm::vec3(0, 0.4f, 0), feet - glm::vec3(0, maxDropM, 0), filter(floorMask));
    return hit.has_value();
}

bool NpcWander::pathIsClear(glm::vec3 fromFeet, glm::vec3 toFeet) const {
    const auto* physics = engine().system<engine::PhysicsSystem>();
    if (!physics) return true;
    const glm::vec3 chest{0.0f, chestHeightM, 0.0f};
    const glm::vec3 along = toFeet - fromFeet;
    const float length = glm::length(along);
    if (length < 1e-3f) return true;
    // Reach a little past the goal so the body fits there too.
    const glm::vec3 end = toFeet + along / length * bodyRadiusM;
    if (physics->world().sweepSphere(bodyRadiusM, fromFeet + chest, end + chest, filter(obstacleMask)))
        return false;
    const int probes = static_cast<int>(std::ceil(length / kFloorProbeStepM));
    for (int i = 1; i <= probes; ++i)
        if (!floorUnder(fromFeet + along * (static_cast<float>(i) / static_cast<float>(probes))))
            return false;
    return true;
}

bool NpcWander::pickTarget() {
    engine::Random& random = engine().random();
    const glm::vec3 at = transform().position();
    for (int i = 0; i < kTargetTries; ++i) {
        const glm::vec3 goal{random.range(areaMinXZ.x, areaMaxXZ.x), at.y,
                             random.range(areaMinXZ.y, areaMaxXZ.y)};
        if (glm::distance(goal, at) < kMinWalkM) continue;
        if (!pathIsClear(at, goal)) continue;
        m_target = goal;
        m_state = State::Turning;
        m_wayChecked = false;
        return true;
    }
    return false;
}

void NpcWander::update() {
    const float dt = engine().time().deltaTime();
    if (m_stopped || dt <= 0.0f) return;
    switch (m_state) {
    case State::Resting:
        m_restLeftS -= dt;
        if (m_restLeftS <= 0.0f && !pickTarget()) rest(0.5f, 1.5f);
        return;
    case State::Turning:
    case State::Walking:
        break;
    }
    const glm::vec3 at = transform().position();
    glm::vec3 to = m_target - at;
    to.y = 0.0f;
    const float distance = glm::length(to);
    if (distance < kArriveM) {
        rest(restMinS, restMaxS);
        return;
    }
    const float wantYaw = glm::degrees(std::atan2(to.x, to.z));
    const float gap = engine::shortestDeltaDeg(transform().yawDeg(), wantYaw);
    const float turn = std::clamp(gap, -turnSpeedDegS * dt, turnSpeedDegS * dt);
    transform().setYawDeg(transform().yawDeg() + turn);
    if (m_state == State::Turning) {
        if (std::abs(gap - turn) < kFacingDeg) m_state = State::Walking;
        return;
    }
    // Look a stride ahead as it goes: the way may have been blocked since it was chosen. The look
    // reaches past the next few frames' steps, so it is taken again only every kRecheckM.
    const glm::vec3 dir = to / distance;
    const float stepM = std::min(distance, walkSpeedMs * dt);
    const glm::vec3 next = at + dir * stepM;
    if (!m_wayChecked || glm::distance(at, m_checkedFrom) >= kRecheckM) {
        const glm::vec3 probe = at + dir * std::min(distance, bodyRadiusM + 0.3f);
        if (!pathIsClear(at, probe) || !floorUnder(next)) {
            rest(0.6f, 1.6f);
            return;
        }
        m_wayChecked = true;
        m_checkedFrom = at;
    }
    transform().setPosition(next);
}

} // namespace kit
