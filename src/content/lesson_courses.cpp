/*
 * Attaches the lesson logic to the named objects of the practice grounds. The public function goes
 * course by course: a template looks up the parts by their key, puts a starter, a checker and gate
 * components on them, and links these through pointers. Crank and curves also get a road and an
 * explosion callback, while the other keyed courses get a list of gates by number. The speed,
 * crossroads and overpass checks are set up separately at the end. The grounds, the popup in
 * Scene_Game and Manager_Driving have to exist before the call, since references to them are taken
 * here.
 */
#include "content/lesson_courses.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/lessons/Controller_Lesson_Crank.h"
#include "game/lessons/Controller_Lesson_Curves.h"
#include "game/lessons/Controller_Lesson_Canyon.h"
#include "game/lessons/Controller_Lesson_CstCanyon.h"
#include "game/lessons/Controller_Lesson_DoubleLoop.h"
#include "game/lessons/Controller_Lesson_GoAround.h"
#include "game/lessons/Controller_Lesson_Mountain.h"
#include "game/lessons/Controller_Lesson_Spring.h"
#include "game/lessons/Controller_Lesson_Waves.h"
#include "game/lessons/Controller_Lesson_OverPass_Checker.h"
#include "game/lessons/Controller_Lesson_PassChecker.h"
#include "game/lessons/Controller_Lesson_SpeedChecker.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "kit/tween/ease.h"
#include "kit/tween/tweens.h"

