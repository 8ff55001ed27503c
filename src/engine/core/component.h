#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the hooks in a
// fixed order (see engine.h): awake when created (or first activated), start once
// before the first update, then update / lateUpdate per frame and fixedUpdate per
// physics step. Inactive objects and disabled components get no calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/handle.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_owner; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return !m_token->alive; }

    template <class T> Ref<T> refAs() { return Ref<T>(static_cast<T*>(this), m_token); }

    // Runs fn after delayS seconds of scaled time (unscaled when asked). The wait
    // belongs to this component and is dropped if the component is destroyed first.
    void after(float delayS, std::function<void()> fn, bool unscaled = false);

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Events.
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerExit(Collider& other) { (void)other; }
    virtual void onTap() {}

    // The per-frame hooks a component type overrides; the engine calls only those.
    enum Hook : std::uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4 };
    template <class T> static constexpr std::uint8_t hooksOf() {
        using Plain = void (Component::*)();
        return (std::is_same_v<decltype(&T::update), Plain> ? 0 : kUpdateHook) |
               (std::is_same_v<decltype(&T::lateUpdate), Plain> ? 0 : kLateUpdateHook) |
               (std::is_same_v<decltype(&T::fixedUpdate), Plain> ? 0 : kFixedUpdateHook);
    }
    bool hasHook(Hook hook) const { return (m_hooks & hook) != 0; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;

    GameObject* m_owner = nullptr;
    std::shared_ptr<AliveToken> m_token = std::make_shared<AliveToken>();
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    std::uint8_t m_hooks = kUpdateHook | kLateUpdateHook | kFixedUpdateHook;
};

} // namespace engine
