#pragma once
// A loaded scene: owns its GameObjects. The engine keeps the active scene plus one
// persistent scene for objects marked to survive loads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/mesh_data.h"

namespace engine {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    Engine& engine() const { return m_engine; }

    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // First object with this name (active or not), in the order the objects were created.
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findWithTag(std::string_view tag, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& go : m_objects) {
            if (go->isDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* t = go->template getComponent<T>()) return t;
        }
        return nullptr;
    }

    bool isBuilding() const { return m_building; }

    // Registers a mesh that belongs to this scene: it is released when the scene goes, so
    // loading the scene again does not pile up copies. (Meshes shared across scenes go to the
    // engine's registry directly and stay.)
    MeshId addMesh(MeshData data, std::string debugName = {}, CpuCopy copy = CpuCopy::Keep);
    const std::vector<MeshId>& ownMeshes() const { return m_ownMeshes; }

private:
    friend class Engine;
    friend class GameObject;
    std::unique_ptr<GameObject> release(GameObject& go);
    void adopt(std::unique_ptr<GameObject> go);
    // Makes the mesh the other scene's, when this scene owns it (an object moving over keeps it).
    void handOverMesh(MeshId id, Scene& to);

    Engine& m_engine;
    std::string m_name;
    bool m_building = false;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<MeshId> m_ownMeshes;
};

} // namespace engine
