#include "engine/physics/physics_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {
// Game code placing an object is told apart from our own write-back by this margin: parent
// chains and quaternion normalisation change the last bits of what we wrote.
constexpr float kMovedEpsM = 1e-5f;
constexpr float kTurnedEps = 1e-6f;
// A kinematic body moved further than this in one step jumped: it is warped, not swept,
// so it does not fling what it lands next to.
constexpr float kKinematicJumpM = 2.0f;

bool differs(const Pose& a, const Pose& b) {
    const glm::vec3 d = a.position - b.position;
    if (glm::dot(d, d) > kMovedEpsM * kMovedEpsM) return true;
    return 1.0f - std::abs(glm::dot(a.rotation, b.rotation)) > kTurnedEps;
}

Pose poseOf(const Transform& t) {
    return Pose{t.position(), t.rotation()};
}
} // namespace

PhysicsSystem::PhysicsSystem(glm::vec3 gravity) : m_world(gravity) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem::Entry* PhysicsSystem::entryOf(BodyId id) {
    if (id.isNull() || id.index >= m_entries.size() || m_entries[id.index].id != id) return nullptr;
    return &m_entries[id.index];
}
const PhysicsSystem::Entry* PhysicsSystem::entryOf(BodyId id) const {
    return const_cast<PhysicsSystem*>(this)->entryOf(id);
}

Collider* PhysicsSystem::colliderOf(BodyId id) const {
    const Entry* e = entryOf(id);
    return e ? e->collider.get() : nullptr;
}

GameObject* PhysicsSystem::objectOf(BodyId id) const {
    Collider* c = colliderOf(id);
    return c ? &c->gameObject() : nullptr;
}

std::optional<RaycastHit> PhysicsSystem::raycast(glm::vec3 fromWS, glm::vec3 toWS,
                                                 const RaycastFilter& filter) const {
    return m_world.raycast(fromWS, toWS, filter);
}

namespace {
void insertSorted(std::vector<std::uint32_t>& slots, std::uint32_t slot) {
    auto it = std::lower_bound(slots.begin(), slots.end(), slot);
    if (it == slots.end() || *it != slot) slots.insert(it, slot);
}
void eraseSorted(std::vector<std::uint32_t>& slots, std::uint32_t slot) {
    auto it = std::lower_bound(slots.begin(), slots.end(), slot);
    if (it != slots.end() && *it == slot) slots.erase(it);
}
} // namespace

void PhysicsSystem::remember(Entry& entry, const Transform& t) {
    entry.lastWS = poseOf(t);
    entry.lastChange = t.changeCount();
    entry.known = true;
}

void PhysicsSystem::registerCollider(Collider& collider, BodyId id) {
    if (id.isNull()) return;
    if (m_entries.size() <= id.index) m_entries.resize(id.index + 1);
    Entry& e = m_entries[id.index];
    e.id = id;
    e.collider = collider.refAs<Collider>();
    remember(e, collider.transform());
    const bool still = m_world.type(id) == BodyType::Static && !m_world.isTrigger(id);
    eraseSorted(still ? m_moving : m_still, id.index);
    insertSorted(still ? m_still : m_moving, id.index);
}

void PhysicsSystem::unregisterCollider(BodyId id) {
    if (Entry* e = entryOf(id)) {
        *e = Entry{};
        eraseSorted(m_moving, id.index);
        eraseSorted(m_still, id.index);
    }
    for (auto it = m_entered.begin(); it != m_entered.end();) {
        if (it->first.first == id || it->first.second == id)
            it = m_entered.erase(it);
        else
            ++it;
    }
}

void PhysicsSystem::markSynced(BodyId id) {
    Entry* e = entryOf(id);
    if (!e) return;
    if (Collider* c = e->collider.get()) remember(*e, c->transform());
}

void PhysicsSystem::syncEntry(Entry& entry, bool warp) {
    const BodyId id = entry.id;
    Collider* c = entry.collider.get();
    if (!c || !m_world.isEnabled(id)) return;
    const Pose now = poseOf(c->transform());
    entry.lastChange = c->transform().changeCount();
    if (entry.known && !differs(now, entry.lastWS)) return;
    const BodyType type = m_world.type(id);
    if (warp || type == BodyType::Dynamic) {
        // Game code placed a simulated object: it starts again from rest there.
        m_world.teleport(id, now.position, now.rotation);
    } else if (type == BodyType::Kinematic &&
               glm::distance(now.position, m_world.pose(id).position) > kKinematicJumpM) {
        m_world.teleport(id, now.position, now.rotation);
    } else {
        m_world.setPose(id, now.position, now.rotation);
    }
    entry.lastWS = now;
    entry.known = true;
}

void PhysicsSystem::resync(BodyId id) {
    if (Entry* e = entryOf(id)) syncEntry(*e, true);
}

void PhysicsSystem::syncFromTransforms() {
    for (std::uint32_t slot : m_moving)
        syncEntry(m_entries[slot], false);
    for (std::uint32_t slot : m_still) {
        Entry& entry = m_entries[slot];
        const Collider* c = entry.collider.get();
        if (c && entry.known && c->transform().changeCount() == entry.lastChange) continue;
        syncEntry(entry, false);
    }
}

