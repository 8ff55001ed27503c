/*
 * Holds a fixed table of who is at the school and turns each row into scene objects: a person with
 * a model, a hidden talk cue and a talk range, plus a seat for those who sit. The table is built
 * once and serves both the scene builder and lookups by name. The name links it all: it picks the
 * look, the cached model and the walking pace, so a row and its look must be spelled alike. The
 * school's base object has to be in the scene first, since the manager made last looks it up.
 */
#include "content/world/school_people.h"

#include <string>

#include "content/model_library.h"
#include "content/people_models.h"
#include "content/world/mesh_batch.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/world/Controller_NPC_Talking.h"
#include "game/world/Manager_NPC.h"
#include "kit/rig/figure_motion.h"
#include "kit/wander/npc_wander.h"

namespace Velmora::content::world {

namespace {

// Feet heights: paving outside, the floor finishes inside.
constexpr float kOutsideY = kGroundY + 0.03f;
// Also the mark that tells a seat indoors from one on the paving, which lies 3 cm lower;
// buildPerson relies on that gap.
constexpr float kFloor1Y = kGroundY + 0.06f;
constexpr float kFloor2Y = kGroundY + 3.61f;

// Rows follow the field order of PersonPlan, and the area reads minX, maxX, minZ, maxZ. Tatsumi_AI
// may stroll over x -24 to -6 and z 104 to 126, and starts inside at (-14, 115). Keep a new
// walker's start inside its area too. Seated rows leave the area empty. The names are views of
// string literals, so they stay valid for the whole run.
std::vector<PersonPlan> makePeople() {
    return {
        {"Tatsumi_AI",
         "front lawn, west of the walk",
         {-14, kOutsideY, 115},
         0,
         {-24, -6, 104, 126},
         false,
         0},
        {"Robot6_AI",
         "lesson car park, by its sign",
         {40, kOutsideY, 132},
         180,
         {38, 44, 129, 137},
         false,
         0},
        {"Yuna_AI", "forecourt, east", {20, kOutsideY, 138}, 180, {12, 30, 130, 146}, false, 0},
        {"Jones_AI", "forecourt, west", {-20, kOutsideY, 136}, 180, {-31, -12, 128, 144}, false, 0},
        {"Kouchou_AI", "forecourt, before entrance A", {0, kOutsideY, 138}, 180, {-4, 4, 133, 141}, false, 0},
        {"Rapper_AI_Sit", "bench by entrance B", {-25, kOutsideY, 147.6f}, 180, {}, true, 0},
        {"Robber_AI", "visitor car park", {-49, kOutsideY, 132}, 0, {-62, -36, 129, 136}, false, 0},
        {"Lv1_Class_Teacher_AI",
         "1st-floor classroom, at the blackboard",
         {11, kFloor1Y, 165.5f},
         180,
         {6, 16, 164.3f, 166.8f},
         false,
         0},
        {"Rin_AI_Sit", "1st-floor classroom, at a desk", {13.2f, kFloor1Y, 158.55f}, 0, {}, true, 0},
        {"Masao_AI", "1st-floor corridor, west", {-18, kFloor1Y, 154}, 90, {-28, -12, 153, 155.2f}, false, 0},
        {"Yuki_AI", "2nd floor, stair hall", {26, kFloor2Y, 164.5f}, 180, {23, 29, 162, 167}, false, 1},
        {"Aoi_Sailor_AI",
         "1st-floor corridor, east",
         {17, kFloor1Y, 154},
         -90,
         {13, 21, 153, 155.2f},
         false,
         0},
        {"Yui_AI", "front lawn, east of the walk", {16, kOutsideY, 112}, 0, {8, 24, 106, 126}, false, 0},
    };
}

glm::vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

engine::MeshId modelOf(ModelLibrary& models, const PersonPlan& p) {
    // The key holds only the name, not the pose, so a name must stay unique in the table: two rows
    // sharing one would also share a cache entry.
    return models.cached("person_" + std::string(p.name), [&p] { return personModel(p); });
}

// The person object carries position, yaw, body and wandering; model, cue and range hang below it
// and move along. Only the model child is scaled, so the collider and the talk range keep their
// sizes in metres whatever the person's height.
void buildPerson(engine::Scene& scene, engine::GameObject& root, ModelLibrary& models, const PersonPlan& p,
                 bool physics) {
    engine::GameObject& person = scene.createObject(std::string(p.name), &root);
    person.setTag("Emerald_School");
    person.setLayer(layers::kPeople);
    person.transform().setPosition(p.feetWS);
    person.transform().setYawDeg(p.yawDeg);
    // The capsule's centre lies half this height above the feet: 0.85 m when standing, 0.65 m when
    // seated.
    const float height = p.seated ? 1.3f : 1.7f;
    if (physics) {
        // A kinematic body: the player cannot walk through a person, and door triggers see one.
        person.addComponent<engine::Collider>().setCapsule(0.3f, height,
                                                           {0, height * 0.5f, p.seated ? 0.12f : 0.0f});
        person.addComponent<engine::RigidBody>().setKinematic(true);
    }
    // Seated people get no wander component, which also keeps their empty stroll area from being
    // used.
    if (!p.seated) {
        auto& wander = person.addComponent<kit::NpcWander>();
        wander.areaMinXZ = {p.strollArea.minX, p.strollArea.minZ};
        wander.areaMaxXZ = {p.strollArea.maxX, p.strollArea.maxZ};
        // The length of the name spreads the pace from 0.9 to 1.1 m/s without a field in the
        // table. Yuna_AI has 7 characters, 7 % 5 = 2, so 1.0 m/s. Renaming a person can therefore
        // change the pace.
        wander.walkSpeedMs = 0.9f + 0.05f * static_cast<float>(p.name.size() % 5);
        wander.obstacleMask = engine::layerBit(layers::kWorld) | engine::layerBit(layers::kPlayer) |
                              engine::layerBit(layers::kPeople) | engine::layerBit(layers::kProps);
        // Narrower than the obstacle mask: players, people and props block the way but do not
        // count as floor.
        wander.floorMask = engine::layerBit(layers::kWorld);
    }
    // The robot has no entry in personLook, so its size is fixed here. The same name test in
    // personModel picks its mesh; change both together.
    const float scale = p.name == "Robot6_AI" ? 1.0f : personLook(p.name).heightScale;
    engine::GameObject& model = scene.createObject("Model", &person);
    model.setLayer(layers::kPeople);
    model.transform().setLocalScale(glm::vec3(scale));
    model.addComponent<engine::MeshRenderer>(modelOf(models, p), engine::Material{});
    model.addComponent<kit::FigureMotion>();

    engine::GameObject& cue = scene.createObject("TalkCue", &person);
    cue.setLayer(layers::kPeople);
    // The cue is a sibling of the scaled model, so the scale is worked in by hand, with a fixed
    // 0.25 m gap on top. Rin_AI_Sit gets 1.5 * 0.92 + 0.25 = 1.63 m, Tatsumi_AI 2.05 * 1.04 + 0.25
    // = 2.38 m.
    cue.transform().setLocalPosition({0, (p.seated ? 1.5f : 2.05f) * scale + 0.25f, 0});
    engine::Material bubble;
    bubble.emissive = 0.6f;
    // One key for everybody, unlike the person models, because the bubble does not depend on who
    // speaks.
    cue.addComponent<engine::MeshRenderer>(models.cached("talk_bubble", [] { return buildTalkBubble(); }),
                                           bubble);
    cue.setActive(false);

    // Made even without physics, so the controller and its cue exist either way; only the trigger
    // volume is left out then.
    engine::GameObject& range = scene.createObject("TalkRange", &person);
    range.setLayer(layers::kTriggers);
    if (physics) {
        auto& trigger = range.addComponent<engine::Collider>().setSphere(Controller_NPC_Talking::kTalkRangeM,
                                                                         {0, 1.0f, 0});
        trigger.setTrigger(true);
        // Only the player's layer is let through, so strolling people do not set off each other's
        // talk range.
        trigger.mask = engine::layerBit(layers::kPlayer);
        // Comes after the trigger flag and the mask are set; put further collider settings above
        // it.
        trigger.rebuild();
    }
    range.addComponent<Controller_NPC_Talking>().Cue = &cue;

    if (p.seated) {
        // The seat hangs under the group, not under the person, and copies the same position and
        // yaw. Moving or hiding the person later leaves the seat where it is.
        engine::GameObject& seat = scene.createObject(std::string(p.name) + "_Seat", &root);
        seat.transform().setPosition(p.feetWS);
        seat.transform().setYawDeg(p.yawDeg);
        // Floor 0 covers both outdoors and the ground floor inside, so the height decides.
        // Rapper_AI_Sit at kGroundY + 0.03 is below the limit of kGroundY + 0.05 and gets a bench;
        // Rin_AI_Sit at + 0.06 gets a chair. The 1 cm margin keeps rounding from tipping the
        // result.
        const bool bench = p.floor == 0 && p.feetWS.y < kFloor1Y - 0.01f;
        seat.addComponent<engine::MeshRenderer>(
            models.cached(bench ? "seat_bench" : "seat_chair", [bench] { return buildSeat(bench); }),
            engine::Material{});
    }
}

} // namespace

// Names are compared exactly, and an unknown one is no error: it comes back with the common skin,
// hair and shoes set at the top.
FigureLook personLook(std::string_view name) {
    const glm::vec4 skin = rgb(0.98f, 0.82f, 0.68f), skinWarm = rgb(0.93f, 0.74f, 0.58f);
    const glm::vec4 black = rgb(0.10f, 0.10f, 0.12f), brown = rgb(0.42f, 0.26f, 0.14f);
    // Each branch writes only what differs; the rest keeps the values below or the defaults of
    // FigureLook. Robber_AI, for one, sets neither height nor girth.
    FigureLook l;
    l.skin = skin;
    l.hair = black;
    l.shoes = rgb(0.30f, 0.22f, 0.18f);
    if (name == "Tatsumi_AI") { // a show-off in a white suit with a pompadour and shades
        l.heightScale = 1.04f, l.girth = 0.95f;
        l.top = rgb(0.97f, 0.97f, 0.97f), l.lower = rgb(0.80f, 0.80f, 0.84f), l.hair = brown;
        l.hairStyle = Hair::Pompadour, l.jacket = true, l.accent = rgb(0.95f, 0.42f, 0.66f),
        l.sunglasses = true;
        l.shoes = rgb(0.55f, 0.32f, 0.16f);
    } else if (name == "Yuna_AI") { // a pupil in a pink cardigan, long brown hair
        l.heightScale = 0.94f, l.girth = 0.9f;
        l.top = rgb(0.96f, 0.62f, 0.72f), l.lower = rgb(0.20f, 0.24f, 0.42f),
        l.hair = rgb(0.50f, 0.31f, 0.18f);
        l.hairStyle = Hair::Long, l.lowerStyle = Lower::Skirt;
    } else if (name == "Jones_AI") { // from the jungle: broad, tank top, shorts, headband
        l.heightScale = 1.08f, l.girth = 1.32f;
        l.top = rgb(0.22f, 0.56f, 0.26f), l.lower = rgb(0.74f, 0.64f, 0.42f),
        l.skin = rgb(0.55f, 0.36f, 0.24f);
        l.bareArms = true, l.lowerStyle = Lower::Shorts, l.headband = true,
        l.accent = rgb(0.92f, 0.20f, 0.15f);
    } else if (name == "Kouchou_AI") { // the headmaster: short and stout, brown suit, tie, moustache
        l.heightScale = 0.93f, l.girth = 1.32f;
        l.top = rgb(0.36f, 0.25f, 0.18f), l.lower = rgb(0.30f, 0.21f, 0.15f),
        l.hair = rgb(0.80f, 0.80f, 0.80f);
        l.hairStyle = Hair::Bald, l.mustache = true, l.glasses = true, l.tie = true, l.jacket = true;
        l.accent = rgb(0.78f, 0.10f, 0.16f), l.skin = skinWarm, l.shoes = black;
    } else if (name == "Rapper_AI_Sit") { // yellow hoodie, cap turned back, gold chain
        l.girth = 1.15f;
        l.top = rgb(0.98f, 0.78f, 0.15f), l.lower = rgb(0.25f, 0.36f, 0.62f),
        l.skin = rgb(0.70f, 0.50f, 0.36f);
        l.hairStyle = Hair::CapBack, l.accent = rgb(0.86f, 0.15f, 0.15f), l.chain = true,
        l.shoes = rgb(0.96f, 0.96f, 0.96f);
    } else if (name == "Robber_AI") { // black and white stripes, beanie, eye mask
        l.top = rgb(0.14f, 0.14f, 0.16f), l.lower = rgb(0.22f, 0.22f, 0.26f), l.hairStyle = Hair::Beanie;
        l.eyeMask = true, l.stripes = true, l.shoes = black;
    } else if (name == "Lv1_Class_Teacher_AI") { // the teacher: teal blouse, hair in a bun, glasses
        l.heightScale = 0.98f, l.girth = 0.95f;
        l.top = rgb(0.18f, 0.58f, 0.62f), l.lower = rgb(0.28f, 0.28f, 0.33f),
        l.hair = rgb(0.28f, 0.16f, 0.10f);
        l.hairStyle = Hair::Bun, l.lowerStyle = Lower::Skirt, l.glasses = true, l.shoes = black;
    } else if (name == "Rin_AI_Sit") { // a pupil in a navy blazer with a black bob
        l.heightScale = 0.92f, l.girth = 0.88f;
        l.top = rgb(0.16f, 0.20f, 0.40f), l.lower = rgb(0.38f, 0.44f, 0.40f), l.hairStyle = Hair::Bob;
        l.lowerStyle = Lower::Skirt, l.jacket = true, l.accent = rgb(0.96f, 0.96f, 0.96f);
    } else if (name == "Masao_AI") { // a round boy in a blue T-shirt and glasses
        l.heightScale = 0.96f, l.girth = 1.26f;
        l.top = rgb(0.25f, 0.50f, 0.86f), l.lower = rgb(0.22f, 0.28f, 0.45f), l.glasses = true;
        l.shoes = rgb(0.55f, 0.55f, 0.58f);
    } else if (name == "Yuki_AI") { // sporty: orange track jacket, white cap
        l.heightScale = 0.95f, l.girth = 0.95f;
        l.top = rgb(0.98f, 0.50f, 0.12f), l.lower = rgb(0.15f, 0.15f, 0.18f),
        l.hair = rgb(0.60f, 0.25f, 0.15f);
        l.hairStyle = Hair::CapFront, l.accent = rgb(0.96f, 0.96f, 0.96f), l.shoes = rgb(0.90f, 0.18f, 0.18f);
    } else if (name == "Aoi_Sailor_AI") { // sailor uniform: white top, navy collar and skirt, red bow
        l.heightScale = 0.95f, l.girth = 0.9f;
        l.top = rgb(0.97f, 0.97f, 0.97f), l.lower = rgb(0.14f, 0.18f, 0.40f), l.hairStyle = Hair::Long;
        l.lowerStyle = Lower::Skirt, l.sailorCollar = true, l.accent = rgb(0.86f, 0.14f, 0.20f),
        l.shoes = black;
    } else if (name == "Yui_AI") { // small and quiet: lavender sweater, twin tails
        l.heightScale = 0.9f, l.girth = 0.88f;
        l.top = rgb(0.72f, 0.62f, 0.88f), l.lower = rgb(0.36f, 0.28f, 0.46f), l.hairStyle = Hair::TwinTails;
        l.lowerStyle = Lower::Skirt, l.shoes = rgb(0.62f, 0.30f, 0.36f);
    }
    return l;
}

// The robot ignores both the look and the seated flag, so a seated robot row would still get the
// same mesh.
engine::MeshData personModel(const PersonPlan& p) {
    return p.name == "Robot6_AI" ? buildRobot() : buildFigure(personLook(p.name), p.seated);
}

// The table is filled on the first call and never changed afterwards, so references and pointers
// into it stay valid until the program ends.
const std::vector<PersonPlan>& schoolPeople() {
    static const std::vector<PersonPlan> people = makePeople();
    return people;
}

// Returns null for a name not in the table, so callers must check. The pointer refers to the
// shared table and must not be deleted.
const PersonPlan* schoolPerson(std::string_view name) {
    for (const PersonPlan& p : schoolPeople())
        if (p.name == name) return &p;
    return nullptr;
}

void buildSchoolPeople(engine::Scene& scene, engine::GameObject& root) {
    ModelLibrary& models = ModelLibrary::of(scene.engine());
    // All people and their seats go under this one group.
    engine::GameObject& people = scene.createObject("School_People", &root);
    const bool physics = worldHasPhysics(scene);
    for (const PersonPlan& p : schoolPeople())
        buildPerson(scene, people, models, p, physics);
    // Made without a parent, so it stands outside the given root and is not part of that tree.
    auto& manager = scene.createObject("Manager_NPC").addComponent<Manager_NPC>();
    // Looked up once, at build time: an object of this name created later would not be picked up.
    manager.Emerald_School_Base = scene.find("SchoolBuilding_Base");
}

} // namespace Velmora::content::world
