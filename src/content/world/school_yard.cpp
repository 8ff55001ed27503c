// Around the school building: the forecourt, the two car parks with painted bays, the guard
// house with its climbable roof, the notice boards, the potted plants, and the named points
// the game puts players and cars on.
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/world/mesh_batch.h"
#include "content/world/world_builders.h"
#include "content/world/world_palette.h"
#include "content/world/world_plan.h"
#include "content/world/world_sign.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace Velmora::content::world {

namespace {

namespace pal = palette;

// Paint and paving sit a few centimetres above the ground so they never flicker into it.
constexpr float kPavingY = kGroundY + 0.03f;
constexpr float kAsphaltY = kGroundY + 0.05f;
constexpr float kPaintY = kGroundY + 0.09f;

glm::mat4 at(glm::vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}

void flat(MeshBatch& b, glm::vec2 centre, glm::vec2 size, float y, glm::vec4 color) {
    b.mesh(engine::MeshBuilder::plane(size.x, size.y), at({centre.x, y, centre.y}), color);
}

void buildPaving(engine::Scene& scene, engine::GameObject& root) {
    const WorldPlan& plan = worldPlan();
    MeshBatch b({0, kGroundY, 125});
    const Place* fc = plan.place("Forecourt");
    flat(b, {fc->positionWS.x, fc->positionWS.z}, {fc->sizeM.x, fc->sizeM.z}, kPavingY, pal::kPaving);
    // Walk from the forecourt down to the front street.
    flat(b, {0, 113.5f}, {6, 29}, kPavingY, pal::kPaving);
    // Darker paving squares along the walk make its direction readable.
    for (float z = 101.0f; z < 127.0f; z += 3.0f)
        flat(b, {0, z}, {5.0f, 0.4f}, kPavingY + 0.01f, pal::kConcrete);

    // Car parks: asphalt with white bays; the lesson park also gets a yellow walkway box
    // where the player waits.
    // Bays are 5 m wide around the slots' row, cars nose south.
    auto park = [&](const Place* p, std::initializer_list<float> lineXs) {
        const float z = p->positionWS.z;
        flat(b, {p->positionWS.x, z}, {p->sizeM.x, p->sizeM.z}, kAsphaltY, pal::kAsphalt);
        for (float x : lineXs)
            flat(b, {x, z}, {0.15f, 5.5f}, kPaintY, pal::kLine);
        flat(b, {p->positionWS.x, z - 2.75f}, {p->sizeM.x - 6.0f, 0.15f}, kPaintY, pal::kLine);
    };
    park(plan.place("LessonCarPark"), {41.5f, 46.5f, 51.5f, 56.5f});
    park(plan.place("VisitorCarPark"), {-61.5f, -56.5f, -51.5f, -46.5f, -41.5f, -36.5f});
    const Place* wait = plan.place("Pos_StartLesson");
    const glm::vec2 w{wait->positionWS.x, wait->positionWS.z};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 off[4] = {{0, 1.5f}, {0, -1.5f}, {1.5f, 0}, {-1.5f, 0}};
        const glm::vec2 sz = i < 2 ? glm::vec2(3.15f, 0.15f) : glm::vec2(0.15f, 3.15f);
        flat(b, w + off[i], sz, kPaintY, pal::kLineYellow);
    }
    // The pad of the parked car beside the school.
    const Place* side = plan.place("ParkedCarSlot_4");
    flat(b, {side->positionWS.x, side->positionWS.z}, {8, 12}, kAsphaltY, pal::kAsphalt);
    for (float x : {-1.5f, 1.5f})
        flat(b, {side->positionWS.x + x, side->positionWS.z}, {0.15f, 5.5f}, kPaintY, pal::kLine);
    b.build(scene, "SchoolYard_Paving", &root, layers::kWorld);

    makeSign(scene, &root, "Sign_LessonCars", "教習車", "LESSON CARS", {37.5f, kGroundY, 134.0f}, 90.0f,
             pal::kSignBlue, 0.09f);
    makeSign(scene, &root, "Sign_SchoolGate", "ヴェルモラ自動車学校", "VELMORA DRIVING SCHOOL",
             {-12.0f, kGroundY, 99.0f}, 0.0f, pal::kSignBlue, 0.09f);
}

