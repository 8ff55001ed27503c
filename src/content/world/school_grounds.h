#pragma once
// The school grounds of the game scene: ground, scenery tiles and sea, the school building
// and its yard, roads, the practice grounds with the course start areas, and the sun.
// Objects the game looks up by name: "SchoolBuilding_Base", "SchoolBuilding_Parts",
// "Pos_Init", "Pos_StartLesson", "LessonCarSlot_0..2", "ParkedCarSlot_0..4",
// "Reception_Trigger", "Door_Classroom1F/2F", "Entrance_A/B", "Door_Exit_Lv2/Lv3",
// "StairsGate_Lv2/Lv3", "VerandaGate_Lv2/Lv3", "Board_Manual", "Board_Map", "GateHouse",
// "Terrain_0..7", "Sea", "Crossroads_Trigger", "OverPass_Gates/Gate0..4", "<Course>_StartPoint".
namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Velmora::content {

// Builds everything under one root object "SchoolGrounds" and returns it. Colliders and
// trigger volumes are added only when the engine runs a physics system.
engine::GameObject& buildSchoolGrounds(engine::Scene& scene);

} // namespace Velmora::content
