/*
 * Owns a scene's objects and the meshes registered through it, and tells the engine whenever the
 * object list changes. release() and adopt() together move a living object to another scene, and
 * handOverMesh() does the same for a mesh.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : m_engine(engine), m_name(std::move(name)) {}

Scene::~Scene() {
    // Children before parents so no object outlives the transform it points at.
    while (!m_objects.empty()) m_objects.pop_back();
    // Released after the objects are gone, so none of them outlives a mesh of its scene.
    for (MeshId id : m_ownMeshes) m_engine.meshes().release(id);
}

MeshId Scene::addMesh(MeshData data, std::string debugName, CpuCopy copy) {
    const MeshId id = m_engine.meshes().add(std::move(data), std::move(debugName), copy);
    m_ownMeshes.push_back(id);
    return id;
}

void Scene::handOverMesh(MeshId id, Scene& to) {
    auto it = std::find(m_ownMeshes.begin(), m_ownMeshes.end(), id);
    // A mesh this scene does not own, such as a shared one, stays where it is.
    if (it == m_ownMeshes.end()) return;
    m_ownMeshes.erase(it);
    to.m_ownMeshes.push_back(id);
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    // Stays valid when the list grows, since the list holds pointers to the objects.
    GameObject& go = *m_objects.back();
    if (parent) go.setParent(parent, false);
    m_engine.objectsChanged();
    return go;
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& go : m_objects)
        if (!go->isDestroyed() && go->name() == name) return go.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<GameObject*> out;
    for (const auto& go : m_objects)
        if (!go->isDestroyed() && go->compareTag(tag) && (includeInactive || go->activeInHierarchy()))
            out.push_back(go.get());
    return out;
}

std::unique_ptr<GameObject> Scene::release(GameObject& go) {
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](const auto& p) { return p.get() == &go; });
    if (it == m_objects.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the object.
    std::unique_ptr<GameObject> out = std::move(*it);
    m_objects.erase(it);
    m_engine.objectsChanged();
    return out;
}

void Scene::adopt(std::unique_ptr<GameObject> go) {
    // The object reaches its engine through this pointer. Children keep their old scene until they
    // are moved themselves.
    go->m_scene = this;
    m_objects.push_back(std::move(go));
    m_engine.objectsChanged();
}

} // namespace engine
