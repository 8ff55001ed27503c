#pragma once
// The engine: scenes, time, input, the systems and the services, and the frame loop.
//
// Order of one frame (tick), written down once:
//   1. time advances (scaled step = real step × time scale); the splash card counts down
//   2. components created since the last frame get start() (parents before children)
//   3. systems' preUpdate: touch controls turn raw input into controls
//   4. UI pointer dispatch (buttons, sticks), then taps on 3D objects (onTap)
//   5. fixed steps at 60 Hz from an accumulator (max 5 per frame): components'
//      fixedUpdate, then systems' fixedStep (physics, trigger events)
//   6. components' update, then due timed waits, then systems' postUpdate (tweens)
//   7. components' lateUpdate, then systems' lateStep (cameras)
//   8. deferred effects: destroyed objects leave, a requested scene load happens
// Nothing is destroyed or loaded in the middle of a walk over the objects.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/app_info.h"
#include "engine/core/engine_system.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/timers.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_frame.h"
#include "engine/render/texture_data.h"
#include "engine/ui/splash.h"

namespace engine {

class AudioSystem;
class Camera;
class MeshRenderer;
class Renderer;
class UiSystem;
struct UiDrawList;

using SceneBuilder = std::function<void(Scene&)>;

struct EngineConfig {
    std::filesystem::path preferencesFile; // empty: in memory only
    std::uint64_t randomSeed = 20261222;
    float splashDurationS = 2.0f;
    SplashCard splash; // what the start-up card says
};

class Engine {
public:
    using Config = EngineConfig;

    explicit Engine(Config config = Config());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (documented singleton; null when none exists).
    static Engine* current();

    Time& time() { return m_time; }
    Input& input() { return m_input; }
    PreferenceStore& prefs() { return m_prefs; }
    AppInfo& app() { return m_app; }
    Random& random() { return m_random; }
    Timers& timers() { return m_timers; }
    AudioSystem& audio() { return *m_audio; }
    UiSystem& ui() { return *m_ui; }
    Splash& splash() { return *m_splash; }
    MeshRegistry& meshes() { return m_meshes; }
    TextureRegistry& textures() { return m_textures; }

    // Scenes.
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return m_builders.count(name) > 0; }
    // Takes effect at the end of the frame; an unknown name is logged and ignored.
    void loadScene(const std::string& name);
    // Loads at once (only outside a frame: at boot and in tests).
    bool loadSceneNow(const std::string& name);
    Scene* activeScene() const { return m_active.get(); }
    std::string activeSceneName() const { return m_active ? m_active->name() : std::string(); }
    Scene& persistentScene() { return *m_persistent; }
    // Moves the object's root and all its children to the persistent scene, with the meshes of
    // the active scene that they draw or collide with.
    void dontDestroyOnLoad(GameObject& go);
    // The object and its children leave at the end of the frame; from now on they get no calls.
    void destroy(GameObject& go);

    // Search over the persistent scene and the active scene (active objects only).
    template <class T> T* findObjectOfType() const {
        if (T* t = m_persistent->findObjectOfType<T>()) return t;
        return m_active ? m_active->findObjectOfType<T>() : nullptr;
    }
    GameObject* findWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;

    // Systems (owned) and services (borrowed, looked up by type).
    template <class T> T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        m_systemIndex[typeid(T)] = system.get();
        m_systems.push_back(std::move(system));
        return ref;
    }
    template <class T> T* system() const {
        auto it = m_systemIndex.find(typeid(T));
        return it == m_systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T> void setService(T* service) { m_services[typeid(T)] = service; }
    template <class T> T* service() const {
        auto it = m_services.find(typeid(T));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Meshes that are only drawn go to the renderer as they are registered (see CpuCopy).
    void setRenderer(Renderer* renderer);
    Renderer* renderer() const { return m_renderer; }

    // One frame of realDtS seconds (the app passes a fixed 1/60 s when headless).
    void tick(float realDtS);
    // Builds what the camera sees and the UI, hands both to the renderer (if any).
    void render();
    RenderFrame buildRenderFrame() const;
    // The active camera tagged "MainCamera", else any camera; null when the scene has none.
    const Camera* mainCamera() const;
    void buildUiDrawList(UiDrawList& out) const;

    void requestQuit() { m_quit = true; }
    bool quitRequested() const { return m_quit || m_input.quitRequested(); }

    // Called by GameObject when its activation changes.
    void notifyActiveChanged(GameObject& go);
    // Awake/start bookkeeping for components added to live objects.
    void componentAdded(Component& c);
    // Objects or components came or went: the per-hook lists are made again before the next use.
    void objectsChanged() { ++m_objectsVersion; }
    // An object was switched on or off, reparented or destroyed: every object's cached
    // activeInHierarchy is stale.
    void hierarchyChanged() { ++m_activationCount; }
    std::uint64_t activationCount() const { return m_activationCount; }

private:
    void startPending();
    // Calls fn on every started, enabled component with the hook, on active objects, in scene
    // order (the persistent scene first), objects in creation order, components in the order added.
    void forEachComponent(Component::Hook hook, const std::function<void(Component&)>& fn);
    const std::vector<GameObject*>& objectsWith(Component::Hook hook);
    struct Drawable {
        const GameObject* object;
        const MeshRenderer* renderer;
    };
    // The first camera or light of an object (what getComponent finds).
    struct Viewer {
        const GameObject* object;
        const Component* component;
        bool persistent; // in the persistent scene
    };
    // What drawing looks for, in scene order (the persistent scene first), found again only when
    // objects or components come or go: no search over every component each frame.
    struct DrawIndex {
        std::vector<Drawable> drawables;
        std::vector<Viewer> cameras;
        std::vector<Viewer> lights;
    };
    const DrawIndex& drawIndex() const;
    void dispatchPointers();
    void runDeferred();
    class AwakePass;
    void destroyNow(GameObject& go);
    void awakeObject(GameObject& go);
    void notifyActiveRecursive(GameObject& go, bool wasActive);
    void unloadActive();

    Config m_config;
    // Per hook (update, lateUpdate, fixedUpdate): the objects with a component that has it.
    std::vector<GameObject*> m_hooked[3];
    std::uint64_t m_hookedVersion[3] = {~0ull, ~0ull, ~0ull};
    std::uint64_t m_objectsVersion = 0;
    std::uint64_t m_activationCount = 1;
    mutable DrawIndex m_drawIndex;
    mutable std::uint64_t m_drawIndexVersion = ~0ull;
    Time m_time;
    Input m_input;
    PreferenceStore m_prefs;
    AppInfo m_app;
    Random m_random;
    Timers m_timers;
    MeshRegistry m_meshes;
    TextureRegistry m_textures;
    std::unique_ptr<AudioSystem> m_audio;
    std::unique_ptr<UiSystem> m_ui;
    std::unique_ptr<Splash> m_splash;
    Renderer* m_renderer = nullptr;

    std::map<std::string, SceneBuilder> m_builders;
    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Scene> m_active;
    std::string m_pendingLoad;
    std::vector<Ref<GameObject>> m_pendingDestroy;
    std::vector<Ref<Component>> m_pendingStart;
    bool m_inFrame = false;
    // Nesting of awake passes: a destroy during one waits until the outermost has finished,
    // so no pass reads a component or an object that was freed under it.
    int m_awakeDepth = 0;
    bool m_quit = false;
    float m_fixedAccumulatorS = 0.0f;

    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    std::unordered_map<std::type_index, EngineSystem*> m_systemIndex;
    std::unordered_map<std::type_index, void*> m_services;
};

} // namespace engine
