#pragma once
// The pause menu of the game scene: the main page (progress, lists, page buttons), the
// how-to, settings and credits pages over it, the debug panel and the frame counter.
namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Velmora {
class Controller_UI_Pause;
class Scene_Game;
} // namespace Velmora

namespace Velmora::content {

struct PauseMenu {
    engine::GameObject* root = nullptr;      // UI_Pause
    engine::GameObject* mainPage = nullptr;  // Page_Pause
    Controller_UI_Pause* controller = nullptr;
};

// The menu on `canvas` (hidden until the game pauses) and the frame counter on `hudCanvas`;
// wires the game scene's UI_Pause, Btn_Abort and FPS_CNT.
PauseMenu buildPauseMenu(engine::Scene& scene, engine::GameObject& canvas, engine::GameObject& hudCanvas,
                         Scene_Game& game);

} // namespace Velmora::content
