// The car showroom: a bright hall with a display disc, the three stock cars on the display
// spot one at a time, an orbit camera turned by drags, and the browse and drive screen.
#include <glm/gtc/quaternion.hpp>

#include "content/model_library.h"
#include "content/scene_builders.h"
#include "content/ui_factory.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/driving/Controller_UI_Showroom.h"
#include "game/driving/RCC_CameraCarSelection_VLM.h"
#include "game/driving/RCC_CarSelection_VLM.h"
#include "game/world/Controller_CancelKey.h"
#include "kit/camera/vehicle_camera.h"
#include "kit/controls/touch_button.h"
#include "kit/ui/drag_area.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora::content {

namespace {

// DressVehicle picks from these with index % 3, so the length of this table and that 3 have to
// change together.
constexpr glm::vec4 kCarColors[] = {{0.96f, 0.58f, 0.10f, 1}, {0.20f, 0.50f, 0.90f, 1}, {0.88f, 0.18f, 0.20f, 1}};
// Slightly see-through, so the hall still shows behind the top bar and the two arrow buttons that
// share it.
constexpr glm::vec4 kBar{0.10f, 0.12f, 0.18f, 0.82f};

// Makes a drawn object without a collider. Whatever must carry a car needs a body of its own, as
// Floor_Body shows.
engine::GameObject& prop(engine::Scene& scene, const char* name, engine::MeshId mesh, glm::vec4 color, glm::vec3 pos,
                         glm::vec3 scale) {
    engine::GameObject& go = scene.createObject(name);
    go.addComponent<engine::MeshRenderer>(mesh, engine::Material{color});
    go.transform().setLocalPosition(pos);
    go.transform().setLocalScale(scale);
    return go;
}

// The hall is built around the origin, where the cars stand, with the floor's top at y 0; the
// heights below are worked out from that.
void buildHall(engine::Scene& scene) {
    ModelLibrary& models = ModelLibrary::of(scene.engine());
    // One unit thick and centred at -0.5, so the top face lies at y 0.
    prop(scene, "Floor", models.unitBox(), {0.80f, 0.81f, 0.84f, 1}, {0, -0.5f, 0}, {160, 1, 160});
    // The body repeats the drawn floor's centre and size. Change both together, or cars will ride
    // above or below what is seen.
    engine::GameObject& ground = scene.createObject("Floor_Body");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::Collider>().setBox({160, 1, 160});
    // Spans y 0 to 0.04. The ring below it is only 0.02 high but 0.6 wider, so it shows as a lower
    // rim, 0.3 wide, around the disc.
    prop(scene, "Display_Disc", models.unitCylinder(), {0.97f, 0.97f, 0.99f, 1}, {0, 0.02f, 0}, {8, 0.04f, 8});
    prop(scene, "Display_Ring", models.unitCylinder(), {0.98f, 0.62f, 0.18f, 1}, {0, 0.01f, 0}, {8.6f, 0.02f, 8.6f});
    prop(scene, "Back_Wall", models.unitBox(), {0.95f, 0.94f, 0.90f, 1}, {0, 6, 30}, {80, 12, 1});
    // The wall's near face is at z 29.5. The band reaches from 29.3 to 29.5, so it stands out from
    // the wall and the two faces don't flicker.
    prop(scene, "Wall_Band", models.unitBox(), {0.15f, 0.55f, 0.95f, 1}, {0, 9, 29.4f}, {80, 1.2f, 0.2f});
    // Centres run from x -30 to 30 in steps of 12, which keeps the row symmetric about the display
    // spot.
    for (int i = 0; i < 6; ++i)
        prop(scene, "Pillar", models.unitBox(), {0.90f, 0.90f, 0.92f, 1}, {-30.0f + 12.0f * i, 6, 28}, {1.2f, 12, 1.2f});
    engine::GameObject& sun = scene.createObject("Sun");
    sun.addComponent<engine::DirectionalLight>().light.directionWS = glm::normalize(glm::vec3(-0.3f, -0.85f, 0.45f));
}

} // namespace

