#pragma once
// The school's thirteen people: where each one stands, sits or strolls, and the builder that
// puts them into the game scene with their looks, talking ranges and speech bubbles, and the
// two managers that run their conversations and switch them off far from the school.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "content/people_models.h"
#include "content/world/world_plan.h"
#include "engine/render/mesh_data.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Velmora::content::world {

struct PersonPlan {
    std::string_view name;  // the object's name, which the talk tables know
    std::string_view where; // a word for the notes and the tests
    glm::vec3 feetWS{0.0f}; // feet (seated: floor under the hips)
    float yawDeg = 0.0f;
    AreaXZ strollArea{}; // empty for seated people
    bool seated = false;
    int floor = 0; // 0 ground floor or outside, 1 the 2nd floor
};

const std::vector<PersonPlan>& schoolPeople();
// A person's clothes and build, and the model drawn for it (the robot has a model of its own).
FigureLook personLook(std::string_view name);
engine::MeshData personModel(const PersonPlan& person);
const PersonPlan* schoolPerson(std::string_view name);

// The people under `root`, Manager_NPC_Talking (with the talk line label the talk screen
// made) and Manager_NPC measuring from the school's reference point.
void buildSchoolPeople(engine::Scene& scene, engine::GameObject& root);

} // namespace Velmora::content::world
