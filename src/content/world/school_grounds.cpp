/*
 * Puts the school grounds into a scene under one root object, which it returns. The world builders
 * run one after another with that same root, and a sun is added as its child last. Without physics
 * the work still goes on, with a log message.
 */
#include "content/world/school_grounds.h"

#include <glm/glm.hpp>

#include "content/world/mesh_batch.h"
#include "content/world/world_builders.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace Velmora::content {

engine::GameObject& buildSchoolGrounds(engine::Scene& scene) {
    engine::GameObject& root = scene.createObject("SchoolGrounds");
    if (!world::worldHasPhysics(scene))
        engine::Log::info("School grounds: no physics system, built without colliders and trigger volumes");
    world::buildGround(scene, root);
    world::buildScenery(scene, root);
    world::buildSchoolBuilding(scene, root);
    world::buildSchoolYard(scene, root);
    world::buildRoads(scene, root);
    world::buildPracticeGrounds(scene, root);

    // A soft afternoon sun from the south-west, so the school's front is lit.
    engine::GameObject& sun = scene.createObject("Sun", &root);
    auto& light = sun.addComponent<engine::DirectionalLight>();
    // This is the way the light travels, towards +x, down and +z, so it strikes faces that look to
    // -z.
    light.light.directionWS = glm::normalize(glm::vec3(0.45f, -1.0f, 0.55f));
    light.light.color = {1.0f, 0.95f, 0.86f};
    light.light.ambient = {0.42f, 0.45f, 0.52f};
    return root;
}

} // namespace Velmora::content
