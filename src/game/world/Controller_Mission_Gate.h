#pragma once
// What the stairs gates, veranda gates and touch objects share: a trigger volume that reads
// its mission from the scene's names when the scene starts, completes it when the player
// (on foot or in a car) reaches it, and leaves the scene once the mission is done.
#include <string>

#include "engine/core/component.h"

namespace Velmora {

class Controller_Mission_Gate : public engine::Component {
public:
    bool isMissionDone = false;
    std::string myMissionID;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

protected:
    // The mission this object stands for, or empty for none.
    virtual std::string FindMissionID() const = 0;
};

// `lv2Id` for a name with "Lv2", else `lv3Id` for one with "Lv3", else empty: the floor rule
// of the gates (a name with both takes the 2nd floor).
std::string MissionIdByFloor(const std::string& name, const char* lv2Id, const char* lv3Id);

} // namespace Velmora
