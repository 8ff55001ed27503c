#pragma once
// A named thing in a scene: a transform, a tag, a layer, an active flag and the
// components that give it behaviour. Kept deliberately small; the scene owns it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    // Kept against the engine's activation count, so asking again costs nothing until some
    // object is switched, reparented or destroyed.
    bool activeInHierarchy() const;
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    GameObject* parent() const;
    void setParent(GameObject* parent, bool keepWorld = true);
    // Depth-first search of the children by name.
    GameObject* findChild(std::string_view name) const;

    Scene& scene() const { return *m_scene; }
    Engine& engine() const;
    bool isDestroyed() const { return !m_token->alive || m_pendingDestroy; }
    Ref<GameObject> ref() { return Ref<GameObject>(this, m_token); }

    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto comp = std::make_unique<T>(std::forward<Args>(args)...);
        comp->m_hooks = Component::hooksOf<T>();
        T& ref = *comp;
        attach(std::move(comp));
        return ref;
    }
    template <class T> T* getComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : m_transform.children()) {
            GameObject& go = child->gameObject();
            if (!includeInactive && !go.activeSelf()) continue;
            if (T* t = go.getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Scene;
    friend class Engine;
    void attach(std::unique_ptr<Component> comp);

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_pendingDestroy = false;
    mutable bool m_activeInHierarchy = true;
    mutable std::uint64_t m_activeCountSeen = 0; // the engine's count never is 0
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    std::shared_ptr<AliveToken> m_token = std::make_shared<AliveToken>();
};

// Shows or hides an object that a scene may or may not have wired (null is fine).
inline void setActive(GameObject* go, bool active) {
    if (go) go->setActive(active);
}

} // namespace engine
