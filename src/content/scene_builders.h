#pragma once
// One builder per scene; each creates the scene's objects, screens and bindings.
namespace engine {
class Scene;
}

namespace Velmora::content {

void buildSceneInit(engine::Scene& scene);
void buildSceneStart(engine::Scene& scene);
void buildSceneGame(engine::Scene& scene);
void buildSceneShowroom(engine::Scene& scene);

} // namespace Velmora::content
