#pragma once
// A stairs gate at the top of a flight: reaching the 2nd or 3rd floor completes its mission.
#include "game/world/Controller_Mission_Gate.h"

namespace Velmora {

class Controller_Mission_StairsGates : public Controller_Mission_Gate {
protected:
    std::string FindMissionID() const override;
};

} // namespace Velmora
