#pragma once
// The lesson checkers of the practice grounds, put on the grounds' named objects: the crank
// and curves courses (starter, checker, gates, road), the speed straight, the crossroads and
// the overpass.
namespace engine {
class Scene;
}
namespace Velmora {
class Scene_Game;
}

namespace Velmora::content {

void buildLessonCheckers(engine::Scene& scene, Scene_Game& game);

} // namespace Velmora::content
