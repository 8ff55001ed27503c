#pragma once
// A sign in the world: the texts it carries in both languages. The English text is built
// into the sign's mesh as block letters (a world-space text renderer would draw either).
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/mesh_data.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Velmora::content::world {

class WorldSign : public engine::Component {
  public:
    std::string textJa;
    std::string textEn;
};

// Block letters (5 × 7 cells of pixelM) centred on the origin in the xy plane, standing
// proud of it towards -z, readable from -z. Letters it has no glyph for are left blank.
engine::MeshData blockText(std::string_view text, float pixelM);
// Width of blockText(text, pixelM) in metres.
float blockTextWidthM(std::string_view text, float pixelM);

// A signboard on two posts standing at baseWS, its face (with the English text, in one or
// two lines) towards -z of its yaw, so a driver heading yawDeg reads it ahead.
engine::GameObject& makeSign(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                             std::string_view textJa, std::string_view textEn, glm::vec3 baseWS, float yawDeg,
                             glm::vec4 boardColor, float pixelM = 0.1f, float boardBottomM = 1.5f);

} // namespace Velmora::content::world