// Guard house: a hut whose roof is reached by 0.3 m steps on its east side.
void buildGateHouse(engine::Scene& scene, engine::GameObject& root) {
    const Place* p = worldPlan().place("GateHouse");
    const glm::vec3 c = p->positionWS;
    const glm::vec3 half = p->sizeM * 0.5f;
    engine::GameObject& house = scene.createObject("GateHouse", &root);
    house.transform().setPosition(c);
    MeshBatch b(c);
    const float roofY = c.y + p->sizeM.y;
    // The walls stop under the roof slab: two faces in one plane would flicker.
    b.boxMinMax({c.x - half.x, c.y, c.z - half.z}, {c.x + half.x, roofY - 0.2f, c.z + half.z},
                {0.88f, 0.86f, 0.80f, 1});
    b.boxMinMax({c.x - half.x - 0.25f, roofY - 0.2f, c.z - half.z - 0.25f},
                {c.x + half.x + 0.25f, roofY, c.z + half.z + 0.25f}, pal::kRoof);
    // Windows all round and a door facing the school gate.
    b.boxMinMax({c.x - 1.4f, c.y + 1.1f, c.z - half.z - 0.04f}, {c.x + 1.4f, c.y + 2.2f, c.z - half.z},
                pal::kGlass, Solid::No);
    b.boxMinMax({c.x - half.x - 0.04f, c.y + 1.1f, c.z - 1.0f}, {c.x - half.x, c.y + 2.2f, c.z + 1.0f},
                pal::kGlass, Solid::No);
    b.boxMinMax({c.x - 0.5f, c.y, c.z + half.z}, {c.x + 0.5f, c.y + 2.1f, c.z + half.z + 0.04f}, pal::kWood,
                Solid::No);
    // Roof parapet (open towards the steps) and a barrier arm at the gate.
    b.boxMinMax({c.x - half.x, roofY, c.z - half.z}, {c.x + half.x, roofY + 0.4f, c.z - half.z + 0.12f},
                pal::kRailing);
    b.boxMinMax({c.x - half.x, roofY, c.z + half.z - 0.12f}, {c.x + half.x, roofY + 0.4f, c.z + half.z},
                pal::kRailing);
    b.boxMinMax({c.x - half.x, roofY, c.z - half.z + 0.12f}, {c.x - half.x + 0.12f, roofY + 0.4f, c.z + half.z - 0.12f},
                pal::kRailing);
    const int steps = static_cast<int>(p->sizeM.y / 0.3f + 0.5f);
    for (int k = 0; k < steps; ++k) {
        // Outside the roof's overhang, so the top step meets the slab edge to edge.
        const float x0 = c.x + half.x + 0.25f + 0.35f * static_cast<float>(steps - 1 - k);
        b.boxMinMax({x0, c.y, c.z - 0.6f}, {x0 + 0.35f, c.y + 0.3f * static_cast<float>(k + 1), c.z + 0.6f},
                    pal::kStairs);
    }
    b.boxMinMax({c.x - half.x - 1.0f, c.y, c.z - half.z - 2.6f},
                {c.x - half.x - 0.6f, c.y + 1.1f, c.z - half.z - 2.2f}, pal::kRailing);
    b.boxMinMax({c.x - half.x - 8.0f, c.y + 0.9f, c.z - half.z - 2.5f},
                {c.x - half.x - 0.8f, c.y + 1.05f, c.z - half.z - 2.35f}, pal::kBarrierRed, Solid::No);
    b.build(scene, "GateHouse_Body", &house, layers::kWorld);
    const Place* roof = worldPlan().place("GateHouse_Roof");
    makeTriggerBox(scene, "TouchTrigger", &house, roof->positionWS + glm::vec3(0, 0.9f, 0),
                   {p->sizeM.x - 0.4f, 1.6f, p->sizeM.z - 0.4f});
}