namespace Velmora::content {

namespace {

// "WFXMR_ExplosiveSmoke Big": a fireball that swells and is gone within a second.
void explodeAt(engine::Engine& engine, engine::MeshId mesh, glm::vec3 positionWS) {
    // The fireball goes into the scene that is active when the explosion happens, which is looked
    // up at each call; with no active scene nothing is shown.
    engine::Scene* scene = engine.activeScene();
    if (!scene) return;
    engine::GameObject& fx = scene->createObject("WFXMR_ExplosiveSmoke Big");
    fx.transform().setPosition(positionWS + glm::vec3(0, 1.0f, 0));
    fx.transform().setLocalScale(glm::vec3(0.5f));
    engine::Material fire{{1.0f, 0.55f, 0.12f, 1.0f}};
    fire.emissive = 1.0f;
    fx.addComponent<engine::MeshRenderer>(mesh, fire);
    kit::Tweens* tweens = engine.system<kit::Tweens>();
    if (!tweens) {
        // Without the tween system nothing would grow or remove the ball, so it is destroyed at
        // once instead of staying in the world.
        engine.destroy(fx);
        return;
    }
    // The object may be gone before the 0.8 seconds are over, for instance with its scene. The
    // callback therefore holds a Ref and destroys the object only if it can still be reached.
    engine::Ref<engine::GameObject> ref = fx.ref();
    tweens->scale(fx, glm::vec3(7.0f), 0.8f).setEase(kit::Ease::OutQuad).onComplete([ref, &engine] {
        if (engine::GameObject* go = ref.get()) engine.destroy(*go);
    });
}

// Accepts a null parent and then returns null too, so lookups can be chained without checks in
// between. Each failed lookup logs its own line: if Course_Crank is missing, the starter, checker,
// gates and road are reported one after the other.
engine::GameObject* required(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = parent ? parent->findChild(name) : nullptr;
    if (!go) engine::Log::error("Practice grounds: no " + name);
    return go;
}

// The parts every course has under "Course_<key>": start area, checker and gates.
struct CourseObjects {
    engine::GameObject* area = nullptr;
    engine::GameObject* starter = nullptr;
    engine::GameObject* checker = nullptr;
    engine::GameObject* gates = nullptr;
    // The area needs no test of its own: required() finds nothing under a null parent, so a
    // starter, checker or gates object proves that the area exists.
    bool complete() const { return starter && checker && gates; }
};

CourseObjects findCourse(engine::Scene& scene, const std::string& key) {
    CourseObjects c;
    c.area = scene.find("Course_" + key);
    c.starter = required(c.area, key + "_Starter");
    c.checker = required(c.area, key + "_Checker");
    c.gates = required(c.area, key + "_Gates");
    return c;
}

// Call it after complete() has returned true, as c.checker is dereferenced. The popup is taken
// from the game at this moment, so it has to be set earlier.
template <class Checker> Checker& addChecker(const CourseObjects& c, Scene_Game& game) {
    auto& checker = c.checker->addComponent<Checker>();
    checker.UI_PopupCenter = game.UI_PopupCenter;
    return checker;
}

// The start object is passed separately because a course can have two of them sharing one checker
// and entrance. The entrance is optional: when it is absent the field becomes null and nothing is
// logged.
template <class Starter> void addStarter(engine::GameObject& go, const CourseObjects& c, const std::string& key) {
    auto& starter = go.addComponent<Starter>();
    starter.Checker = c.checker;
    starter.Entrance = c.area->findChild(key + "_Entrance");
}

// With the key "Crank" this looks for Crank_Starter, Crank_Checker, Crank_Gates and Crank_Road
// under Course_Crank. If one of the four is missing, the whole course stays without components.
// The mine sign and the start point may be absent and are then null.
template <class Starter, class Checker, class Gates, class Road>
void wireRoadCourse(engine::Scene& scene, Scene_Game& game, const std::string& key, engine::MeshId fireball) {
    const CourseObjects c = findCourse(scene, key);
    engine::GameObject* roadGo = required(c.area, key + "_Road");
    if (!c.complete() || !roadGo) return;

    auto& checker = addChecker<Checker>(c, game);
    checker.Sign_Mines = c.area->findChild(key + "_Sign_Mines");
    checker.Start_Point_Tr = c.area->findChild(key + "_StartPoint");
    engine::Engine& engine = scene.engine();
    // The engine is captured by reference and has to outlive the checker; the mesh id is copied.
    checker.ExplodePrefab = [&engine, fireball](glm::vec3 p) { explodeAt(engine, fireball, p); };
    addStarter<Starter>(*c.starter, c, key);

    for (engine::Transform* t : c.gates->transform().children()) t->gameObject().addComponent<Gates>();
    auto& road = roadGo->addComponent<Road>();
    road.Checker = c.checker;
    // The road is made of child pieces, and each one gets a pointer back to the single Road
    // component on their parent.
    for (engine::Transform* t : roadGo->transform().children())
        t->gameObject().addComponent<RoadTriggerPiece>().Road = &road;
}

// A height or gate course: the starter on its start volume, the checker, its gates by number.
template <class Starter, class Checker, class Gates>
Checker* wireGateCourse(engine::Scene& scene, Scene_Game& game, const std::string& key) {
    const CourseObjects c = findCourse(scene, key);
    if (!c.complete()) return nullptr;
    auto& checker = addChecker<Checker>(c, game);
    // A second start area (the debug start) gets its starter first, so the scene's starter
    // instance is the one at the normal start.
    if (engine::GameObject* debugStart = c.area->findChild(key + "_Starter_Debug"))
        addStarter<Starter>(*debugStart, c, key);
    addStarter<Starter>(*c.starter, c, key);
    for (engine::Transform* t : c.gates->transform().children()) {
        t->gameObject().addComponent<Gates>();
        const int num = CourseGate::NumberOf(t->gameObject().name(), Gates::kSingleDigitNumber);
        // A gate whose name yields no number keeps its component but is left out of the checker's
        // list.
        if (num < 0) continue;
        const auto n = static_cast<std::size_t>(num);
        // Children may come in any order, so the list grows to fit the highest number so far. Gate
        // 2 followed by gate 0 gives three slots, with slot 1 null until a gate 1 turns up. If two
        // gates share a number, the later one takes the slot.
        if (checker.Gates.size() <= n) checker.Gates.resize(n + 1, nullptr);
        checker.Gates[n] = &t->gameObject();
    }
    return &checker;
}

} // namespace

void buildLessonCheckers(engine::Scene& scene, Scene_Game& game) {
    // One sphere mesh serves the explosions of both road courses.
    const engine::MeshId fireball =
        scene.addMesh(engine::MeshBuilder::sphere(1.0f, 14, 10), "WFXMR_ExplosiveSmoke Big", engine::CpuCopy::UntilUploaded);
    wireRoadCourse<Controller_Lesson_Crank_Starter, Controller_Lesson_Crank_Checker, Controller_Lesson_Crank_Gates,
                   Controller_Lesson_Crank_Road>(scene, game, "Crank", fireball);
    wireRoadCourse<Controller_Lesson_Curves_Starter, Controller_Lesson_Curves_Checker,
                   Controller_Lesson_Curves_Gates, Controller_Lesson_Curves_Road>(scene, game, "Curves", fireball);

    wireGateCourse<Controller_Lesson_GoAround_Starter, Controller_Lesson_GoAround_Checker,
                   Controller_Lesson_GoAround_Gates>(scene, game, "GoAround");
    wireGateCourse<Controller_Lesson_Waves_Starter, Controller_Lesson_Waves_Checker, Controller_Lesson_Waves_Gates>(
        scene, game, "Waves");
    wireGateCourse<Controller_Lesson_Canyon_Starter, Controller_Lesson_Canyon_Checker,
                   Controller_Lesson_Canyon_Gates>(scene, game, "Canyon");
    wireGateCourse<Controller_Lesson_Mountain_Starter, Controller_Lesson_Mountain_Checker,
                   Controller_Lesson_Mountain_Gates>(scene, game, "Mountain");
    wireGateCourse<Controller_Lesson_CstCanyon_Starter, Controller_Lesson_CstCanyon_Checker,
                   Controller_Lesson_CstCanyon_Gates>(scene, game, "CstCanyon");
    wireGateCourse<Controller_Lesson_DoubleLoop_Starter, Controller_Lesson_DoubleLoop_Checker,
                   Controller_Lesson_DoubleLoop_Gates>(scene, game, "DoubleLoop");
    if (auto* spring = wireGateCourse<Controller_Lesson_Spring_Starter, Controller_Lesson_Spring_Checker,
                                      Controller_Lesson_Spring_Gates>(scene, game, "Spring")) {
        engine::GameObject* area = scene.find("Course_Spring");
        engine::GameObject* skipperGo = required(area, "Spring_Skipper");
        // A skipper that was found also proves that the area is not null, so the goal can be
        // looked up on it directly.
        if (skipperGo) {
            auto& skipper = skipperGo->addComponent<Controller_Lesson_Spring_Skipper>();
            skipper.Goal = area->findChild("Spring_SkipperGoal");
            spring->SpringSkipper = skipperGo;
            // TryInstance gives the starter at the normal start, because wireGateCourse adds a
            // debug one before it.
            if (auto* starter = Controller_Lesson_Spring_Starter::TryInstance()) starter->Skipper = skipperGo;
        }
    }
    if (Manager_Driving* driving = Manager_Driving::TryInstance()) {
        driving->CstCanyon_Starter = scene.find("CstCanyon_Starter");
        driving->CstCanyon_Starter_Debug = scene.find("CstCanyon_Starter_Debug");
        // This comes after the Canyon wiring above, so the debug start already carries its starter
        // when the flag switches it on or off.
        setActive(driving->CstCanyon_Starter_Debug, driving->isDebugCstCanyon);
    }

    scene.createObject("SpeedChecker").addComponent<Controller_Lesson_SpeedChecker>();
    if (engine::GameObject* cross = scene.find("Crossroads_Trigger"))
        cross->addComponent<Controller_Lesson_PassChecker>();
    if (engine::GameObject* over = scene.find("OverPass_Gates")) {
        auto& checker = over->addComponent<Controller_Lesson_OverPass_Checker>();
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* gate = over->findChild("Gate" + std::to_string(i));
            // A missing gate is stored as null so that the position in the list still equals the
            // number in the name: without Gate2, Gate3 stays at index 3.
            checker.Gates.push_back(gate);
            if (gate) gate->addComponent<Controller_Lesson_OverPass_Gates>();
        }
    }
}

} // namespace Velmora::content
