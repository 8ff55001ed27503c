// The cars of the game scene: the three lesson cars at the lesson car park, a few ridable
// cars parked around the school, the chase camera rig, the driving manager and its HUD.
#include <glm/gtc/quaternion.hpp>

#include "content/game_scene_parts.h"
#include "content/model_library.h"
#include "content/ui_factory.h"
#include "content/world/world_plan.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/driving/Btn_GetOff.h"
#include "game/driving/Controller_DriveInput.h"
#include "game/driving/Controller_RCCRide.h"
#include "game/driving/Controller_UI_RCC.h"
#include "game/driving/FuelGauge.h"
#include "game/driving/Manager_Driving.h"
#include "game/driving/Speedometer.h"
#include "game/scenes/Scene_Game.h"
#include "kit/camera/vehicle_camera.h"
#include "kit/controls/touch_button.h"
#include "kit/controls/virtual_joystick.h"
#include "kit/vehicle/car_tuning.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora::content {

namespace {

// What tells one car from another: the name of its scene object, the tuning its physics and its
// resting height come from, and the paint of its model.
struct CarLook {
    const char* name;
    kit::CarTuning tuning;
    glm::vec4 color;
};

// Where the body's origin (its centre of mass) rests above the ground, so the model's wheels
// touch the road.
float restHeight(const kit::CarTuning& t) { return t.suspensionRestM + t.wheelRadiusM - 0.06f; }

// Builds one car as a parent object with the controller and the ride component, and children for
// the model, the drivers and the get-out spot. groundWS is the point on the road under the car,
// not the body's origin. Child positions are relative to that raised origin, which is why they
// subtract lift.
engine::GameObject& buildCar(engine::Scene& scene, const CarLook& look, glm::vec3 groundWS, float yawDeg,
                             bool lessonCar) {
    ModelLibrary& models = ModelLibrary::of(scene.engine());
    engine::GameObject& car = scene.createObject(look.name);
    // For example, a suspension rest of 0.30 and a wheel radius of 0.34 give 0.30 + 0.34 - 0.06 =
    // 0.58, so the body sits 0.58 above groundWS.
    const float lift = restHeight(look.tuning);
    car.transform().setPosition(groundWS + glm::vec3(0, lift, 0));
    car.transform().setYawDeg(yawDeg);
    car.setLayer(2);
    car.addComponent<kit::VehicleController>(look.tuning);

    engine::GameObject& model = scene.createObject("Model", &car);
    model.addComponent<engine::MeshRenderer>(models.car(look.color), engine::Material{});
    // Takes the lift back out, so the model's own origin is at road level again.
    model.transform().setLocalPosition({0, -lift, 0});

    auto& ride = car.addComponent<Controller_RCCRide>();
    ride.isLessonCar = lessonCar;
    // One figure for each character, all in the same seat. They are added in id order, so
    // Drivers[id] is the figure of character id; keep that order.
    for (int id = 0; id < ModelLibrary::kCharacterCount; ++id) {
        engine::GameObject& driver = scene.createObject("Driver_" + std::to_string(id), &car);
        driver.addComponent<engine::MeshRenderer>(models.character(id), engine::Material{});
        // Seated on the right, as the school's cars are right-hand drive.
        driver.transform().setLocalPosition({0.38f, -lift - 0.35f, -0.25f});
        driver.transform().setLocalScale(glm::vec3(0.92f));
        ride.Drivers.push_back(&driver);
    }
    engine::GameObject& getOut = scene.createObject("GetOutPos", &car);
    // Two metres out on the side away from the driver, and 0.25 above the road once the lift is
    // taken out.
    getOut.transform().setLocalPosition({-2.0f, -lift + 0.25f, 0.0f});
    ride.GetOutPos = &getOut.transform();
    scene.createObject("Seat", &car);
    return car;
}

// Takes x, z and yaw from the world plan, but the height from kGroundY. When the plan has no such
// place, the fallback comes back unchanged and yawOut is not written, so callers set their default
// yaw first. yawOut may be null.
glm::vec3 placeOr(std::string_view name, glm::vec3 fallback, float* yawOut) {
    if (const world::Place* p = world::worldPlan().place(name)) {
        if (yawOut) *yawOut = p->yawDeg;
        return {p->positionWS.x, world::kGroundY, p->positionWS.z};
    }
    return fallback;
}

// Big enough for a thumb that does not look; twice the area of the usual round buttons.
constexpr glm::vec2 kPlainButtonSize{230.0f, 195.0f};
constexpr float kPlainFontPx = 36.0f;

// The plain mode's set: four big labelled buttons along the bottom edge, steering on the left
// and the pedals on the right, clear of the speedometer, the get-off button and the hint bar.
// They feed the same named controls as the usual ones, so keys and pad drive alike.
void buildPlainButtons(engine::GameObject& hud, Scene_Game& game) {
    engine::GameObject& plain = hud.scene().createObject("UI_RCC_Plain", &hud);
    // Stretched over the HUD, so the anchors of the buttons below refer to the HUD's own corners.
    plain.addComponent<engine::UiRect>().stretch();
    // One button: its object's name, the control it feeds, where it sits, both labels and its
    // colour. An anchor of y 1 is the bottom edge, and a negative pos.y moves up from it.
    struct Key {
        const char* objectName;
        const char* control;
        glm::vec2 anchor, pos;
        const char* labelJa;
        const char* labelEn;
        glm::vec4 color;
    };
    const glm::vec4 steer{0.10f, 0.12f, 0.18f, 0.70f};
    // The control names must stay the same as those in buildDrivingHud, or these buttons would
    // feed different controls. The two buttons of each pair are 260 apart and 230 wide, which
    // leaves a gap of 30; a width above 260 would make them overlap.
    const Key keys[] = {
        {"Plain_Left", "Left", {0.0f, 1.0f}, {90, -100}, "<size=62>◀</size>\n左", "<size=62>◀</size>\nLEFT", steer},
        {"Plain_Right", "Right", {0.0f, 1.0f}, {350, -100}, "<size=62>▶</size>\n右", "<size=62>▶</size>\nRIGHT", steer},
        {"Plain_Brake", "Brake", {1.0f, 1.0f}, {-390, -100}, "ブレーキ\nバック", "BRAKE\nREVERSE",
         {0.72f, 0.16f, 0.14f, 0.78f}},
        {"Plain_Gas", "Accel", {1.0f, 1.0f}, {-130, -100}, "アクセル", "GO", {0.12f, 0.52f, 0.26f, 0.78f}},
    };
    for (const Key& k : keys) {
        // create takes a single size, so the width goes in first and the rectangle is set on
        // sizeDelta afterwards.
        kit::TouchButton& b = kit::TouchButton::create(plain, k.control, byLanguage(k.labelJa, k.labelEn), k.anchor,
                                                       k.pos, kPlainButtonSize.x);
        b.gameObject().setName(k.objectName);
        b.gameObject().getComponent<engine::UiRect>()->sizeDelta = kPlainButtonSize;
        // Used without a null check, as is the text below: this counts on create putting the image
        // and the text on the button's own object.
        auto* image = b.gameObject().getComponent<engine::UiImage>();
        image->color = k.color;
        image->cornerRadius = 34;
        b.gameObject().getComponent<engine::UiText>()->fontSize = kPlainFontPx;
    }
    game.UI_RCC_Plain = &plain;
    // Hidden from the start; game.UI_RCC_Plain is the handle for showing it.
    plain.setActive(false);
}

// Builds the whole driving HUD under one UI_RCC object and hands pointers to its parts to the
// scene, the driving manager and the input component. The control sets each have a parent of their
// own, so one can be shown or hidden without touching the others. The pedals are left active,
// while the arrow buttons, the plain buttons and the joystick start hidden.
void buildDrivingHud(engine::GameObject& canvas, Scene_Game& game, Manager_Driving& driving,
                     Controller_DriveInput& input) {
    engine::Scene& scene = canvas.scene();
    engine::GameObject& hud = scene.createObject("UI_RCC", &canvas);
    hud.addComponent<engine::UiRect>().stretch();
    driving.UI_RCC = &hud;
    game.UI_RCC = &hud;
    auto& controller = hud.addComponent<Controller_UI_RCC>();

    engine::GameObject& meter =
        makePanel(hud, "FuelMeter", {0.0f, 0.0f}, {360, 160}, {360, 60}, {0.10f, 0.12f, 0.18f, 0.72f}, 30);
    // With the pivot on the left edge, the 360 in the position is where the panel starts, so it
    // spans x 360 to 720.
    meter.getComponent<engine::UiRect>()->pivot = {0, 0.5f};
    makeLabel(meter, "Fuel_Txt", {0.0f, 0.5f}, {24, 0}, {90, 50}, byLanguage("<b>燃料</b>", "<b>FUEL</b>"), 26, Palette::White,
              engine::TextAlignH::Left);
    makePanel(meter, "Fuel_Track", {0.0f, 0.5f}, {110, 0}, {226, 22}, {1, 1, 1, 0.18f}, 11);
    // Same place and size as the track and created after it, so the track shows where the bar is
    // shorter.
    engine::GameObject& bar = makePanel(meter, "Fuel_Bar", {0.0f, 0.5f}, {110, 0}, {226, 22}, Palette::Good, 11);
    auto& gauge = meter.addComponent<FuelGauge>();
    gauge.Bar = bar.getComponent<engine::UiRect>();
    gauge.BarImage = bar.getComponent<engine::UiImage>();
    // Has to match the 226 width of Fuel_Bar and Fuel_Track above; change the three together.
    gauge.fullWidth = 226.0f;
    controller.FuelMeter = &meter;

    // The speed, above the pedals where the eye already is.
    engine::GameObject& speed =
        makePanel(hud, "Speedometer", {1.0f, 1.0f}, {-440, -345}, {370, 90}, {0.10f, 0.12f, 0.18f, 0.72f}, 30);
    // A display only, so it should not catch touches.
    speed.getComponent<engine::UiImage>()->raycastTarget = false;
    // The first text comes from the same Format function, so the label has its usual form before
    // any speed is known.
    speed.addComponent<Speedometer>().Speed_Txt =
        &makeLabel(speed, "Speed_Txt", {0.5f, 0.5f}, {0, 0}, {350, 84}, Speedometer::Format(0.0f), 48, Palette::White);

    engine::GameObject& pedals = scene.createObject("UI_RCC_Pedals", &hud);
    pedals.addComponent<engine::UiRect>().stretch();
    game.UI_RCC_Pedals = &pedals;
    kit::TouchButton& brake = kit::TouchButton::create(pedals, "Brake", "A", {1.0f, 1.0f}, {-640, -160}, 170);
    brake.gameObject().setName("Brake");
    // Two names on purpose: "Accel" is the control the button feeds, "Gas" is the name of its
    // object in the scene.
    kit::TouchButton& gas = kit::TouchButton::create(pedals, "Accel", "B", {1.0f, 1.0f}, {-440, -160}, 170);
    gas.gameObject().setName("Gas");
    input.BrakeButton = &brake.gameObject();
    input.GasButton = &gas.gameObject();

    ButtonParts off = makeButton(hud, "Btn_GetOff", {1.0f, 1.0f}, {-230, -300}, {150, 150}, "Y",
                                 {0.90f, 0.45f, 0.20f, 1.0f}, {}, 50);
    auto& getOff = off.object->addComponent<Btn_GetOff>();
    // The captured pointer is to a component on the button's own object, so the two live and go
    // together.
    off.button->onClick = [b = &getOff] { b->OnPress(); };
    input.GetOffButton = getOff.refAs<Btn_GetOff>();

    // The arrow buttons feed the same "Left" and "Right" controls as the plain set.
    engine::GameObject& buttons = scene.createObject("UI_RCC_Buttons", &hud);
    buttons.addComponent<engine::UiRect>().stretch();
    kit::TouchButton::create(buttons, "Left", "◀", {0.0f, 1.0f}, {180, -170}, 170);
    kit::TouchButton::create(buttons, "Right", "▶", {0.0f, 1.0f}, {380, -170}, 170);
    game.UI_RCC_Buttons = &buttons;
    buttons.setActive(false);

    buildPlainButtons(hud, game);

    engine::GameObject& joystick = scene.createObject("UI_RCC_JoyStick", &hud);
    joystick.addComponent<engine::UiRect>().stretch();
    kit::VirtualJoystick::create(joystick, "Drive", {0.0f, 1.0f}, {250, -250}, 140);
    game.UI_RCC_JoyStick = &joystick;
    joystick.setActive(false);
    // Hides the whole tree, whatever the flags of its parts; those take effect once the HUD itself
    // is shown.
    hud.setActive(false);
}

} // namespace