void PhysicsSystem::writeBack(float alpha, bool interpolate) {
    for (std::uint32_t slot : m_moving) {
        Entry& entry = m_entries[slot];
        const BodyId id = entry.id;
        Collider* c = entry.collider.get();
        if (!c || m_world.type(id) != BodyType::Dynamic || !m_world.isEnabled(id)) continue;
        // Game code that moved the object since our last write wins; the next step adopts it.
        Transform& t = c->transform();
        if (entry.known && differs(poseOf(t), entry.lastWS)) continue;
        const Pose p = interpolate ? m_world.interpolatedPose(id, alpha) : m_world.pose(id);
        t.setPosition(p.position);
        t.setRotation(p.rotation);
        remember(entry, t);
    }
}

void PhysicsSystem::preUpdate(Engine&) {
    // Drawing may have left interpolated poses in the transforms; logic sees the simulated ones.
    writeBack(1.0f, false);
}

void PhysicsSystem::fixedStep(Engine&, float dtS) {
    syncFromTransforms();
    m_world.step(dtS);
    writeBack(1.0f, false);
    deliverTriggerEvents();
}

void PhysicsSystem::beforeRender(Engine&, float alpha) {
    m_alpha = alpha;
    writeBack(alpha, true);
}

void PhysicsSystem::dispatch(Collider& receiver, Collider& other, bool enter) {
    GameObject& go = receiver.gameObject();
    if (go.isDestroyed() || !go.activeInHierarchy()) return;
    if (m_unloading && &go.scene() == m_unloading) return;
    const auto& comps = go.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (!c.isActiveAndEnabled()) continue;
        if (enter)
            c.onTriggerEnter(other);
        else
            c.onTriggerExit(other);
        // A handler may destroy either side; the rest of the calls would reach a dead object.
        if (go.isDestroyed() || other.isDestroyed()) return;
    }
}

void PhysicsSystem::deliverTriggerEvents() {
    // Handlers may disable or destroy bodies, which queues and delivers further events from
    // inside this loop. Per pair we remember which sides heard "enter", so each side hears
    // exactly one leave after its enter, and none without one, even then.
    constexpr unsigned kTriggerSide = 1u;
    constexpr unsigned kOtherSide = 2u;
    const std::vector<TriggerEvent> events = m_world.takeTriggerEvents();
    for (const TriggerEvent& ev : events) {
        const auto key = std::make_pair(ev.trigger, ev.other);
        Collider* trig = colliderOf(ev.trigger);
        Collider* other = colliderOf(ev.other);
        if (ev.enter) {
            if (!m_world.isInside(ev.trigger, ev.other)) continue; // left again before we got here
            if (!trig || !other || m_entered.count(key)) continue;
            Ref<Collider> trigRef = trig->refAs<Collider>();
            Ref<Collider> otherRef = other->refAs<Collider>();
            m_entered[key] = kTriggerSide;
            dispatch(*trig, *other, true);
            auto it = m_entered.find(key);
            if (it == m_entered.end() || !trigRef || !otherRef) continue; // already left
            it->second |= kOtherSide;
            dispatch(*otherRef.get(), *trigRef.get(), true);
        } else {
            auto it = m_entered.find(key);
            if (it == m_entered.end()) continue;
            const unsigned told = it->second;
            m_entered.erase(it);
            if (!trig || !other) continue;
            Ref<Collider> trigRef = trig->refAs<Collider>();
            Ref<Collider> otherRef = other->refAs<Collider>();
            if (told & kTriggerSide) dispatch(*trig, *other, false);
            if ((told & kOtherSide) && trigRef && otherRef) dispatch(*otherRef.get(), *trigRef.get(), false);
        }
    }
}

void PhysicsSystem::onObjectActiveChanged(GameObject& go, bool activeInHierarchy) {
    bool changed = false;
    for (const auto& comp : go.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->bodyId().isNull()) continue;
        const bool on = activeInHierarchy && !go.isDestroyed() && c->enabled();
        if (m_world.isEnabled(c->bodyId()) == on) continue;
        m_world.setEnabled(c->bodyId(), on);
        // Moved while it was switched off: back where the object now is, not where it was.
        if (on) resync(c->bodyId());
        changed = true;
    }
    if (changed) deliverTriggerEvents();
}

void PhysicsSystem::onSceneUnloading(Scene& scene) {
    // The scene's objects hear nothing more; objects elsewhere hear that they left its triggers.
    m_unloading = &scene;
    std::vector<Collider*> dying;
    for (Entry& entry : m_entries)
        if (Collider* c = entry.collider.get(); c && &c->gameObject().scene() == &scene) dying.push_back(c);
    for (Collider* c : dying)
        c->destroyBody();
    m_unloading = nullptr;
}

GameObject* PhysicsSystem::pick(const glm::vec3& originWS, const glm::vec3& dirWS, float maxDist) {
    if (maxDist <= 0.0f || glm::dot(dirWS, dirWS) < 1e-12f) return nullptr;
    auto hit = m_world.raycast(originWS, originWS + glm::normalize(dirWS) * maxDist);
    if (!hit) return nullptr;
    GameObject* go = objectOf(hit->body);
    if (!go || go->isDestroyed() || !go->activeInHierarchy()) return nullptr;
    return go;
}

} // namespace engine
