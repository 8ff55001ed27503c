// The school's moving and mission parts: the game's components on the doors, entrances,
// mission gates, touch objects and plants the school grounds built, the culling manager with
// the objects it switches, and the wind turbine's rotor.
#include <string>

#include "content/game_scene_parts.h"
#include "content/world/world_plan.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/world/Controller_Door_00.h"
#include "game/world/Controller_Door_Exit_00.h"
#include "game/world/Controller_Entrance.h"
#include "game/world/Controller_Mission_School_Plant.h"
#include "game/world/Controller_Mission_StairsGates.h"
#include "game/world/Controller_Mission_TouchObjects.h"
#include "game/world/Controller_Mission_VerandaGates.h"
#include "game/world/Controller_WindGenerator.h"
#include "game/world/Manager_CullObjects.h"

namespace Velmora::content {

namespace {

// Logs a missing part and returns null instead of stopping, so the rest of the school still gets
// its components. Callers must check the result before using it.
engine::GameObject* required(engine::Scene& scene, const std::string& name) {
    engine::GameObject* go = scene.find(name);
    if (!go) engine::Log::error(name + " not found: the school is missing a part");
    return go;
}

// Names are put together from the floor number, for example "Door_Classroom2F", and must match
// what the school grounds built. A missing door is logged and skipped without holding up the
// others.
void attachDoors(engine::Scene& scene) {
    for (int floor = 1; floor <= 3; ++floor) {
        engine::GameObject* go = required(scene, "Door_Classroom" + std::to_string(floor) + "F");
        if (!go) continue;
        auto& door = go->addComponent<Controller_Door_00>();
        door.DoorA = go->findChild("DoorA");
        // False only on the floor the world plan names as locked; the other classroom doors stay
        // enabled.
        door.isEnable = floor != world::kLockedClassroomFloor;
    }
    for (const char* name : {"Entrance_A", "Entrance_B"}) {
        engine::GameObject* go = required(scene, name);
        if (!go) continue;
        auto& entrance = go->addComponent<Controller_Entrance>();
        entrance.DoorA = go->findChild("DoorA");
        entrance.DoorB = go->findChild("DoorB");
    }
    // These doors have a single leaf, so only DoorA is set.
    for (const char* name : {"Door_Exit_Lv2", "Door_Exit_Lv3"}) {
        engine::GameObject* go = required(scene, name);
        if (!go) continue;
        go->addComponent<Controller_Door_Exit_00>().DoorA = go->findChild("DoorA");
    }
}

void attachMissionTriggers(engine::Scene& scene) {
    for (const char* name : {"StairsGate_Lv2", "StairsGate_Lv3"})
        if (engine::GameObject* go = required(scene, name)) go->addComponent<Controller_Mission_StairsGates>();
    for (const char* name : {"VerandaGate_Lv2", "VerandaGate_Lv3"})
        if (engine::GameObject* go = required(scene, name)) go->addComponent<Controller_Mission_VerandaGates>();
    // The component goes on the TouchTrigger child, not on the named owner. A missing owner is
    // logged, but an owner without that child is passed over silently.
    for (const char* name : {"Board_Manual", "Board_Map", "GateHouse"})
        if (engine::GameObject* owner = required(scene, name))
            if (engine::GameObject* touch = owner->findChild("TouchTrigger"))
                touch->addComponent<Controller_Mission_TouchObjects>();
    // Plants are found by tag, so their number is free and finding none is not reported as an
    // error.
    for (engine::GameObject* plant : scene.findWithTag("School_Plants", true))
        plant->addComponent<Controller_Mission_School_Plant>();
}

// The results are stored without a check, so a part that was not found stays null in the manager
// after its error is logged. Terrain_0 to Terrain_7 keep their number as the index in Terrains.
void buildCulling(engine::Scene& scene) {
    auto& cull = scene.createObject("Manager_CullObjects").addComponent<Manager_CullObjects>();
    cull.AQUAS_Sea = required(scene, "Sea");
    cull.SchoolBuilding_Base = required(scene, "SchoolBuilding_Base");
    for (int i = 0; i < 8; ++i) cull.Terrains[i] = required(scene, "Terrain_" + std::to_string(i));
}

} // namespace

// The school, sea and terrain must already be in the scene, because each step looks its objects up
// by name or tag and keeps what it finds now. Objects added later are not picked up.
void attachSchoolParts(engine::Scene& scene) {
    attachDoors(scene);
    attachMissionTriggers(scene);
    buildCulling(scene);
    // The controller sits on the mast and is given the Turbine child as the part it works on.
    if (engine::GameObject* mast = required(scene, "WindGenerator"))
        mast->addComponent<Controller_WindGenerator>().Turbine = mast->findChild("Turbine");
}

} // namespace Velmora::content