// Cameras and spawn spot come before the selection, and the selection before the screen, because
// each later part stores pointers to the earlier ones.
void buildSceneShowroom(engine::Scene& scene) {
    buildHall(scene);
    ModelLibrary& models = ModelLibrary::of(scene.engine());

    engine::GameObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<engine::Camera>();
    camera.fovYDeg = 45.0f;
    camera.farClip = 600.0f;
    camera.sky.zenith = {0.55f, 0.70f, 0.92f};
    camera.sky.horizon = {0.93f, 0.95f, 0.98f};
    // Eye and target are about 9.55 apart, close to the orbit distance of 9.5 set below, so the
    // opening view and the orbit view nearly agree.
    const glm::vec3 eye{-6.0f, 3.2f, -7.0f}, target{0, 0.7f, 0};
    cam.transform().setPosition(eye);
    // The look-at function expects a unit direction, hence the normalize.
    cam.transform().setRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
    // Both camera drivers sit on the same object. The chase camera starts disabled so that it
    // doesn't compete with the orbit camera while cars are browsed.
    auto& chase = cam.addComponent<kit::VehicleCamera>();
    chase.setEnabled(false);
    auto& orbit = cam.addComponent<RCC_CameraCarSelection_VLM>();
    orbit.distance = 9.5f;
    // The hall has a floor: the camera stays above it.
    orbit.yMinLimit = 3.0f;
    orbit.yMaxLimit = 60.0f;

    engine::GameObject& spot = scene.createObject("SpawnPosition");
    // The 0.45 is the height of the car's origin above the floor; DressVehicle lowers the model by
    // the same amount. Change the two together.
    spot.transform().setPosition({0, 0.45f, 0});
    spot.transform().setYawDeg(180.0f);

    auto& selection = scene.createObject("RCC_CarSelection_VLM").addComponent<RCC_CarSelection_VLM>();
    selection.spawnPosition = &spot;
    selection.RCCCamera = &chase;
    selection.OrbitCamera = &orbit;
    // Runs later, after this function has returned. The capture refers to the library itself,
    // which therefore has to outlive the selection.
    selection.DressVehicle = [&models](kit::VehicleController& car, int index) {
        engine::GameObject& model = car.gameObject().scene().createObject("Model", &car.gameObject());
        // The index wraps, so 4 takes colour 1. It must not be negative, since -1 % 3 is -1 in C++
        // and would read before the table.
        model.addComponent<engine::MeshRenderer>(models.car(kCarColors[index % 3]), engine::Material{});
        model.transform().setLocalPosition({0, -0.45f, 0});
    };
    scene.createObject("Controller_CancelKey").addComponent<Controller_CancelKey>();

    // The screen: the drag area under everything, the bars above it.
    engine::GameObject& canvas = makeCanvas(scene, "Canvas_Showroom");
    auto& ui = canvas.addComponent<Controller_UI_Showroom>();
    ui.Selection = &selection;
    // The button callbacks copy this pointer, so they stay usable after this function returns for
    // as long as the component exists.
    Controller_UI_Showroom* u = &ui;
    engine::GameObject& dragArea = scene.createObject("DragArea", &canvas);
    dragArea.addComponent<engine::UiRect>().stretch();
    dragArea.addComponent<kit::DragArea>().onDrag = [o = &orbit](glm::vec2 delta) { o->OnDrag(delta); };

    engine::GameObject& top = makePanel(canvas, "Top_Bar", {0.5f, 0.0f}, {0, 30}, {1860, 120}, kBar, 60);
    // Created without text; the controller gets the pointer and is the one to fill it in.
    ui.Title_txt = &makeLabel(top, "Title_txt", {0.0f, 0.5f}, {330, 0}, {900, 100}, "", 56, Palette::White,
                              engine::TextAlignH::Left);
    ui.Title_txt->bold = true;
    ButtonParts back =
        makeButton(top, "Btn_Back", {0.0f, 0.5f}, {20, 0}, {280, 92}, "", Palette::Quiet, [u] { u->Exit(); }, 36);
    back.button->cancel = true;
    ui.Back_txt = back.label;
    ui.CarName_txt = &makeLabel(top, "CarName_txt", {1.0f, 0.5f}, {-40, 0}, {620, 100}, "", 44, Palette::White,
                                engine::TextAlignH::Right);

    // A full-screen group for the browsing buttons, so the controller can show or hide them
    // together through one object.
    engine::GameObject& browse = scene.createObject("Browse", &canvas);
    browse.addComponent<engine::UiRect>().stretch();
    ui.Browse = &browse;
    makeButton(browse, "Btn_Previous", {0.0f, 0.5f}, {40, 0}, {150, 150}, "◀", kBar, [u] { u->Previous(); }, 64);
    makeButton(browse, "Btn_Next", {1.0f, 0.5f}, {-40, 0}, {150, 150}, "▶", kBar, [u] { u->Next(); }, 64);
    ui.Select_txt = makeButton(browse, "Btn_Select", {0.5f, 1.0f}, {0, -150}, {560, 120}, "", Palette::Primary,
                               [u] { u->Drive(); }, 46)
                        .label;

    engine::GameObject& driving = scene.createObject("Driving", &canvas);
    driving.addComponent<engine::UiRect>().stretch();
    ui.Driving = &driving;
    // The pedals mirror the steering buttons from the other bottom corner. Positions 180 and 390
    // are 210 apart, which leaves a gap of 30 between buttons 180 wide.
    kit::TouchButton::create(driving, "Left", "◀", {0.0f, 1.0f}, {180, -190}, 180);
    kit::TouchButton::create(driving, "Right", "▶", {0.0f, 1.0f}, {390, -190}, 180);
    kit::TouchButton::create(driving, "Brake", "A", {1.0f, 1.0f}, {-390, -190}, 180);
    kit::TouchButton::create(driving, "Accel", "B", {1.0f, 1.0f}, {-180, -190}, 180);
    // This label is chosen while the scene is built and no pointer to it is kept, so it doesn't
    // follow a later change of language.
    ButtonParts putBack = makeButton(driving, "Btn_PutBack", {0.5f, 1.0f}, {0, -150}, {460, 110},
                                     byLanguage("展示に戻す", "Put back"), Palette::Accent, [u] { u->PutBack(); }, 42);
    (void)putBack;
    // Browsing comes first, so the driving controls start hidden.
    driving.setActive(false);
}

} // namespace Velmora::content
