// The game scene: the hub controller and catalogues, the school grounds, the player on
// foot, the cars, and the screens (HUD, walking and driving controls, popups, hints, pause).
#include "content/game_scene_parts.h"
#include "content/game_ui/control_choice.h"
#include "content/game_ui/game_ui.h"
#include "content/game_ui/lesson_screens.h"
#include "content/game_ui/pause_menu.h"
#include "content/lesson_courses.h"
#include "content/model_library.h"
#include "content/scene_builders.h"
#include "content/ui_factory.h"
#include "content/world/school_grounds.h"
#include "content/world/school_people.h"
#include "content/world/world_plan.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Controller_CancelKey.h"
#include "game/world/Manager_Mission.h"

namespace Velmora::content {

namespace {

// The markers the hub reads come from the school grounds.
void findMarkers(engine::Scene& scene, Scene_Game& game) {
    // Looked up by name, so the grounds must already be built, and renaming these objects there
    // breaks the link without a compile error.
    game.Pos_Init = scene.find("Pos_Init");
    game.Pos_StartLesson = scene.find("Pos_StartLesson");
}

void buildMedalCounter(engine::GameObject& canvas, Scene_Game& game) {
    engine::GameObject& medals =
        makePanel(canvas, "Medal_Panel", {1.0f, 0.0f}, {-40, 40}, {340, 90}, {0.10f, 0.12f, 0.18f, 0.72f}, 45);
    // Puts the pivot on the panel's own top right corner, so the offset of -40, 40 is a plain
    // margin from that corner of the screen.
    medals.getComponent<engine::UiRect>()->pivot = {1, 0};
    makePanel(medals, "Medal_Icon", {0.0f, 0.5f}, {50, 0}, {60, 60}, {1.0f, 0.78f, 0.18f, 1}, 30);
    // The hub keeps a pointer to this label. Right alignment holds the last digit in place as the
    // number grows.
    game.medal_txt = &makeLabel(medals, "medal_txt", {0.5f, 0.5f}, {36, 0}, {230, 80}, "0", 46, Palette::White,
                                engine::TextAlignH::Right);
}

void buildCover(engine::GameObject& canvas, Scene_Game& game) {
    // Opaque and filling its canvas, so it hides the scene while it is shown; the hub receives it
    // as UI_FirstBlinder.
    engine::GameObject& blinder = makeFill(canvas, "UI_FirstBlinder", {0.08f, 0.12f, 0.20f, 1.0f});
    makeLabel(blinder, "Blinder_Txt", {0.5f, 0.5f}, {0, 0}, {800, 100}, byLanguage("読み込み中…", "Loading…"), 56, Palette::White);
    game.UI_FirstBlinder = &blinder;
}

} // namespace

// Builds the world first and the screens after it, with the hub passed along to collect pointers.
// The order follows from what the steps hand on: the people need the grounds, the cars need the
// camera, and the game screens need the pause button of the walking screen.
void buildSceneGame(engine::Scene& scene) {
    auto& game = scene.createObject("Scene_Game").addComponent<Scene_Game>();
    scene.createObject("Manager_Lesson").addComponent<Manager_Lesson>();
    scene.createObject("Manager_Mission").addComponent<Manager_Mission>();
    scene.createObject("Controller_CancelKey").addComponent<Controller_CancelKey>();

    // Comes before the people, who are placed with the returned object, and before the marker
    // lookup.
    engine::GameObject& grounds = buildSchoolGrounds(scene);
    world::buildSchoolPeople(scene, grounds);
    attachSchoolParts(scene);
    findMarkers(scene, game);
    // The camera created here is also handed to the driving part below.
    engine::GameObject& camera = buildPlayerAndCamera(scene, game);

    // Three canvases with rising order values keep the HUD at the bottom, popups above it and the
    // loading cover on top, whatever the order in which their contents are built.
    engine::GameObject& hud = makeCanvas(scene, "Canvas_Game", 0);
    engine::GameObject& popups = makeCanvas(scene, "Canvas_Popups", 5);
    engine::GameObject& cover = makeCanvas(scene, "Canvas_Cover", 20);
    const WalkingScreen walking = buildWalkingScreen(hud, game);
    buildCarsAndDriving(scene, hud, game, camera);
    buildMedalCounter(hud, game);
    // A walking screen without a pause button is allowed and passes null on, so the callee must
    // accept that.
    buildGameUi(hud, popups, game, walking.pauseButton ? walking.pauseButton->getComponent<engine::UiButton>() : nullptr);
    // Must come before the reordering below: moving an object to the end only puts it after
    // siblings that already exist.
    buildTalkScreen(popups, game);
    // The home button stays on screen during a talk: its question goes over the talk panel.
    if (game.UI_PopupAlert) game.UI_PopupAlert->transform().setAsLastSibling();
    buildPauseMenu(scene, popups, hud, game);
    buildReceptionScreen(scene, popups, game);
    buildResultScreen(scene, popups, game);
    buildLessonCheckers(scene, game);
    buildControlChoice(scene, game);
    buildCover(cover, game);
}

} // namespace Velmora::content
