#pragma once
// The touch volume of a notice board or of the guard-house roof: reaching it completes the
// mission of the object it belongs to.
#include "game/world/Controller_Mission_Gate.h"

namespace Velmora {

class Controller_Mission_TouchObjects : public Controller_Mission_Gate {
protected:
    std::string FindMissionID() const override;
};

} // namespace Velmora
