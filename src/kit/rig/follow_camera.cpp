#include "kit/rig/follow_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/angles.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/physics/physics_system.h"

namespace kit {

namespace {
// What may stand in the view along one line from the target to the lens (a crowd beyond that
// is not worth the rays).
constexpr int kMaxBlockersPerLine = 3;

// Every renderer of the object and its children.
std::vector<engine::MeshRenderer*> renderersOf(engine::GameObject& root) {
    std::vector<engine::MeshRenderer*> out;
    std::vector<engine::GameObject*> open{&root};
    while (!open.empty()) {
        engine::GameObject* go = open.back();
        open.pop_back();
        for (engine::MeshRenderer* r : go->getComponents<engine::MeshRenderer>()) out.push_back(r);
        for (engine::Transform* child : go->transform().children()) open.push_back(&child->gameObject());
    }
    return out;
}

glm::quat lookRotation(glm::vec3 forward) {
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), f);
    if (glm::dot(r, r) < 1e-8f) r = glm::vec3(1.0f, 0.0f, 0.0f);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}
} // namespace

void FollowCamera::setTarget(engine::GameObject* target) {
    hideTarget(false);
    seeThrough({});
    m_target = target ? target->ref() : engine::Ref<engine::GameObject>();
    if (target) m_yawDeg = target->transform().yawDeg();
    m_currentDistanceM = -1.0f;
}

void FollowCamera::snap() {
    place(0.0f, true);
}

void FollowCamera::start() {
    snap();
}

void FollowCamera::lateUpdate() {
    place(engine().time().deltaTime(), m_currentDistanceM < 0.0f);
}

void FollowCamera::onDisable() {
    hideTarget(false);
    seeThrough({});
}

bool FollowCamera::seesThrough(const engine::GameObject& object) const {
    return std::any_of(m_seenThrough.begin(), m_seenThrough.end(),
                       [&](const SeenThrough& s) { return s.object.get() == &object; });
}

std::vector<engine::GameObject*> FollowCamera::blockersOfTheView(glm::vec3 lensWS) const {
    std::vector<engine::GameObject*> found;
    engine::GameObject* target = m_target.get();
    auto* sys = engine().system<engine::PhysicsSystem>();
    if (!target || !sys || seeThroughMask == 0) return found;
    // Spheres of the target's width, swept from its feet, middle and pivot to the lens: someone
    // covering a part of the target counts, however short, and a lens inside someone is found
    // from outside their shape.
    const glm::vec3 feet = target->transform().position();
    const float r = seeThroughRadiusM;
    for (float up : {r, 0.5f * (r + pivotHeightM), pivotHeightM}) {
        // On from where each one stands, past all of them (people standing in one another
        // would otherwise be found again from inside), to whoever is beyond.
        std::array<engine::BodyId, kMaxBlockersPerLine> passed{};
        engine::RaycastFilter filter;
        filter.mask = seeThroughMask;
        glm::vec3 from = feet + glm::vec3(0.0f, up, 0.0f);
        for (int i = 0; i < kMaxBlockersPerLine; ++i) {
            filter.ignoreToo = std::span<const engine::BodyId>(passed.data(), static_cast<std::size_t>(i));
            const std::optional<engine::SweepHit> hit = sys->world().sweepSphere(r, from, lensWS, filter);
            if (!hit) break;
            engine::GameObject* blocker = sys->objectOf(hit->body);
            if (blocker && std::find(found.begin(), found.end(), blocker) == found.end()) found.push_back(blocker);
            passed[static_cast<std::size_t>(i)] = hit->body;
            from += (lensWS - from) * hit->fraction;
        }
    }
    return found;
}

