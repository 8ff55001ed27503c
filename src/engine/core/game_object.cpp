/*
 * Ties an object to its parent, children and components, and works out whether it is active once
 * its ancestors count too. That answer is cached per object against the engine's activation count,
 * so setActive() reports the switch through hierarchyChanged() before asking again.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() {
    // Goes first, so each Ref to this object already reads as null during the rest of the
    // teardown.
    m_token->alive = false;
    if (m_transform.parent()) m_transform.parent()->detachChild(&m_transform);
    // Children are not destroyed with their parent; they become roots.
    for (Transform* child : m_transform.children()) {
        child->m_parent = nullptr;
        child->markDirty();
    }
    engine().hierarchyChanged(); // the orphans now answer for themselves
}

Engine& GameObject::engine() const { return m_scene->engine(); }

bool GameObject::activeInHierarchy() const {
    const std::uint64_t count = m_scene->engine().activationCount();
    // The seen count starts at 0, which the engine never uses, so the first call computes the
    // answer. A stale parent refreshes itself in the same recursion.
    if (m_activeCountSeen != count) {
        const GameObject* up = parent();
        m_activeInHierarchy = m_activeSelf && (!up || up->activeInHierarchy());
        m_activeCountSeen = count;
    }
    return m_activeInHierarchy;
}

void GameObject::setActive(bool active) {
    if (active == m_activeSelf) return;
    // Read before the flag changes. Under an inactive parent both answers are false, so nobody is
    // notified.
    const bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    engine().hierarchyChanged();
    if (wasActive != activeInHierarchy()) engine().notifyActiveChanged(*this);
}

GameObject* GameObject::parent() const {
    return m_transform.parent() ? &m_transform.parent()->gameObject() : nullptr;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    m_transform.setParent(parent ? &parent->transform() : nullptr, keepWorld);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (Transform* child : m_transform.children()) {
        GameObject& go = child->gameObject();
        if (go.name() == name) return &go;
        // A match deep under the first child wins over a direct second child.
        if (GameObject* deeper = go.findChild(name)) return deeper;
    }
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> comp) {
    // Set before componentAdded(), so the engine receives a component that knows its object.
    comp->m_owner = this;
    Component& ref = *comp;
    m_components.push_back(std::move(comp));
    engine().objectsChanged();
    engine().componentAdded(ref);
}

} // namespace engine