// Notice boards: a panel on posts facing +z of the board's yaw, with a touch volume in front.
void buildBoards(engine::Scene& scene, engine::GameObject& root) {
    const WorldPlan& plan = worldPlan();
    const engine::MeshData box = engine::MeshBuilder::box(glm::vec3(1.0f));
    auto piece = [&](std::vector<engine::MeshMergeItem>& items, glm::vec3 c, glm::vec3 s, glm::vec4 col) {
        items.push_back({&box, glm::scale(at(c), s), col});
    };
    for (const char* name : {"Board_Manual", "Board_Map"}) {
        const Place* p = plan.place(name);
        const bool isMap = std::string(name) == "Board_Map";
        std::vector<engine::MeshMergeItem> items;
        for (float x : {-1.05f, 1.05f})
            piece(items, {x, 1.1f, 0}, {0.12f, 2.2f, 0.12f}, pal::kSignPost);
        piece(items, {0, 1.5f, 0}, {2.4f, 1.4f, 0.1f}, pal::kWood);
        piece(items, {0, 2.27f, 0.05f}, {2.6f, 0.12f, 0.35f}, pal::kRoof);
        const float face = 0.055f;
        if (isMap) {
            // A small plan of the grounds: the central area, the school, roads and courses.
            const AreaXZ& ca = kCentralArea;
            const float s = 2.1f / ca.size().x;
            auto mapRect = [&](const AreaXZ& a, glm::vec4 col, float lift) {
                const glm::vec2 ctr = a.centre() - ca.centre(), sz = a.size();
                piece(items, {-ctr.x * s, 1.5f + ctr.y * s, face + lift}, {sz.x * s, sz.y * s, 0.01f}, col);
            };
            mapRect({ca.minX + 1, ca.maxX - 1, ca.minZ + 1, ca.maxZ - 1}, pal::kGrass, 0.0f);
            mapRect(plan.practiceGrounds, pal::kAsphalt, 0.005f);
            mapRect({plan.practiceGrounds.minX + 9, plan.practiceGrounds.maxX - 9,
                     plan.practiceGrounds.minZ + 9, plan.practiceGrounds.maxZ - 9},
                    pal::kGrassDark, 0.01f);
            for (const CoursePlan& c : plan.courses)
                if (c.key != "GoAround") mapRect(c.area, {0.95f, 0.75f, 0.30f, 1}, 0.015f);
            mapRect({-30, 30, 152, 168}, pal::kSchoolWall, 0.015f);
            const Place* home = plan.place("Pos_Init");
            mapRect({home->positionWS.x - 6, home->positionWS.x + 6, home->positionWS.z - 6,
                     home->positionWS.z + 6},
                    pal::kBarrierRed, 0.02f);
        } else {
            piece(items, {0, 1.5f, face}, {2.2f, 1.2f, 0.01f}, {0.97f, 0.96f, 0.90f, 1});
            piece(items, {0, 2.0f, face + 0.005f}, {1.6f, 0.14f, 0.01f}, pal::kSignBlue);
            for (int i = 0; i < 5; ++i)
                piece(items, {-0.15f * (i % 2), 1.72f - 0.2f * i, face + 0.005f},
                      {1.7f - 0.3f * (i % 2), 0.06f, 0.01f}, pal::kRailing);
        }
        engine::GameObject& board = scene.createObject(name, &root);
        board.setLayer(layers::kProps);
        board.transform().setPosition(p->positionWS);
        board.transform().setYawDeg(p->yawDeg);
        board.addComponent<engine::MeshRenderer>(
            scene.addMesh(engine::MeshBuilder::merge(items), name, engine::CpuCopy::UntilUploaded), engine::Material{});
        if (worldHasPhysics(scene))
            board.addComponent<engine::Collider>().setBox({2.4f, 2.2f, 0.2f}, {0, 1.1f, 0});
        // The touch volume stands in front of the face.
        const glm::vec3 front =
            p->positionWS +
            glm::vec3(std::sin(glm::radians(p->yawDeg)), 0, std::cos(glm::radians(p->yawDeg))) * 1.0f;
        makeTriggerBox(scene, "TouchTrigger", &board, front + glm::vec3(0, 1.0f, 0), {2.6f, 2.0f, 1.4f},
                       p->yawDeg);
    }
}

void buildPlants(engine::Scene& scene, engine::GameObject& root) {
    const engine::MeshData pot = engine::MeshBuilder::cylinder(0.4f, 0.7f, 10);
    const engine::MeshData rim = engine::MeshBuilder::cylinder(0.46f, 0.1f, 10);
    const engine::MeshData bush = engine::MeshBuilder::sphere(0.55f, 9, 6);
    const std::vector<engine::MeshMergeItem> items{
        {&pot, at({0, 0.35f, 0}), pal::kPot},
        {&rim, at({0, 0.7f, 0}), pal::kPot * glm::vec4(0.85f, 0.85f, 0.85f, 1)},
        {&bush, glm::scale(at({0, 1.1f, 0}), {1.0f, 1.1f, 1.0f}), pal::kLeaves},
        {&bush, glm::scale(at({0.2f, 1.45f, 0.1f}), {0.6f, 0.6f, 0.6f}), pal::kLeavesLight},
    };
    const engine::MeshId mesh =
        scene.addMesh(engine::MeshBuilder::merge(items), "school_plant", engine::CpuCopy::UntilUploaded);
    engine::GameObject& group = scene.createObject("SchoolPlants", &root);
    for (const Place& p : worldPlan().places) {
        if (p.name.substr(0, 12) != "SchoolPlant_") continue;
        engine::GameObject& plant = scene.createObject(std::string(p.name), &group);
        plant.setTag("School_Plants");
        plant.setLayer(layers::kProps);
        plant.transform().setPosition(p.positionWS);
        plant.addComponent<engine::MeshRenderer>(mesh, engine::Material{});
        if (worldHasPhysics(scene)) {
            plant.addComponent<engine::Collider>().setBox({0.8f, 1.0f, 0.8f}, {0, 0.5f, 0});
            plant.addComponent<engine::Collider>().setSphere(1.3f, {0, 0.8f, 0}).setTrigger(true);
        }
    }
}

