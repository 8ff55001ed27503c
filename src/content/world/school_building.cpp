// The school: a three-floor building on its reference point, with the shell always drawn and
// the interior (partitions, stairs, desks, railings) under "SchoolBuilding_Parts", which the
// culling manager hides from far away. Doors, entrances and mission gates are separate
// objects named after their roles so the game's components can be attached to them.
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/model_library.h"
#include "content/world/mesh_batch.h"
#include "content/world/world_builders.h"
#include "content/world/world_palette.h"
#include "content/world/world_plan.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace Velmora::content::world {

namespace {

namespace pal = palette;

// Footprint and storeys.
constexpr float kMinX = -30.0f, kMaxX = 30.0f, kMinZ = 152.0f, kMaxZ = 168.0f;
constexpr float kWallM = 0.3f;
constexpr float kStoreyM = 3.6f;
constexpr float kSlabM = 0.3f;
constexpr float kCorridorZ = 156.0f; // partition between corridor (south) and classrooms
constexpr float kStairStepM = 0.3f, kStairTreadM = 0.35f;
constexpr int kStepsPerStorey = 12;
constexpr float kStairStartZ = 156.5f;
constexpr float kStairRunM = kStairTreadM * static_cast<float>(kStepsPerStorey);
constexpr float kFlightMinX[2] = {22.5f, 26.5f}; // 1F→2F, 2F→3F
constexpr float kFlightWidthM = 3.0f;
constexpr float kEntranceHeightM = 2.6f;
// Doors leave the walking figure (1.8 m) room for its 0.35 m step-up under the lintel.
constexpr float kDoorHeightM = 2.3f;

float floorY(int storey) {
    return kGroundY + kStoreyM * static_cast<float>(storey);
}

struct Opening {
    float from, to, height; // along the wall, and its height above the storey's floor
};

// A wall running along x (constant z band) from x0 to x1, with openings.
void wallAlongX(MeshBatch& b, float z0, float z1, float x0, float x1, float y0, float h,
                std::vector<Opening> open, glm::vec4 color, Solid solid = Solid::Yes) {
    float x = x0;
    for (const Opening& o : open) {
        if (o.from > x) b.boxMinMax({x, y0, z0}, {o.from, y0 + h, z1}, color, solid);
        b.boxMinMax({o.from, y0 + o.height, z0}, {o.to, y0 + h, z1}, color, solid);
        x = o.to;
    }
    if (x < x1) b.boxMinMax({x, y0, z0}, {x1, y0 + h, z1}, color, solid);
}

void wallAlongZ(MeshBatch& b, float x0, float x1, float z0, float z1, float y0, float h,
                std::vector<Opening> open, glm::vec4 color, Solid solid = Solid::Yes) {
    float z = z0;
    for (const Opening& o : open) {
        if (o.from > z) b.boxMinMax({x0, y0, z}, {x1, y0 + h, o.from}, color, solid);
        b.boxMinMax({x0, y0 + o.height, o.from}, {x1, y0 + h, o.to}, color, solid);
        z = o.to;
    }
    if (z < z1) b.boxMinMax({x0, y0, z}, {x1, y0 + h, z1}, color, solid);
}

// A slab over [minX, maxX] × [minZ, maxZ] with an optional rectangular hole.
void slab(MeshBatch& b, float y, glm::vec4 minMax, const glm::vec4* hole, glm::vec4 color,
          float thicknessM = kSlabM, Solid solid = Solid::Yes) {
    const float x0 = minMax.x, x1 = minMax.y, z0 = minMax.z, z1 = minMax.w, t = thicknessM;
    if (!hole) {
        b.boxMinMax({x0, y - t, z0}, {x1, y, z1}, color, solid);
        return;
    }
    const float hx0 = hole->x, hx1 = hole->y, hz0 = hole->z, hz1 = hole->w;
    b.boxMinMax({x0, y - t, z0}, {hx0, y, z1}, color, solid);
    b.boxMinMax({hx1, y - t, z0}, {x1, y, z1}, color, solid);
    b.boxMinMax({hx0, y - t, z0}, {hx1, y, hz0}, color, solid);
    b.boxMinMax({hx0, y - t, hz1}, {hx1, y, z1}, color, solid);
}

// Glass band with white mullions on a facade along x, skipping the given spans.
void windowBandAlongX(MeshBatch& b, float faceZ, float outward, float x0, float x1, float y0,
                      const std::vector<Opening>& skip) {
    const float zIn = faceZ, zOut = faceZ + outward * 0.06f;
    const float lo = y0 + 0.9f, hi = y0 + 2.4f;
    float x = x0;
    auto band = [&](float a, float c) {
        if (c - a < 0.6f) return;
        b.boxMinMax({a, lo, std::min(zIn, zOut)}, {c, hi, std::max(zIn, zOut)}, pal::kGlass, Solid::No);
        for (float m = a; m <= c + 0.01f; m += 2.4f)
            b.boxMinMax({m - 0.08f, lo, std::min(zIn, zOut) - 0.02f},
                        {m + 0.08f, hi, std::max(zIn, zOut) + 0.02f}, pal::kFrame, Solid::No);
        b.boxMinMax({a, hi, std::min(zIn, zOut) - 0.02f}, {c, hi + 0.12f, std::max(zIn, zOut) + 0.02f},
                    pal::kFrame, Solid::No);
        b.boxMinMax({a, lo - 0.12f, std::min(zIn, zOut) - 0.05f}, {c, lo, std::max(zIn, zOut) + 0.08f},
                    pal::kFrame, Solid::No);
    };
    for (const Opening& o : skip) {
        band(x, o.from - 0.4f);
        x = o.to + 0.4f;
    }
    band(x, x1);
}

void windowBandAlongZ(MeshBatch& b, float faceX, float outward, float z0, float z1, float y0,
                      const std::vector<Opening>& skip) {
    const float xIn = faceX, xOut = faceX + outward * 0.06f;
    const float lo = y0 + 0.9f, hi = y0 + 2.4f;
    float z = z0;
    auto band = [&](float a, float c) {
        if (c - a < 0.6f) return;
        b.boxMinMax({std::min(xIn, xOut), lo, a}, {std::max(xIn, xOut), hi, c}, pal::kGlass, Solid::No);
        for (float m = a; m <= c + 0.01f; m += 2.4f)
            b.boxMinMax({std::min(xIn, xOut) - 0.02f, lo, m - 0.08f},
                        {std::max(xIn, xOut) + 0.02f, hi, m + 0.08f}, pal::kFrame, Solid::No);
    };
    for (const Opening& o : skip) {
        band(z, o.from - 0.4f);
        z = o.to + 0.4f;
    }
    band(z, z1);
}

// The doorway openings of each storey, shared by walls and window bands.
std::vector<Opening> southOpenings(int storey) {
    if (storey == 0) return {{-22.5f, -17.5f, kEntranceHeightM}, {-2.5f, 2.5f, kEntranceHeightM}};
    return {};
}
std::vector<Opening> westOpenings(int storey) {
    if (storey == 0) return {};
    return {{153.5f, 154.5f, kDoorHeightM}};
}

void buildShell(MeshBatch& b) {
    const float in = kWallM;
    for (int s = 0; s < 3; ++s) {
        const float y = floorY(s);
        wallAlongX(b, kMinZ, kMinZ + in, kMinX, kMaxX, y, kStoreyM, southOpenings(s), pal::kSchoolWall);
        wallAlongX(b, kMaxZ - in, kMaxZ, kMinX, kMaxX, y, kStoreyM, {}, pal::kSchoolWall);
        wallAlongZ(b, kMinX, kMinX + in, kMinZ + in, kMaxZ - in, y, kStoreyM, westOpenings(s),
                   pal::kSchoolWall);
        wallAlongZ(b, kMaxX - in, kMaxX, kMinZ + in, kMaxZ - in, y, kStoreyM, {}, pal::kSchoolWall);
        windowBandAlongX(b, kMinZ, -1.0f, kMinX + 1.0f, kMaxX - 1.0f, y, southOpenings(s));
        windowBandAlongX(b, kMaxZ, 1.0f, kMinX + 1.0f, kMaxX - 1.0f, y, {});
        windowBandAlongZ(b, kMaxX, 1.0f, kMinZ + 1.0f, kMaxZ - 1.0f, y, {});
        windowBandAlongZ(b, kMinX, -1.0f, kMinZ + 1.0f, kMaxZ - 1.0f, y, westOpenings(s));
        // A light cornice at each floor line breaks the block into storeys.
        if (s > 0)
            b.boxMinMax({kMinX - 0.12f, y - 0.35f, kMinZ - 0.12f}, {kMaxX + 0.12f, y - 0.05f, kMaxZ + 0.12f},
                        pal::kSchoolTrim, Solid::No);
    }
    // Floors: the ground floor slab, the 2nd and 3rd with their stairwell holes, the roof.
    const glm::vec4 inner{kMinX + in, kMaxX - in, kMinZ + in, kMaxZ - in};
    const float stairEndZ = kStairStartZ + kStairRunM;
    b.boxMinMax({inner.x, kGroundY - 0.25f, inner.z}, {inner.y, kGroundY + 0.05f, inner.w}, pal::kFloor);
    const glm::vec4 hole2{kFlightMinX[0], kFlightMinX[0] + kFlightWidthM, kStairStartZ, stairEndZ};
    const glm::vec4 hole3{kFlightMinX[1], kFlightMinX[1] + kFlightWidthM, kStairStartZ, stairEndZ};
    slab(b, floorY(1), inner, &hole2, pal::kFloor);
    slab(b, floorY(2), inner, &hole3, pal::kFloor);
    slab(b, floorY(3), inner, nullptr, pal::kConcrete);
    // Roof edge and parapet.
    const float roofY = floorY(3);
    b.boxMinMax({kMinX - 0.3f, roofY, kMinZ - 0.3f}, {kMaxX + 0.3f, roofY + 0.25f, kMaxZ + 0.3f},
                pal::kSchoolTrim);
    b.boxMinMax({kMinX - 0.3f, roofY + 0.25f, kMinZ - 0.3f}, {kMaxX + 0.3f, roofY + 0.9f, kMinZ}, pal::kRoof);
    b.boxMinMax({kMinX - 0.3f, roofY + 0.25f, kMaxZ}, {kMaxX + 0.3f, roofY + 0.9f, kMaxZ + 0.3f}, pal::kRoof);
    b.boxMinMax({kMinX - 0.3f, roofY + 0.25f, kMinZ}, {kMinX, roofY + 0.9f, kMaxZ}, pal::kRoof);
    b.boxMinMax({kMaxX, roofY + 0.25f, kMinZ}, {kMaxX + 0.3f, roofY + 0.9f, kMaxZ}, pal::kRoof);
    // A clock tower block over entrance A makes the front readable from the courses.
    b.boxMinMax({-3.5f, roofY + 0.25f, kMinZ + 0.5f}, {3.5f, roofY + 3.2f, kMinZ + 5.0f}, pal::kSchoolWall);
    b.boxMinMax({-3.8f, roofY + 3.2f, kMinZ + 0.2f}, {3.8f, roofY + 3.6f, kMinZ + 5.3f}, pal::kRoof);
    b.mesh(engine::MeshBuilder::cylinder(1.1f, 0.12f, 20),
           glm::rotate(glm::translate(glm::mat4(1.0f), {0, roofY + 1.8f, kMinZ + 0.45f}), glm::radians(90.0f),
                       glm::vec3(1, 0, 0)),
           pal::kSchoolTrim);
    // Canopies over the entrances. Solid, so the follow camera stops under them as the player
    // walks in, instead of rising over the slab and losing the player behind it.
    for (float cx : {0.0f, -20.0f}) {
        b.boxMinMax({cx - 3.5f, kGroundY + 2.95f, kMinZ - 2.4f}, {cx + 3.5f, kGroundY + 3.2f, kMinZ},
                    pal::kSchoolTrim);
    }
    // Verandas on the west face, 2nd and 3rd floor, with railings.
    for (int s = 1; s < 3; ++s) {
        const float y = floorY(s);
        b.boxMinMax({kMinX - 4.0f, y - 0.25f, kMinZ + 1.0f}, {kMinX, y, kMaxZ - 1.0f}, pal::kConcrete);
        b.boxMinMax({kMinX - 4.0f, y, kMinZ + 1.0f}, {kMinX - 3.9f, y + 1.1f, kMaxZ - 1.0f}, pal::kRailing);
        b.boxMinMax({kMinX - 4.0f, y, kMinZ + 0.9f}, {kMinX, y + 1.1f, kMinZ + 1.0f}, pal::kRailing);
        b.boxMinMax({kMinX - 4.0f, y, kMaxZ - 1.0f}, {kMinX, y + 1.1f, kMaxZ - 0.9f}, pal::kRailing);
        // Green exit sign over the door.
        b.boxMinMax({kMinX - 0.08f, y + 2.25f, 153.6f}, {kMinX, y + 2.55f, 154.4f}, {0.15f, 0.75f, 0.35f, 1},
                    Solid::No);
    }
    // Veranda posts down to the ground.
    for (float z : {kMinZ + 1.2f, kMaxZ - 1.2f})
        b.boxMinMax({kMinX - 3.9f, kGroundY, z - 0.15f}, {kMinX - 3.6f, floorY(2), z + 0.15f},
                    pal::kConcrete);
}

// Inside faces: light wall linings with the window bands seen from within, floor finishes
// and ceilings, all drawn only (the shell carries the collisions).
void buildLinings(MeshBatch& b) {
    const float in = kWallM, t = 0.02f;
    const glm::vec4 inner{kMinX + in, kMaxX - in, kMinZ + in, kMaxZ - in};
    const float stairEndZ = kStairStartZ + kStairRunM;
    const glm::vec4 holes[3] = {{0, 0, 0, 0},
                                {kFlightMinX[0], kFlightMinX[0] + kFlightWidthM, kStairStartZ, stairEndZ},
                                {kFlightMinX[1], kFlightMinX[1] + kFlightWidthM, kStairStartZ, stairEndZ}};
    for (int s = 0; s < 3; ++s) {
        const float y = floorY(s) + (s == 0 ? 0.05f : 0.0f);
        const float h = kStoreyM - kSlabM - (s == 0 ? 0.05f : 0.0f);
        wallAlongX(b, kMinZ + in, kMinZ + in + t, kMinX + in, kMaxX - in, y, h, southOpenings(s),
                   pal::kInteriorWall, Solid::No);
        wallAlongX(b, kMaxZ - in - t, kMaxZ - in, kMinX + in, kMaxX - in, y, h, {}, pal::kInteriorWall,
                   Solid::No);
        wallAlongZ(b, kMinX + in, kMinX + in + t, kMinZ + in, kMaxZ - in, y, h, westOpenings(s),
                   pal::kInteriorWall, Solid::No);
        wallAlongZ(b, kMaxX - in - t, kMaxX - in, kMinZ + in, kMaxZ - in, y, h, {}, pal::kInteriorWall,
                   Solid::No);
        windowBandAlongX(b, kMinZ + in + t, 1.0f, kMinX + 1.0f, kMaxX - 1.0f, floorY(s), southOpenings(s));
        windowBandAlongX(b, kMaxZ - in - t, -1.0f, kMinX + 1.0f, kMaxX - 1.0f, floorY(s), {});
        // Skirting, floor finish and the ceiling above.
        const glm::vec4 floorTone = s == 0 ? glm::vec4(0.72f, 0.70f, 0.66f, 1) : pal::kFloor;
        slab(b, y + 0.01f, inner, s == 0 ? nullptr : &holes[s], floorTone, 0.01f, Solid::No);
        slab(b, floorY(s + 1) - kSlabM, inner, s == 2 ? nullptr : &holes[s + 1], {0.96f, 0.96f, 0.94f, 1},
             0.01f, Solid::No);
    }
}

void buildInterior(MeshBatch& b) {
    const float in = kWallM;
    buildLinings(b);
    for (int s = 0; s < 3; ++s) {
        const float y = floorY(s) + (s == 0 ? 0.05f : 0.0f);
        const float h = kStoreyM - kSlabM - (s == 0 ? 0.05f : 0.0f);
        // Corridor partition: the classroom door (a sliding leaf on floors 1 and 2) at x = -10,
        // an open doorway into the east classroom at x = 11; the stairwell stays open.
        wallAlongX(b, kCorridorZ - 0.1f, kCorridorZ + 0.1f, kMinX + in, 22.0f, y, h,
                   {{-10.75f, -9.25f, kDoorHeightM}, {10.25f, 11.75f, kDoorHeightM}}, pal::kInteriorWall);
        // Classroom dividers.
        for (float x : {-20.0f, 0.0f})
            b.boxMinMax({x - 0.1f, y, kCorridorZ + 0.1f}, {x + 0.1f, y + h, kMaxZ - in}, pal::kInteriorWall);
        b.boxMinMax({21.9f, y, kCorridorZ + 0.1f}, {22.1f, y + h, kMaxZ - in}, pal::kInteriorWall);
        // Blackboards and a few desks per classroom.
        for (float cx : {-25.0f, -10.0f, 11.0f}) {
            b.boxMinMax({cx - 2.5f, y + 0.9f, kMaxZ - in - 0.06f}, {cx + 2.5f, y + 2.1f, kMaxZ - in},
                        pal::kBoard, Solid::No);
            for (int r = 0; r < 2; ++r)
                for (int c = -1; c <= 1; ++c)
                    b.boxMinMax({cx + c * 2.2f - 0.6f, y, 159.5f + r * 2.4f - 0.35f},
                                {cx + c * 2.2f + 0.6f, y + 0.75f, 159.5f + r * 2.4f + 0.35f}, pal::kDesk);
        }
    }
    // Stairs: solid steps of 0.3 m, flight 1 from the 1st to the 2nd floor, flight 2 from the
    // 2nd to the 3rd, both climbing north from the corridor.
    for (int f = 0; f < 2; ++f) {
        const float base = floorY(f);
        const float x0 = kFlightMinX[f], x1 = x0 + kFlightWidthM;
        for (int k = 0; k < kStepsPerStorey; ++k) {
            const float z0 = kStairStartZ + kStairTreadM * static_cast<float>(k);
            const float top = base + kStairStepM * static_cast<float>(k + 1);
            b.boxMinMax({x0, base, z0}, {x1, top, z0 + kStairTreadM}, pal::kStairs);
            // A dark nosing on each step edge makes the flight readable.
            b.boxMinMax({x0, top - 0.05f, z0 - 0.01f}, {x1, top + 0.005f, z0 + 0.06f}, pal::kRailing,
                        Solid::No);
        }
        // Handrails along the open side.
        const float railX = f == 0 ? x1 + 0.05f : x0 - 0.1f;
        b.boxMinMax({railX, base, kStairStartZ},
                    {railX + 0.05f, base + kStoreyM + 1.0f, kStairStartZ + 0.08f}, pal::kRailing, Solid::No);
    }
    // Guard rails around the stairwell holes on the upper floors.
    const float endZ = kStairStartZ + kStairRunM;
    for (int f = 1; f < 3; ++f) {
        const float y = floorY(f);
        const float x0 = kFlightMinX[f - 1], x1 = x0 + kFlightWidthM;
        b.boxMinMax({x0 - 0.05f, y, kStairStartZ - 0.05f}, {x1 + 0.05f, y + 1.0f, kStairStartZ},
                    pal::kRailing);
        b.boxMinMax({f == 1 ? x1 : x0 - 0.05f, y, kStairStartZ}, {f == 1 ? x1 + 0.05f : x0, y + 1.0f, endZ},
                    pal::kRailing);
    }
}

engine::GameObject& leafObject(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                               engine::MeshId mesh, glm::vec4 color, glm::vec3 localPos, glm::vec3 sizeM,
                               glm::vec3 meshOffset) {
    engine::GameObject& leaf = scene.createObject(name, &parent);
    leaf.transform().setLocalPosition(localPos);
    leaf.addComponent<engine::MeshRenderer>(mesh, engine::Material{color});
    if (worldHasPhysics(scene)) leaf.addComponent<engine::Collider>().setBox(sizeM, meshOffset);
    return leaf;
}

// A box mesh displaced from its object's origin (door leaves hinge or slide about that point).
engine::MeshId offsetBox(engine::Scene& scene, const std::string& key, glm::vec3 size, glm::vec3 offset) {
    engine::MeshData m = engine::MeshBuilder::box(size);
    for (glm::vec3& p : m.positions)
        p += offset;
    m.computeBounds();
    return scene.addMesh(std::move(m), key, engine::CpuCopy::UntilUploaded);
}

void buildDoors(engine::Scene& scene, engine::GameObject& root) {
    const WorldPlan& plan = worldPlan();
    // Classroom doors: one sliding leaf, 1.5 m, closed at local x 0, open at -1.5.
    const engine::MeshId classLeaf = offsetBox(scene, "door_classroom_leaf", {1.5f, kDoorHeightM, 0.06f}, {});
    for (int s = 1; s <= 3; ++s) {
        const std::string tag = std::to_string(s);
        const Place* p = plan.place("Door_Classroom" + tag + "F");
        engine::GameObject& frame = scene.createObject("Lv" + tag + "_Classroom", &root);
        frame.transform().setPosition(p->positionWS);
        // A door that opens reaches 2 m to either side, so its leaf is away before anyone gets to
        // it. The locked one only beeps at a player who walks up to it: it keeps to the metre of
        // corridor in front of its leaf, clear of anyone walking along the corridor.
        engine::GameObject& door = makeTriggerBox(scene, "Door_Classroom" + tag + "F", &frame,
                                                  p->positionWS + glm::vec3(0, 1.2f, 0), {3.0f, 2.4f, 4.0f});
        if (s == kLockedClassroomFloor)
            if (engine::Collider* reach = door.getComponent<engine::Collider>())
                reach->setBox({1.6f, 2.4f, 1.0f}, {0, 0, -0.5f});
        // The trigger box is centred 1.2 m up; the leaf hangs from the floor line inside the
        // partition, so it slides open into the wall and never into anyone standing by it.
        leafObject(scene, "DoorA", door, classLeaf, pal::kWood, {0, kDoorHeightM * 0.5f - 1.2f, 0},
                   {1.5f, kDoorHeightM, 0.06f}, {});
    }
    // Entrances: two glass leaves meeting in the middle, parting to local x -2.5 and +2.5.
    const engine::MeshId leftLeaf =
        offsetBox(scene, "entrance_leaf_left", {2.5f, kEntranceHeightM, 0.08f}, {-1.25f, 0, 0});
    const engine::MeshId rightLeaf =
        offsetBox(scene, "entrance_leaf_right", {2.5f, kEntranceHeightM, 0.08f}, {1.25f, 0, 0});
    for (const char* which : {"A", "B"}) {
        const Place* p = plan.place(std::string("Lv1_Entrance") + which);
        engine::GameObject& frame = scene.createObject(p->name.data(), &root);
        frame.transform().setPosition(p->positionWS);
        engine::GameObject& ent =
            makeTriggerBox(scene, std::string("Entrance_") + which, &frame,
                           p->positionWS + glm::vec3(0, 1.5f, 0.15f), {7.0f, 3.0f, 8.0f});
        const glm::vec4 glassDoor{0.55f, 0.72f, 0.85f, 1};
        const glm::vec3 leafPos{0, kEntranceHeightM * 0.5f - 1.5f, 0};
        leafObject(scene, "DoorA", ent, leftLeaf, glassDoor, leafPos, {2.5f, kEntranceHeightM, 0.08f},
                   {-1.25f, 0, 0});
        leafObject(scene, "DoorB", ent, rightLeaf, glassDoor, leafPos, {2.5f, kEntranceHeightM, 0.08f},
                   {1.25f, 0, 0});
    }
    // Emergency exits: a leaf hinged at its north edge that swings out onto the veranda. The
    // volume reaches 3.5 m to either side, so the leaf is out of the way before anyone walking
    // or running gets to it.
    const engine::MeshId exitLeaf =
        offsetBox(scene, "exit_door_leaf", {0.06f, kDoorHeightM, 1.0f}, {0, 0, -0.5f});
    for (int s = 2; s <= 3; ++s) {
        const std::string name = "Door_Exit_Lv" + std::to_string(s);
        const Place* p = plan.place(name);
        engine::GameObject& door =
            makeTriggerBox(scene, name, &root, p->positionWS + glm::vec3(0, 1.2f, 0), {7.0f, 2.4f, 3.0f});
        leafObject(scene, "DoorA", door, exitLeaf, {0.80f, 0.82f, 0.84f, 1},
                   {0.15f, kDoorHeightM * 0.5f - 1.2f, 0.5f}, {0.06f, kDoorHeightM, 1.0f}, {0, 0, -0.5f});
    }
}

void buildReception(engine::Scene& scene, engine::GameObject& root) {
    const WorldPlan& plan = worldPlan();
    const Place* booth = plan.place("Reception");
    MeshBatch b(booth->positionWS);
    const glm::vec3 c = booth->positionWS;
    // Desk body against the partition and a screen facing the corridor (its sign is the
    // yard builder's, with the other signs).
    b.boxMinMax(c + glm::vec3(-1.0f, 0, -0.4f), c + glm::vec3(1.0f, 1.1f, 0.4f), pal::kBoothBody);
    b.boxMinMax(c + glm::vec3(-1.05f, 1.1f, -0.45f), c + glm::vec3(1.05f, 1.16f, 0.45f), pal::kSchoolTrim);
    b.boxMinMax(c + glm::vec3(-0.45f, 1.16f, 0.0f), c + glm::vec3(0.45f, 1.8f, 0.12f), pal::kRailing);
    b.boxMinMax(c + glm::vec3(-0.38f, 1.24f, -0.02f), c + glm::vec3(0.38f, 1.72f, 0.0f), pal::kScreen,
                Solid::No);
    engine::GameObject& go = b.build(scene, "Reception", &root, layers::kWorld);
    go.getComponent<engine::MeshRenderer>()->material.emissive = 0.15f;
    const Place* t = plan.place("Reception_Trigger");
    engine::GameObject& trig = makeTriggerBox(scene, "Reception_Trigger", &root, t->positionWS, t->sizeM);
    trig.setTag("Reception");
}

void buildMissionGates(engine::Scene& scene, engine::GameObject& root) {
    for (const char* name : {"StairsGate_Lv2", "StairsGate_Lv3", "VerandaGate_Lv2", "VerandaGate_Lv3"}) {
        const Place* p = worldPlan().place(name);
        makeTriggerBox(scene, name, &root, p->positionWS, p->sizeM);
    }
}

} // namespace

void buildSchoolBuilding(engine::Scene& scene, engine::GameObject& root) {
    const Place* base = worldPlan().place("SchoolBuilding_Base");
    engine::GameObject& school = scene.createObject("SchoolBuilding_Base", &root);
    school.transform().setPosition(base->positionWS);

    MeshBatch shell(base->positionWS + glm::vec3(0, 5, 0));
    buildShell(shell);
    shell.build(scene, "SchoolBuilding_Shell", &school, layers::kWorld);

    MeshBatch interior(base->positionWS + glm::vec3(0, 5, 0));
    buildInterior(interior);
    // Lit a little from within: the interior only sees the sun through its windows.
    interior.build(scene, "SchoolBuilding_Parts", &school, layers::kWorld)
        .getComponent<engine::MeshRenderer>()
        ->material.emissive = 0.45f;

    buildDoors(scene, school);
    buildReception(scene, school);
    buildMissionGates(scene, school);
}

} // namespace Velmora::content::world