void FollowCamera::seeThrough(const std::vector<engine::GameObject*>& blockers) {
    const auto stillBlocks = [&](const SeenThrough& s) {
        engine::GameObject* object = s.object.get();
        return object && std::find(blockers.begin(), blockers.end(), object) != blockers.end();
    };
    for (SeenThrough& s : m_seenThrough)
        if (!stillBlocks(s))
            for (auto& [ref, alpha] : s.renderers)
                if (engine::MeshRenderer* r = ref.get()) r->material.color.a = alpha;
    std::erase_if(m_seenThrough, [&](const SeenThrough& s) { return !stillBlocks(s); });
    // A renderer faded already (a blocker inside another one's family) is faded once: twice,
    // the one restored last would leave it faint for good.
    const auto fadedAlready = [&](const engine::MeshRenderer* r) {
        return std::any_of(m_seenThrough.begin(), m_seenThrough.end(), [&](const SeenThrough& s) {
            return std::any_of(s.renderers.begin(), s.renderers.end(),
                               [&](const auto& faded) { return faded.first.get() == r; });
        });
    };
    for (engine::GameObject* blocker : blockers) {
        if (seesThrough(*blocker)) continue;
        std::vector<engine::MeshRenderer*> renderers = renderersOf(*blocker);
        std::erase_if(renderers, fadedAlready);
        SeenThrough& s = m_seenThrough.emplace_back(SeenThrough{blocker->ref(), {}});
        for (engine::MeshRenderer* r : renderers) {
            s.renderers.emplace_back(r->refAs<engine::MeshRenderer>(), r->material.color.a);
            r->material.color.a *= seeThroughAlpha;
        }
    }
}

void FollowCamera::hideTarget(bool hide) {
    if (!hide) {
        for (const auto& ref : m_hidden)
            if (engine::MeshRenderer* r = ref.get()) r->setEnabled(true);
        m_hidden.clear();
        return;
    }
    engine::GameObject* target = m_target.get();
    if (!m_hidden.empty() || !target) return;
    for (engine::MeshRenderer* r : renderersOf(*target)) {
        if (!r->enabled()) continue; // what other code hid stays theirs to show
        r->setEnabled(false);
        m_hidden.push_back(r->refAs<engine::MeshRenderer>());
    }
}

void FollowCamera::place(float dtS, bool immediate) {
    engine::GameObject* target = m_target.get();
    if (!target || target->isDestroyed()) return;
    const engine::Transform& tt = target->transform();
    const glm::vec3 pivot = tt.position() + glm::vec3(0.0f, pivotHeightM, 0.0f);

    if (yawFollowRate > 0.0f) {
        float away = 1.0f;
        if (!immediate) {
            glm::vec3 moved = tt.position() - m_lastTargetWS;
            moved.y = 0.0f;
            const float len = glm::length(moved);
            const float viewYaw = glm::radians(m_yawDeg);
            const float along =
                len > 1e-5f ? glm::dot(moved / len, glm::vec3(std::sin(viewYaw), 0.0f, std::cos(viewYaw))) : 0.0f;
            away = std::max(0.0f, along);
            away *= away;
        }
        const float k = immediate ? 1.0f : 1.0f - std::exp(-yawFollowRate * away * dtS);
        m_yawDeg += engine::shortestDeltaDeg(m_yawDeg, tt.yawDeg()) * k;
    }
    m_lastTargetWS = tt.position();
    const float yaw = glm::radians(m_yawDeg);
    const float pitch = glm::radians(pitchDeg);
    // From the pivot backwards (against the view) and up.
    const glm::vec3 back(-std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));

    float allowed = distanceM;
    if (auto* sys = engine().system<engine::PhysicsSystem>()) {
        engine::RaycastFilter filter;
        filter.mask = obstacleMask;
        if (auto* col = target->getComponent<engine::Collider>()) filter.ignore = col->bodyId();
        if (auto hit = sys->world().raycast(pivot, pivot + back * distanceM, filter))
            allowed = std::max(minDistanceM, hit->fraction * distanceM - wallMarginM);
    }
    // Pull in at once (never through the wall), ease back out.
    if (immediate || m_currentDistanceM < 0.0f || allowed < m_currentDistanceM)
        m_currentDistanceM = allowed;
    else
        m_currentDistanceM += (allowed - m_currentDistanceM) * (1.0f - std::exp(-positionRate * dtS));

    engine::Transform& t = transform();
    t.setPosition(pivot + back * m_currentDistanceM);
    t.setRotation(lookRotation(-back));
    hideTarget(m_currentDistanceM < hideTargetWithinM);
    seeThrough(blockersOfTheView(t.position()));
}

} // namespace kit
