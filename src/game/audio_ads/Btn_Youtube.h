#pragma once
// The video-channel button: opens the game's channel in the browser and completes its
// mission the first time.
#include <string>

#include "engine/core/component.h"

namespace Velmora {

class Btn_Youtube : public engine::Component {
  public:
    void start() override;
    void OnPress();

  private:
    std::string OS;
    bool isMissionDone = false;
};

} // namespace Velmora