// A wind turbine north-east of the school, clear of its roof from the car parks, the forecourt
// and the courses. "Turbine" is the rotor, built with its hub along its own vertical axis
// (then laid over to face south), so turning it about that axis spins the blades.
void buildWindGenerator(engine::Scene& scene, engine::GameObject& root) {
    const Place* p = worldPlan().place("WindGenerator");
    const glm::vec3 base = p->positionWS;
    const float hubY = p->sizeM.y - 2.0f;
    MeshBatch tower(base + glm::vec3(0, hubY * 0.5f, 0));
    const glm::vec4 white{0.95f, 0.95f, 0.96f, 1};
    tower.mesh(engine::MeshBuilder::cylinder(0.9f, hubY, 10), at(base + glm::vec3(0, hubY * 0.5f, 0)), white);
    tower.box(base + glm::vec3(0, hubY, 0.6f), {1.6f, 1.6f, 4.2f}, white);
    tower.box(base + glm::vec3(0, 0.3f, 0), {4.0f, 0.6f, 4.0f}, pal::kConcrete);
    engine::GameObject& mast = tower.build(scene, "WindGenerator", &root, layers::kWorld);

    const engine::MeshData blade = engine::MeshBuilder::box({1.1f, 0.3f, 14.0f});
    const engine::MeshData hub = engine::MeshBuilder::cylinder(0.75f, 0.9f, 12);
    std::vector<engine::MeshMergeItem> items{{&hub, glm::mat4(1.0f), white}};
    for (int i = 0; i < 3; ++i) {
        const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(120.0f * i), glm::vec3(0, 1, 0));
        items.push_back({&blade, turn * at({0, 0, 7.6f}), white});
    }
    engine::GameObject& rotor = scene.createObject("Turbine", &mast);
    rotor.transform().setPosition(base + glm::vec3(0, hubY, -1.9f));
    rotor.transform().setLocalEulerDeg({90.0f, 0.0f, 0.0f});
    rotor.addComponent<engine::MeshRenderer>(
        scene.addMesh(engine::MeshBuilder::merge(items), "wind_turbine_rotor", engine::CpuCopy::UntilUploaded), engine::Material{});
}

// The reception's signs: one over the desk, one over entrance A pointing left to it, in both
// languages, so the first hint ("go to the reception") has somewhere to lead.
void buildReceptionSigns(engine::Scene& scene, engine::GameObject& root) {
    const Place* desk = worldPlan().place("Reception");
    makeSign(scene, &root, "Sign_Reception", "受付", "RECEPTION",
             {desk->positionWS.x, desk->positionWS.y, desk->positionWS.z + 0.3f}, 0.0f, pal::kSignBlue, 0.045f,
             2.05f);
    const Place* entrance = worldPlan().place("Lv1_EntranceA");
    makeSign(scene, &root, "Sign_EntranceA", "受付", "< RECEPTION",
             {entrance->positionWS.x, kGroundY + 3.2f, entrance->positionWS.z - 1.4f}, 0.0f, pal::kSignBlue,
             0.05f, 0.05f); // standing on the canopy
}

void buildMarkers(engine::Scene& scene, engine::GameObject& root) {
    engine::GameObject& group = scene.createObject("Places", &root);
    for (const Place& p : worldPlan().places) {
        if (p.kind != PlaceKind::Spawn && p.kind != PlaceKind::CarSlot) continue;
        engine::GameObject& m = scene.createObject(std::string(p.name), &group);
        m.transform().setPosition(p.positionWS);
        m.transform().setYawDeg(p.yawDeg);
    }
}

} // namespace

void buildSchoolYard(engine::Scene& scene, engine::GameObject& root) {
    buildPaving(scene, root);
    buildGateHouse(scene, root);
    buildBoards(scene, root);
    buildPlants(scene, root);
    buildWindGenerator(scene, root);
    buildReceptionSigns(scene, root);
    buildMarkers(scene, root);
}

} // namespace Velmora::content::world
