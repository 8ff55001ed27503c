#pragma once
// The game's low-poly models, built once per engine from simple shapes and registered
// with the engine's mesh registry: cars, the two player characters, and unit primitives
// that scenery scales. Lives on an object of the persistent scene so it dies with the engine.
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/mesh_data.h"

namespace engine {
class Engine;
}

namespace Velmora::content {

class ModelLibrary : public engine::Component {
public:
    static ModelLibrary& of(engine::Engine& engine);

    // A hatchback about 4.2 m long, origin at the ground between the axles, facing +z.
    engine::MeshId car(glm::vec4 bodyColor);
    // The player figures (0 and 1), about 1.7 m tall, origin between the feet, facing +z.
    engine::MeshId character(int charaId);
    // Unit shapes centred on the origin (box 1 m, cylinder r 0.5 h 1, sphere r 0.5).
    engine::MeshId unitBox();
    engine::MeshId unitCylinder();
    engine::MeshId unitSphere();

    static constexpr int kCharacterCount = 2;

    // Any other model, built on first use and shared under its key afterwards.
    engine::MeshId cached(const std::string& key, const std::function<engine::MeshData()>& build);

private:
    std::map<std::string, engine::MeshId> m_ids;
};

} // namespace Velmora::content
