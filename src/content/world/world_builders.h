#pragma once
// The area builders behind buildSchoolGrounds; each adds its objects under `root`.
namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Velmora::content::world {

void buildGround(engine::Scene& scene, engine::GameObject& root);
void buildScenery(engine::Scene& scene, engine::GameObject& root);
void buildSchoolBuilding(engine::Scene& scene, engine::GameObject& root);
void buildSchoolYard(engine::Scene& scene, engine::GameObject& root);
void buildRoads(engine::Scene& scene, engine::GameObject& root);
void buildPracticeGrounds(engine::Scene& scene, engine::GameObject& root);

} // namespace Velmora::content::world
