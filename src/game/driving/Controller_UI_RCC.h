#pragma once
// The driving HUD's controller: shows or hides the fuel meter, and turns the first presses of
// the brake and gas buttons during a booked lesson into done lessons.
#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Controller_UI_RCC : public engine::Component, public engine::SceneSingleton<Controller_UI_RCC> {
public:
    engine::GameObject* FuelMeter = nullptr;
    bool isDone001 = false;
    bool isDone002 = false;

    void DisplayFuelMeter(bool STATUS);
    void CheckButton(engine::GameObject& obj);

    void awake() override;
    void start() override;
};

} // namespace Velmora
