// The player on foot: one rigged body per character, the on-foot camera, and the walking screen.

#include <glm/gtc/quaternion.hpp>

#include "content/game_scene_parts.h"
#include "content/model_library.h"
#include "content/ui_factory.h"
#include "content/world/world_plan.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupAlert.h"
#include "game/world/Btn_Pause.h"
#include "game/world/Controller_Camera.h"
#include "game/world/Controller_Player.h"
#include "kit/controls/steering_wheel.h"
#include "kit/controls/touch_button.h"
#include "kit/controls/virtual_joystick.h"
#include "kit/rig/figure_motion.h"
#include "kit/rig/follow_camera.h"
#include "kit/rig/player_rig.h"

namespace Velmora::content {

// Bodies are pushed in id order, so the place of a body in game.Players follows its character id.
// The returned camera object is the one buildCarsAndDriving takes as mainCamera.
engine::GameObject& buildPlayerAndCamera(engine::Scene& scene, Scene_Game& game) {
    ModelLibrary& models = ModelLibrary::of(scene.engine());
    const world::Place* home = world::worldPlan().place("Pos_Init");
    // If the plan has no Pos_Init, play starts at x = 0, z = 0, 0.2 m above the ground height, so
    // the builder still gives a usable start.
    const glm::vec3 homeWS = home ? home->positionWS : glm::vec3(0, world::kGroundY + 0.2f, 0);

    for (int id = 0; id < ModelLibrary::kCharacterCount; ++id) {
        engine::GameObject& body = scene.createObject("Player_" + std::to_string(id));
        // Every body starts on the same spot and is left active here.
        body.transform().setPosition(homeWS);
        // The camera's obstacleMask leaves this layer out. On another layer the body could count
        // as an obstacle between the camera and its own pivot.
        body.setLayer(world::layers::kPlayer);
        body.addComponent<kit::PlayerRig>();
        // The visible figure is a child of the rig's object, so it moves with the body, while
        // FigureMotion works on the model's own transform.
        engine::GameObject& model = scene.createObject("Model", &body);
        model.addComponent<engine::MeshRenderer>(models.character(id), engine::Material{});
        model.addComponent<kit::FigureMotion>();
        game.Players.push_back(&body);
    }

    engine::GameObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<engine::Camera>();
    camera.farClip = 1800.0f;
    camera.fovYDeg = 55.0f;
    // Only a starting pose, 3 m up and 5 m back from home, about 5.8 m away; the follow distance
    // set below is 6.5 m.
    cam.transform().setPosition(homeWS + glm::vec3(0, 3, -5));
    auto& follow = cam.addComponent<kit::FollowCamera>();
    follow.distanceM = 6.5f;
    follow.pitchDeg = 20.0f;
    // Against a wall the camera may come within a head's width of the pivot, 1.5 m up.
    follow.hideTargetWithinM = 0.8f;
    // The mask starts from all layers and clears three, so a newly added layer blocks the camera
    // until it is cleared here too.
    follow.obstacleMask = ~engine::layerBit(world::layers::kPlayer) & ~engine::layerBit(world::layers::kPeople) &
                          ~engine::layerBit(world::layers::kTriggers);
    // People stroll through the view all the time: the camera keeps its place and shows the
    // player through whoever stands in the way.
    follow.seeThroughMask = engine::layerBit(world::layers::kPeople);
    // Small props go first; the school's details and people follow the rules of the map.
    auto& culling = cam.addComponent<Controller_Camera>();
    culling.layerDistances[world::layers::kProps] = 150.0f;

    // buildWalkingScreen finds this object by its name, so the name must stay the same in both
    // places and this function must run first.
    auto& player = scene.createObject("Controller_Player").addComponent<Controller_Player>();
    player.ViewCamera = &cam;
    return cam;
}

// Run it after buildPlayerAndCamera: the ride prompt and the walking buttons are handed to
// Controller_Player at the end. If that object is not found, the screen is still built but the
// controller gets neither pointer.
WalkingScreen buildWalkingScreen(engine::GameObject& canvas, Scene_Game& game) {
    engine::GameObject& walking = canvas.scene().createObject("UI_CF2", &canvas);
    walking.addComponent<engine::UiRect>().stretch();
    game.UI_CF2 = &walking;

    // Anchor {0, 1} is the bottom left corner and y grows downwards, so {250, -250} means 250 to
    // the right and 250 up.
    kit::VirtualJoystick& stick = kit::VirtualJoystick::create(walking, "Move", {0.0f, 1.0f}, {250, -250}, 140);
    game.UI_CF2_Joystick = &stick.gameObject();
    kit::SteeringWheel& wheel = kit::SteeringWheel::create(walking, "Steer", {0.0f, 1.0f}, {260, -260}, 340);
    game.UI_CF2_WheelHandle = &wheel.gameObject();
    // The wheel lies in the same corner as the stick, so it starts hidden and the two do not
    // overlap on foot.
    wheel.gameObject().setActive(false);
    // Jump and ride belong to walking; at the wheel the driving screen takes their place.
    engine::GameObject& walkButtons = canvas.scene().createObject("UI_CF2_Buttons", &walking);
    // The group covers the whole screen so that the buttons inside can still anchor to the
    // screen's corners, and one pointer is enough to switch them together.
    walkButtons.addComponent<engine::UiRect>().stretch();
    kit::TouchButton::create(walkButtons, "Jump", "X", {1.0f, 1.0f}, {-420, -150}, 150);
    kit::TouchButton::create(walkButtons, "Fire3", "A", {1.0f, 1.0f}, {-230, -115}, 150);
    kit::TouchButton::create(walkButtons, "Fire1", "Y", {1.0f, 1.0f}, {-230, -310}, 150);
    engine::GameObject& prompt = makePanel(walkButtons, "RidePrompt", {1.0f, 1.0f}, {-230, -430}, {300, 76},
                                           Palette::Accent, 38);
    makeLabel(prompt, "RidePrompt_Txt", {0.5f, 0.5f}, {0, 0}, {290, 70}, byLanguage("<b>[Y]</b> 乗る", "<b>[Y]</b> Ride"), 34, Palette::White);
    // The prompt is only a notice, so its panel must not catch taps meant for what lies under it.
    prompt.getComponent<engine::UiImage>()->raycastTarget = false;
    prompt.setActive(false);
    // The lookup goes through the scene because the controller was made by another builder and is
    // not passed in.
    if (engine::GameObject* player = canvas.scene().find("Controller_Player"))
        if (auto* controller = player->getComponent<Controller_Player>()) {
            controller->RidePrompt = &prompt;
            controller->WalkButtons = &walkButtons;
        }

    WalkingScreen screen;
    ButtonParts pause = makeButton(canvas, "Btn_Pause", {0.0f, 0.0f}, {90, 90}, {110, 110}, "II",
                                   {0.10f, 0.12f, 0.18f, 0.72f}, {}, 44);
    // Btn_Pause sits on the button's own object, so the handler is set only once that object
    // exists. The pointer it keeps belongs to a component of the same object.
    auto& pauseBtn = pause.object->addComponent<Btn_Pause>();
    pause.button->onClick = [b = &pauseBtn] { b->OnPress(); };
    screen.pauseButton = pause.object;

    // The alert is looked up at each press, not now, so this screen can be built before the
    // popups. With no alert the press does nothing.
    ButtonParts home = makeButton(canvas, "Btn_GoHome", {0.0f, 0.0f}, {230, 90}, {110, 110}, byLanguage("ホーム", "HOME"),
                                  {0.10f, 0.12f, 0.18f, 0.72f},
                                  [] {
                                      if (Controller_UI_PopupAlert* alert = Controller_UI_PopupAlert::Instance())
                                          alert->Show_GoHome();
                                  },
                                  26);
    (void)home;
    return screen;
}

} // namespace Velmora::content
