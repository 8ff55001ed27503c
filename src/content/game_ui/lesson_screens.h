#pragma once
// The lesson desk's screens: the reception (booking a lesson at the terminal) and the
// result / abort / licence screen that closes a lesson. Each builder wires the game
// scene's field (UI_Reception, UI_ResultLesson) and, for the terminal, the world object.
namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Velmora {
class Scene_Game;
}

namespace Velmora::content {

// The reception screen on `canvas`, and the terminal behaviour on the world's "Reception_Trigger".
void buildReceptionScreen(engine::Scene& scene, engine::GameObject& canvas, Scene_Game& game);
// The result, abort and provisional-licence panels on `canvas`.
void buildResultScreen(engine::Scene& scene, engine::GameObject& canvas, Scene_Game& game);

} // namespace Velmora::content
