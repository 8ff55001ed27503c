#pragma once
// The pieces the game scene's builder puts together: the player on foot with its camera,
// the cars and the driving manager, and the walking and driving screens.
#include <vector>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Velmora {
class Scene_Game;
}

namespace Velmora::content {

struct WalkingScreen {
    engine::GameObject* pauseButton = nullptr;
};

// The two player bodies (rig + model) at the home position, Controller_Player, and the main
// camera that follows on foot.
engine::GameObject& buildPlayerAndCamera(engine::Scene& scene, Scene_Game& game);
// The walking controls (UI_CF2 with the stick and the wheel), the pause and home buttons.
WalkingScreen buildWalkingScreen(engine::GameObject& canvas, Scene_Game& game);
// Lesson cars, parked ridable cars, the chase camera rig and Manager_Driving with its HUD.
void buildCarsAndDriving(engine::Scene& scene, engine::GameObject& canvas, Scene_Game& game,
                         engine::GameObject& mainCamera);
// The game's components on the school's doors, mission gates, touch objects and plants, the
// culling manager and the wind turbine (after buildSchoolGrounds).
void attachSchoolParts(engine::Scene& scene);

} // namespace Velmora::content
