#pragma once
// The reception terminal in the school: the player walking into its trigger volume opens the
// reception screen; closing the screen by any path completes the "use the reception" mission.
#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace Velmora {

class Controller_Terminal_Reception : public engine::Component,
                                      public engine::SceneSingleton<Controller_Terminal_Reception> {
  public:
    bool isMissionDone = false;

    void DoOpen();
    void DoClose();

    void awake() override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace Velmora
