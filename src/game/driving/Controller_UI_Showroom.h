#pragma once
// The showroom's screen: the shown car's name, the arrows to browse, the drive and put-back
// buttons by state, the pedals while driving, and the way back to the scene it came from.
#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class Engine;
class GameObject;
class UiText;
} // namespace engine

namespace Velmora {

class RCC_CarSelection_VLM;

class Controller_UI_Showroom : public engine::Component, public engine::SceneSingleton<Controller_UI_Showroom> {
  public:
    static constexpr const char* kScene = "Scene_Showroom";

    RCC_CarSelection_VLM* Selection = nullptr;
    engine::UiText* Title_txt = nullptr;
    engine::UiText* CarName_txt = nullptr;
    engine::UiText* Select_txt = nullptr;
    engine::UiText* Back_txt = nullptr;
    engine::GameObject* Browse = nullptr;    // arrows and the drive button
    engine::GameObject* Driving = nullptr;   // pedals, steering and the put-back button

    // Leaves `fromScene` for the showroom; Exit comes back to it.
    static void Open(engine::Engine& engine, const char* fromScene);

    void Next();
    void Previous();
    void Drive();
    void PutBack();
    void Exit();
    void Refresh();

    void awake() override;
    void start() override;
};

} // namespace Velmora
