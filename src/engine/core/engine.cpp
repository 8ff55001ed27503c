/*
 * Runs the game: keeps one persistent scene and at most one active scene, wakes, starts and walks
 * their components each frame, and turns the same objects into draw data. Destroys asked for
 * during a frame or an awake pass, and scene loads asked for through loadScene, are queued;
 * runDeferred carries them out, destroys first. componentAdded wakes components and queues their
 * start, which startPending calls in the next tick. The lists of objects per hook and of things to
 * draw hold raw pointers and are cached against m_objectsVersion, so objectsChanged must follow
 * whenever objects or components come or go.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/splash.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 5;
} // namespace

Engine* Engine::current() { return g_current; }

// UiSystem gets the engine while the scene members are still unconstructed, so its constructor may
// keep the reference but must not reach for a scene.
Engine::Engine(Config config)
    : m_config(std::move(config)), m_prefs(m_config.preferencesFile), m_random(m_config.randomSeed),
      m_audio(std::make_unique<AudioSystem>()), m_ui(std::make_unique<UiSystem>(*this)),
      m_splash(std::make_unique<Splash>(m_config.splashDurationS, m_config.splash)) {
    g_current = this;
    m_persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
}

Engine::~Engine() {
    // Components may reach the engine from onDestroy; keep it current until the end.
    g_current = this;
    // The waits go first, then the active scene while the systems and the persistent objects still
    // exist for its onDestroy calls. The systems go last because both unloading steps call into
    // them.
    m_timers.clear();
    if (m_active) unloadActive();
    for (const auto& go : m_persistent->objects())
        for (const auto& c : go->components())
            if (c->m_awoken) c->onDestroy();
    for (auto& s : m_systems) s->onSceneUnloading(*m_persistent);
    m_persistent.reset();
    m_systems.clear();
    if (g_current == this) g_current = nullptr;
}

// ---- scenes -------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneBuilder builder) { m_builders[name] = std::move(builder); }

// Marks a stretch of awake calls; leaving the outermost one outside a frame carries out the
// destroys it collected (inside a frame they wait for the frame's end as always).
class Engine::AwakePass {
public:
    explicit AwakePass(Engine& e) : m_engine(e) { ++m_engine.m_awakeDepth; }
    ~AwakePass() {
        // Depth is a count because passes nest: a component added inside another's awake takes it
        // from 1 to 2 and back to 1, which flushes nothing. The flush comes with the drop to 0.
        if (--m_engine.m_awakeDepth == 0 && !m_engine.m_inFrame && !m_engine.m_pendingDestroy.empty())
            m_engine.runDeferred();
    }
    AwakePass(const AwakePass&) = delete;
    AwakePass& operator=(const AwakePass&) = delete;

private:
    Engine& m_engine;
};

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Scene not found: " + name);
        return;
    }
    // One name is kept, so of two requests before the next flush the later wins.
    m_pendingLoad = name;
}

void Engine::unloadActive() {
    for (auto& s : m_systems) s->onSceneUnloading(*m_active);
    for (const auto& go : m_active->objects()) {
        if (!go->m_token->alive) continue;
        // Systems hear of an object before its components get onDestroy, the same order as in
        // destroyNow.
        for (auto& s : m_systems) s->onObjectDestroyed(*go);
        for (const auto& c : go->components())
            if (c->m_awoken && c->m_token->alive) c->onDestroy();
    }
    m_active.reset();
    // The cached lists still point into the scene just freed; the new version number forces them
    // to be made again before their next use.
    objectsChanged();
}

bool Engine::loadSceneNow(const std::string& name) {
    // Looked up before anything is unloaded, so an unknown name leaves the running scene as it is.
    auto it = m_builders.find(name);
    if (it == m_builders.end()) {
        Log::error("Scene not found: " + name);
        return false;
    }
    if (m_active) unloadActive();
    m_active = std::make_unique<Scene>(*this, name);
    // While this is set, componentAdded returns at once and notifyActiveRecursive calls no hooks,
    // so the builder may add and switch objects in any order.
    m_active->m_building = true;
    it->second(*m_active);
    m_active->m_building = false;
    // Awake everything the builder made, in creation order, now that all fields are set.
    // A snapshot, because awake may move objects to the persistent scene (or create new ones,
    // which wake as they are added).
    AwakePass pass(*this);
    std::vector<Ref<GameObject>> built;
    built.reserve(m_active->objects().size());
    for (const auto& go : m_active->objects()) built.push_back(go->ref());
    // Activity is tested when an object's turn comes, since an earlier awake may have switched it
    // off. An object skipped here wakes on its first activation, through notifyActiveRecursive.
    for (Ref<GameObject>& ref : built)
        if (GameObject* go = ref.get(); go && go->activeInHierarchy()) awakeObject(*go);
    return true;
}

void Engine::dontDestroyOnLoad(GameObject& go) {
    GameObject* root = &go;
    while (root->parent()) root = root->parent();
    if (&root->scene() == m_persistent.get()) return;
    Scene& from = root->scene();
    // Move the root and all its descendants.
    std::vector<GameObject*> family{root};
    // The list grows while it is walked, hence the index: each object appends its children, so a
    // parent comes before them. A root with children A and B, where A has a child C, gives root,
    // A, B, C.
    for (std::size_t i = 0; i < family.size(); ++i)
        for (Transform* child : family[i]->transform().children()) family.push_back(&child->gameObject());
    // The meshes the family draws or collides with go along, or the old scene would free them.
    for (GameObject* member : family) {
        for (const MeshRenderer* r : member->getComponents<MeshRenderer>()) from.handOverMesh(r->mesh, *m_persistent);
        for (const Collider* c : member->getComponents<Collider>())
            if (c->shape == ColliderShape::Mesh) from.handOverMesh(c->mesh, *m_persistent);
        // Ownership passes from one scene to the other and the object itself is not remade, so
        // pointers to it, such as those in family, still hold.
        if (auto owned = from.release(*member)) m_persistent->adopt(std::move(owned));
    }
}

void Engine::destroy(GameObject& go) {
    // Already queued itself, or marked as part of a family whose top object is queued.
    if (go.m_pendingDestroy) return;
    std::vector<GameObject*> family{&go};
    for (std::size_t i = 0; i < family.size(); ++i)
        for (Transform* child : family[i]->transform().children()) family.push_back(&child->gameObject());
    for (GameObject* member : family) {
        // Read before the mark is set, so systems are told only about objects that were active
        // until now. This path calls no onDisable; awoken components get onDestroy later.
        const bool wasActive = member->activeInHierarchy();
        member->m_pendingDestroy = true;
        if (wasActive)
            for (auto& s : m_systems) s->onObjectActiveChanged(*member, false);
    }
    // Only the top object is queued, as destroyNow gathers the family again.
    m_pendingDestroy.push_back(go.ref());
    if (!m_inFrame && m_awakeDepth == 0) runDeferred();
}

void Engine::destroyNow(GameObject& root) {
    std::vector<GameObject*> family{&root};
    for (std::size_t i = 0; i < family.size(); ++i)
        for (Transform* child : family[i]->transform().children()) family.push_back(&child->gameObject());
    // The tokens are cleared only after an object's own onDestroy calls, so during them its
    // components still count as alive. Nothing is freed until the whole family has been told.
    for (GameObject* go : family) {
        for (auto& s : m_systems) s->onObjectDestroyed(*go);
        for (const auto& c : go->components())
            if (c->m_awoken) c->onDestroy();
        go->m_token->alive = false;
        for (const auto& c : go->components()) c->m_token->alive = false;
    }
    // Release deepest first so parents outlive their children's destructors.
    for (auto it = family.rbegin(); it != family.rend(); ++it) (*it)->scene().release(**it).reset();
}

void Engine::runDeferred() {
    // Taken into a local first: an onDestroy that destroys something else changes
    // m_pendingDestroy, which must not be the vector walked here.
    auto pending = std::move(m_pendingDestroy);
    m_pendingDestroy.clear();
    // Queued objects already carry m_pendingDestroy, so the test is the token, which destroyNow
    // clears only when the object really goes.
    for (Ref<GameObject>& ref : pending)
        if (GameObject* go = ref.rawUnchecked(); go && ref.token()->alive) destroyNow(*go);
    if (!m_pendingLoad.empty()) {
        // The field is emptied before the load, so a loadScene called from an awake in the new
        // scene is kept for the next flush and not wiped.
        const std::string name = std::move(m_pendingLoad);
        m_pendingLoad.clear();
        loadSceneNow(name);
    }
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    // The persistent scene is asked first here, while find below asks the active scene first. The
    // order matters when both hold a match.
    for (const Scene* s : {m_persistent.get(), m_active.get()}) {
        if (!s) continue;
        auto found = s->findWithTag(tag);
        if (!found.empty()) return found.front();
    }
    return nullptr;
}

GameObject* Engine::find(std::string_view name) const {
    if (m_active)
        if (GameObject* go = m_active->find(name)) return go;
    return m_persistent->find(name);
}

// ---- lifecycle ------------------------------------------------------------------

void Engine::componentAdded(Component& c) {
    GameObject& go = c.gameObject();
    if (go.scene().isBuilding() || !go.activeInHierarchy() || go.isDestroyed()) return;
    AwakePass pass(*this);
    if (!c.m_awoken) {
        // Set before the call, so a nested componentAdded for this component during its awake does
        // not wake it again.
        c.m_awoken = true;
        c.awake();
        // awake may destroy its own object; then neither onEnable nor start follows. Both can
        // still be read here because the AwakePass holds back the freeing.
        if (c.isDestroyed() || go.isDestroyed()) return;
        if (c.m_enabled) c.onEnable();
    }
    // A disabled component has had its awake by now but is not queued; setEnabled brings it back
    // here.
    if (!c.m_started && !c.m_startQueued && c.m_enabled) {
        c.m_startQueued = true;
        m_pendingStart.push_back(c.refAs<Component>());
    }
}

void Engine::awakeObject(GameObject& go) {
    AwakePass pass(*this);
    // Index and size are read afresh each round, because an awake may add components to this
    // object and make the vector reallocate.
    for (std::size_t i = 0; i < go.components().size(); ++i) componentAdded(*go.components()[i]);
}

// Called after the change, so the former state is taken to be the opposite of the present one. The
// caller must therefore call only when activeInHierarchy really flipped: for an object under a
// parent that stayed inactive, this would report a switch-off that never happened.
void Engine::notifyActiveChanged(GameObject& go) { notifyActiveRecursive(go, !go.activeInHierarchy()); }

void Engine::notifyActiveRecursive(GameObject& go, bool wasActive) {
    const bool nowActive = go.activeInHierarchy();
    if (wasActive == nowActive) return;
    AwakePass pass(*this);
    if (!go.scene().isBuilding()) {
        if (nowActive) {
            for (std::size_t i = 0; i < go.components().size(); ++i) {
                Component& c = *go.components()[i];
                // A first activation gets awake and onEnable from componentAdded. One that woke
                // before gets onEnable here, and componentAdded then only queues a start still
                // owed.
                if (!c.m_awoken) componentAdded(c);
                else if (c.m_enabled) {
                    c.onEnable();
                    componentAdded(c);
                }
            }
        } else {
            for (const auto& c : go.components())
                if (c->m_awoken && c->m_enabled) c->onDisable();
        }
        for (auto& s : m_systems) s->onObjectActiveChanged(go, nowActive);
    }
    // A child that is itself switched on had the same state in the hierarchy as its parent before
    // the change, so wasActive holds for it too.
    for (Transform* child : go.transform().children()) {
        GameObject& cg = child->gameObject();
        // A child that is itself inactive was and stays inactive.
        if (cg.activeSelf()) notifyActiveRecursive(cg, wasActive);
    }
}

void Engine::startPending() {
    // Starts queued during a start() run in the same pass.
    for (std::size_t i = 0; i < m_pendingStart.size(); ++i) {
        Component* c = m_pendingStart[i].get();
        if (!c) continue;
        // Cleared before the checks below, or componentAdded would take a component skipped for
        // being inactive as still queued and never queue it again.
        c->m_startQueued = false;
        if (c->m_started) continue;
        if (!c->isActiveAndEnabled()) continue; // queued again when it becomes active
        c->m_started = true;
        c->start();
    }
    m_pendingStart.clear();
}

const std::vector<GameObject*>& Engine::objectsWith(Component::Hook hook) {
    const int k = hook == Component::kUpdateHook ? 0 : hook == Component::kLateUpdateHook ? 1 : 2;
    std::vector<GameObject*>& list = m_hooked[k];
    // The stored versions begin at ~0 and the object version at 0, so the first call for each hook
    // builds its list.
    if (m_hookedVersion[k] == m_objectsVersion) return list;
    list.clear();
    for (Scene* scene : {m_persistent.get(), m_active.get()}) {
        if (!scene) continue;
        for (const auto& go : scene->objects())
            for (const auto& c : go->components())
                if (c->hasHook(hook)) {
                    list.push_back(go.get());
                    // One entry per object is enough, since forEachComponent goes through all its
                    // components; a second would call them twice.
                    break;
                }
    }
    m_hookedVersion[k] = m_objectsVersion;
    return list;
}

void Engine::forEachComponent(Component::Hook hook, const std::function<void(Component&)>& fn) {
    // A snapshot: objects made during the walk have no started components yet, and destroying
    // is deferred to the end of the frame, so every object listed stays alive through the walk.
    const std::vector<GameObject*> objects = objectsWith(hook);
    for (GameObject* object : objects) {
        GameObject& go = *object;
        if (go.isDestroyed() || !go.activeInHierarchy()) continue;
        const auto& comps = go.components();
        for (std::size_t j = 0; j < comps.size(); ++j) {
            Component& c = *comps[j];
            // Tested right before each call, as a hook that ran earlier in the walk may have
            // disabled this component or destroyed the object.
            if (c.hasHook(hook) && c.m_enabled && c.m_started && !go.isDestroyed()) fn(c);
        }
    }
}

void Engine::dispatchPointers() {
    m_ui->dispatchPointers();
    // Taps that no screen element took go to the 3D object under them.
    for (const Pointer& p : m_input.pointers()) {
        if (!p.released || m_input.isConsumed(p.id)) continue;
        if (glm::length(p.posPx - p.downPosPx) > 24.0f) continue; // a drag, not a tap
        // Only the camera is needed to turn the tap into a ray, not the frame's draw items.
        const Camera* cam = mainCamera();
        if (!cam) break;
        const glm::vec2 size = UiCanvas::screenSize();
        const RenderCamera view = cam->renderCamera(size.x / std::max(size.y, 1.0f));
        // Pixels to the range -1 to 1, with y turned over because pixel rows count downwards. On a
        // 1000 x 500 screen a tap at (250, 125) gives (-0.5, 0.5).
        const glm::vec2 ndc((p.posPx.x / size.x) * 2.0f - 1.0f, 1.0f - (p.posPx.y / size.y) * 2.0f);
        const glm::mat4 inv = glm::inverse(view.projection * view.view);
        // Two points on the line of sight through the tap, at depth -1 and 1. Dividing by w undoes
        // the perspective and gives world positions, whose difference is the ray's direction.
        glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
        glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
        nearP /= nearP.w;
        farP /= farP.w;
        const glm::vec3 dir = glm::normalize(glm::vec3(farP - nearP));
        for (auto& s : m_systems) {
            // The first system to report a hit takes the tap; later ones are not asked, even if
            // their object is nearer.
            if (GameObject* hit = s->pick(glm::vec3(nearP), dir, view.farClip)) {
                for (std::size_t i = 0; i < hit->components().size(); ++i) {
                    Component& c = *hit->components()[i];
                    if (c.isActiveAndEnabled()) c.onTap();
                }
                break;
            }
        }
    }
}

void Engine::tick(float realDtS) {
    g_current = this;
    // From here until it is cleared, destroy only marks and queues, which keeps the pointers held
    // by the walks below valid.
    m_inFrame = true;
    m_time.beginFrame(realDtS);
    m_splash->update(realDtS);
    if (m_renderer) {
        const glm::ivec2 sz = m_renderer->drawableSize();
        UiCanvas::setScreenSize(glm::vec2(sz));
    }

    startPending();
    for (auto& s : m_systems) s->preUpdate(*this);
    dispatchPointers();

    const float fixedDt = Time::kFixedDeltaS;
    m_fixedAccumulatorS += m_time.deltaTime();
    int steps = 0;
    // The small tolerance keeps rounding from delaying a step that is due. A scaled delta of 0.04
    // s, from an empty accumulator, gives two steps of 1/60 s and leaves about 0.0067 s for the
    // next frame.
    while (m_fixedAccumulatorS >= fixedDt - 1e-6f && steps < kMaxFixedStepsPerFrame) {
        forEachComponent(Component::kFixedUpdateHook, [](Component& c) { c.fixedUpdate(); });
        for (auto& s : m_systems) s->fixedStep(*this, fixedDt);
        m_fixedAccumulatorS -= fixedDt;
        ++steps;
    }
    // After a long frame the backlog is cut to one step at most, or each slow frame would add to
    // the work of the next. With 0.2 s, twelve steps' worth, five run, one stays and six are
    // dropped.
    if (steps == kMaxFixedStepsPerFrame) m_fixedAccumulatorS = std::min(m_fixedAccumulatorS, fixedDt);

    forEachComponent(Component::kUpdateHook, [](Component& c) { c.update(); });
    m_timers.tick(m_time.deltaTime(), m_time.unscaledDeltaTime());
    for (auto& s : m_systems) s->postUpdate(*this);
    forEachComponent(Component::kLateUpdateHook, [](Component& c) { c.lateUpdate(); });
    for (auto& s : m_systems) s->lateStep(*this);

    // Audio gets the real step, as the splash does, so the time scale does not slow it.
    m_audio->advance(realDtS);
    // Cleared before the flush, so that what onDestroy or a new scene's awake destroys goes
    // without waiting for another frame's end.
    m_inFrame = false;
    runDeferred();
    m_time.endFrame();
}

// ---- rendering -------------------------------------------------------------------

const Camera* Engine::mainCamera() const {
    // The index lists the persistent scene first, so the tagged search goes over it twice to let
    // the active scene win; the fallback simply follows list order. The casts rest on drawIndex
    // putting nothing but Cameras in this list.
    const std::vector<Viewer>& cameras = drawIndex().cameras;
    auto live = [](const Viewer& v) { return !v.object->isDestroyed() && v.object->activeInHierarchy(); };
    // The tagged one, in the active scene first; else the first camera on any active object.
    for (const bool persistent : {false, true})
        for (const Viewer& v : cameras)
            if (v.persistent == persistent && v.object->compareTag("MainCamera") && live(v) &&
                v.component->isActiveAndEnabled())
                return static_cast<const Camera*>(v.component);
    for (const Viewer& v : cameras)
        if (live(v)) return static_cast<const Camera*>(v.component);
    return nullptr;
}

RenderFrame Engine::buildRenderFrame() const {
    RenderFrame frame;
    const Camera* cam = mainCamera();
    if (!cam) return frame;
    const glm::vec2 size = UiCanvas::screenSize();
    frame.hasCamera = true;
    frame.camera = cam->renderCamera(size.x / std::max(size.y, 1.0f));
    frame.sky = cam->sky;
    for (const Viewer& v : drawIndex().lights)
        if (!v.object->isDestroyed() && v.object->activeInHierarchy()) {
            frame.light = static_cast<const DirectionalLight*>(v.component)->light;
            break;
        }

    const glm::vec3 eye = frame.camera.positionWS;
    for (const Drawable& d : drawIndex().drawables) {
        const GameObject* go = d.object;
        const MeshRenderer* mr = d.renderer;
        if (go->isDestroyed() || !go->activeInHierarchy()) continue;
        if (!mr->enabled() || mr->mesh == kNoMesh) continue;
        const glm::mat4 model = go->transform().localToWorld();
        const glm::vec3 pos(model[3]);
        const MeshData* mesh = m_meshes.get(mr->mesh);
        // The longest column of the matrix is the largest axis scale, so the sphere still covers a
        // mesh stretched unevenly: scales 1, 2 and 3 turn a radius of 0.5 into 1.5.
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        const float radius = mesh ? mesh->boundingRadius() * scale : 0.0f;
        // Objects culled here skip the watch below. If one moves while out of view, its change
        // count differs when it is next drawn, and the still count starts over.
        if (!cam->isVisible(go->layer(), glm::distance(eye, pos), radius)) continue;
        // Still after a second unmoved: a car waiting at a light is not rebuilt into every
        // frame's shadow, and one that sets off is taken out at once. What has moved before
        // waits ten seconds: people who pause now and then would otherwise have the kept
        // shadow of everything redrawn at each pause and again as they walk on.
        constexpr int kStillAfterFrames = 60, kStillAgainAfterFrames = 600;
        // This state is kept on the renderer although the method is const, and every call counts
        // as one frame: building two frames per tick would make objects count as still twice as
        // fast.
        MeshRenderer::PoseWatch& watch = mr->poseWatch;
        const std::uint32_t changes = go->transform().changeCount();
        const bool changed = changes != watch.changes;
        // A stored ~0u is not taken as a pose to compare with, so the first look at an object does
        // not put it under the longer wait.
        if (changed && watch.changes != ~0u) watch.moved = true;
        const int needed = watch.moved ? kStillAgainAfterFrames : kStillAfterFrames;
        // An unmoved object counts 0, 1, 2 and so on, and passes as still at 60. Once it has moved
        // it must reach 600, and each further change sets it back to 0.
        watch.stillFrames = changed ? 0 : std::min(watch.stillFrames + 1, needed);
        watch.changes = changes;
        frame.items.push_back({mr->mesh, mr->material, model, go->layer(), watch.stillFrames >= needed});
    }
    return frame;
}

const Engine::DrawIndex& Engine::drawIndex() const {
    // Activity and enabled state are not part of the index, since switching an object does not
    // raise this version; callers test them for each entry.
    if (m_drawIndexVersion == m_objectsVersion) return m_drawIndex;
    DrawIndex& index = m_drawIndex;
    index.drawables.clear();
    index.cameras.clear();
    index.lights.clear();
    for (const Scene* s : {m_persistent.get(), m_active.get()}) {
        if (!s) continue;
        const bool persistent = s == m_persistent.get();
        for (const auto& go : s->objects()) {
            // Per object: all its mesh renderers are listed, but only its first camera and its
            // first light.
            bool camera = false, light = false;
            for (const auto& c : go->components()) {
                if (const auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
                    index.drawables.push_back({go.get(), mr});
                } else if (!camera && dynamic_cast<const Camera*>(c.get())) {
                    camera = true;
                    index.cameras.push_back({go.get(), c.get(), persistent});
                } else if (!light && dynamic_cast<const DirectionalLight*>(c.get())) {
                    light = true;
                    index.lights.push_back({go.get(), c.get(), persistent});
                }
            }
        }
    }
    m_drawIndexVersion = m_objectsVersion;
    return index;
}

void Engine::buildUiDrawList(UiDrawList& out) const { m_ui->buildDrawList(out); }

void Engine::setRenderer(Renderer* renderer) {
    m_renderer = renderer;
    // The uploaders set below hold the raw renderer pointer, so a null must be passed here before
    // the renderer is destroyed.
    if (!renderer) {
        m_meshes.setUploader({});
        m_textures.setUploader({});
        return;
    }
    m_textures.setUploader([renderer](const TextureRegistry& textures, const std::string& name) {
        return renderer->uploadTexture(textures, name);
    });
    m_meshes.setUploader(
        [renderer](const MeshRegistry& meshes, MeshId id) { return renderer->uploadMesh(meshes, id); });
}

void Engine::render() {
    if (!m_renderer) return;
    // Systems get the part of a fixed step not yet simulated, as a fraction: the 0.0067 s left in
    // the example in tick gives 0.4.
    for (auto& s : m_systems) s->beforeRender(*this, m_fixedAccumulatorS / Time::kFixedDeltaS);
    UiDrawList ui;
    buildUiDrawList(ui);
    m_renderer->render(buildRenderFrame(), ui, m_meshes, m_textures);
}

} // namespace engine