// The driving manager is made first because the cars, the camera rig and the HUD are all
// registered with it.
void buildCarsAndDriving(engine::Scene& scene, engine::GameObject& canvas, Scene_Game& game,
                         engine::GameObject& mainCamera) {
    auto& driving = scene.createObject("Manager_Driving").addComponent<Manager_Driving>();
    auto& input = driving.gameObject().addComponent<Controller_DriveInput>();
    driving.MainCamera = &mainCamera;

    // The position in this array is also the slot number and the index in driving.Cars, so
    // reordering moves cars to other slots. The loop below runs to a fixed 3, which has to follow
    // a change in length.
    const CarLook lessonCars[] = {
        {"LessonCar_Entry", kit::CarTuning::entry(), {0.95f, 0.95f, 0.97f, 1}},
        {"LessonCar_Medium", kit::CarTuning::medium(), {0.20f, 0.45f, 0.85f, 1}},
        {"LessonCar_Sports", kit::CarTuning::sports(), {0.88f, 0.16f, 0.14f, 1}},
    };
    for (int i = 0; i < 3; ++i) {
        // Kept when the plan has no such slot; the cars then stand at x 45, 50 and 55 on z 120,
        // turned by 180 degrees.
        float yaw = 180.0f;
        const glm::vec3 at = placeOr("LessonCarSlot_" + std::to_string(i), {45.0f + i * 5.0f, world::kGroundY, 120}, &yaw);
        driving.Cars.push_back(&buildCar(scene, lessonCars[i], at, yaw, true));
    }

    const CarLook parked[] = {
        {"Car_Yellow", kit::CarTuning::entry(), {0.98f, 0.74f, 0.12f, 1}},
        {"Car_Green", kit::CarTuning::medium(), {0.22f, 0.66f, 0.40f, 1}},
        {"Car_Black", kit::CarTuning::sports(), {0.14f, 0.15f, 0.18f, 1}},
        {"Car_Pink", kit::CarTuning::entry(), {0.96f, 0.56f, 0.66f, 1}},
    };
    // Without slots in the plan these stand at x -60, -55, -50 and -45 with yaw 0. They go into
    // ParkedCars and not Cars, and are not marked as lesson cars.
    for (int i = 0; i < 4; ++i) {
        float yaw = 0.0f;
        const glm::vec3 at = placeOr("ParkedCarSlot_" + std::to_string(i), {-60.0f + i * 5.0f, world::kGroundY, 120}, &yaw);
        driving.ParkedCars.push_back(&buildCar(scene, parked[i], at, yaw, false));
    }

    // The course starters come with the courses; the debug start point is already on the map.
    driving.tmpCstCanyonStart = scene.find("CstCanyon_DebugStartPoint");

    engine::GameObject& rig = scene.createObject("RCC_Camera");
    rig.addComponent<kit::VehicleCamera>();
    scene.createObject("Pivot", &rig);
    driving.RCC_Camera = &rig;

    buildDrivingHud(canvas, game, driving, input);
}

} // namespace Velmora::content
