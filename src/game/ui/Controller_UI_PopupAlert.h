#pragma once
// The alert popup: asks whether the player wants to jump back to the starting point. The
// accept button completes the home-button mission (once) and resets the player's position.
#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

namespace Velmora {

class Controller_UI_PopupAlert : public engine::Component,
                                 public engine::SceneSingleton<Controller_UI_PopupAlert> {
  public:
    engine::GameObject* Popup_GoHome = nullptr;
    engine::UiText* Popup_GoHome_txt = nullptr;
    engine::UiText* Accept_txt = nullptr;
    engine::UiText* Cancel_txt = nullptr;
    bool isMissionDone = false;

    void Show_GoHome();
    void Do_GoHome();
    void Close();

    void awake() override;
    void start() override;
};

} // namespace Velmora
