#pragma once
// A veranda gate outside an emergency exit: stepping out on the 2nd or 3rd floor completes its
// mission (the exit door itself completes the same one).
#include "game/world/Controller_Mission_Gate.h"

namespace Velmora {

class Controller_Mission_VerandaGates : public Controller_Mission_Gate {
protected:
    std::string FindMissionID() const override;
};

} // namespace Velmora
