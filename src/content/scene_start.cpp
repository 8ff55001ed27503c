// The title scene: a car turning on a platform in front of the school, the chosen
// character beside it, and the start screen on the right.
#include <glm/gtc/quaternion.hpp>

#include "content/model_library.h"
#include "content/scene_builders.h"
#include "content/ui_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/Controller_Start_Car_Rotate.h"
#include "game/scenes/Scene_Start.h"
#include "kit/rig/figure_motion.h"

namespace Velmora::content {

namespace {

// Position and scale are local, so with a parent they count from that parent. The object is
// returned so that callers can turn it or add components.
engine::GameObject& prop(engine::Scene& scene, const std::string& name, engine::MeshId mesh, glm::vec4 color,
                         glm::vec3 pos, glm::vec3 scale = glm::vec3(1.0f), engine::GameObject* parent = nullptr) {
    engine::GameObject& go = scene.createObject(name, parent);
    go.addComponent<engine::MeshRenderer>(mesh, engine::Material{color});
    go.transform().setLocalPosition(pos);
    go.transform().setLocalScale(scale);
    return go;
}

// Builds the 3D part around the origin. It also places the turntable it is given, hangs the car on
// it and fills its list of figures.
void buildStage(engine::Scene& scene, Controller_Start_Car_Rotate& turntable) {
    ModelLibrary& models = ModelLibrary::of(scene.engine());

    engine::GameObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<engine::Camera>();
    camera.fovYDeg = 38.0f;
    camera.farClip = 400.0f;
    camera.sky.zenith = {0.33f, 0.58f, 0.92f};
    camera.sky.horizon = {0.86f, 0.92f, 0.98f};
    // The car sits left of centre; the start panel takes the right third of the screen.
    const glm::vec3 eye{-2.5f, 3.0f, 11.5f}, target{-2.6f, 0.9f, 0.0f};
    cam.transform().setPosition(eye);
    // Looking along -z in a left-handed view puts +x on the left. Aiming at x -2.6 therefore moves
    // the car at x 0 to the left of the picture.
    cam.transform().setRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));

    engine::GameObject& sun = scene.createObject("Sun");
    // The light travels down and towards -z, away from the camera, so the sides of the school and
    // the car that face the viewer are lit.
    sun.addComponent<engine::DirectionalLight>().light.directionWS = glm::normalize(glm::vec3(0.35f, -0.8f, -0.6f));

    // The lawn's top is at y 0 and the plaza's at 0.04. These small steps keep the flat surfaces
    // from flickering through one another.
    prop(scene, "Lawn", models.unitBox(), {0.46f, 0.72f, 0.38f, 1}, {0, -0.5f, 0}, {200, 1, 200});
    prop(scene, "Plaza", models.unitCylinder(), {0.70f, 0.69f, 0.66f, 1}, {0, 0.02f, 0}, {14, 0.04f, 14});
    prop(scene, "Platform", models.unitCylinder(), {0.86f, 0.87f, 0.90f, 1}, {0, 0.08f, 0}, {6.4f, 0.12f, 6.4f});

    // The school in the back, so the title already says where the game plays.
    prop(scene, "School", models.unitBox(), {0.96f, 0.93f, 0.86f, 1}, {6, 5, -46}, {34, 10, 9});
    // The walls end at y 10 and this slab covers 10 to 10.6, reaching 0.5 past them at the sides
    // and 0.3 at front and back.
    prop(scene, "School_Roof", models.unitBox(), {0.55f, 0.32f, 0.28f, 1}, {6, 10.3f, -46}, {35, 0.6f, 9.6f});
    // Eight columns by three floors, with centres at x -8.5 to 19.5 and y 2, 5 and 8. The wall's
    // front is at z -41.5, and the panes stand 0.1 out from it.
    for (int i = 0; i < 8; ++i)
        for (int floor = 0; floor < 3; ++floor)
            prop(scene, "School_Window", models.unitBox(), {0.42f, 0.60f, 0.78f, 1},
                 {-8.5f + i * 4.0f, 2.0f + floor * 3.0f, -41.45f}, {2.2f, 1.4f, 0.1f});
    // A cylinder stands upright by default. The quarter turn about x points its flat face at the
    // camera, 0.05 in front of the window panes.
    prop(scene, "Clock", models.unitCylinder(), {1, 1, 1, 1}, {6, 8.6f, -41.4f}, {1.6f, 0.1f, 1.6f})
        .transform()
        .setLocalEulerDeg({90, 0, 0});
    // Seven trees from x -22 to 17. Odd ones stand 3 further back, which breaks up the straight
    // line.
    for (int i = 0; i < 7; ++i) {
        const glm::vec3 at{-22.0f + i * 6.5f, 0, -24.0f - (i % 2) * 3.0f};
        // The trunk covers y 0 to 2 and the crown 1.6 to 4.4; the overlap hides the joint.
        prop(scene, "Tree_Trunk", models.unitCylinder(), {0.45f, 0.32f, 0.22f, 1}, at + glm::vec3(0, 1, 0),
             {0.4f, 2, 0.4f});
        prop(scene, "Tree_Crown", models.unitSphere(), {0.28f, 0.58f, 0.30f, 1}, at + glm::vec3(0, 3, 0),
             {2.6f, 2.8f, 2.6f});
    }

    engine::GameObject& table = turntable.gameObject();
    table.transform().setLocalPosition({0, 0.12f, 0});
    table.transform().setYawDeg(-30.0f);
    // As a child of the turntable the car turns with it. Its paint colour goes into the mesh, so
    // the material stays white.
    prop(scene, "Display_Car", models.car({0.96f, 0.58f, 0.10f, 1}), {1, 1, 1, 1}, {0, 0, 0}, glm::vec3(1), &table);
    // The figures stand in front of the platform, facing the camera, while the car turns.
    for (int id = 0; id < ModelLibrary::kCharacterCount; ++id) {
        // The figures share one spot and are left active here, so showing just the chosen one is
        // up to the code that uses Charas. They are added in id order, which makes the list index
        // the character id.
        engine::GameObject& figure = scene.createObject("Chara_" + std::to_string(id));
        // Height 0.04 is the top of the plaza, so the feet rest on it.
        figure.transform().setPosition({-3.0f, 0.04f, 2.2f});
        figure.transform().setYawDeg(-20.0f);
        // Mesh and motion go on a child, while the parent holds the place and facing.
        engine::GameObject& model = prop(scene, "Model", models.character(id), {1, 1, 1, 1}, {0, 0, 0}, glm::vec3(1), &figure);
        model.addComponent<kit::FigureMotion>();
        turntable.Charas.push_back(&figure);
    }
}

// A round character button with a small figure in the character's colours.
engine::UiImage& charaButton(engine::GameObject& parent, Scene_Start& title, int id, float x) {
    // There are two looks: id 0 gets the first, and any other id falls into the second.
    const glm::vec4 jacket = id == 0 ? glm::vec4{0.86f, 0.24f, 0.26f, 1} : glm::vec4{0.20f, 0.62f, 0.42f, 1};
    const glm::vec4 hair = id == 0 ? glm::vec4{0.20f, 0.12f, 0.10f, 1} : glm::vec4{0.10f, 0.10f, 0.12f, 1};
    Scene_Start* t = &title;
    // Width and height are equal and makeButton rounds by half the height, so this comes out as a
    // circle. The click handler stays empty for now.
    ButtonParts b = makeButton(parent, "Btn_" + std::to_string(id), {0.5f, 0.0f}, {x, 250.0f}, {190.0f, 190.0f}, "",
                               Palette::White, {}, 30.0f);
    engine::GameObject* self = b.object;
    // The handler needs the button's own object, which exists only once makeButton has returned.
    // Both pointers are copied into it.
    b.button->onClick = [t, self] { t->onTap_Btn_Chara(*self); };
    // Later children draw over earlier ones, so the order body, head, hair matters: the hair has
    // to cover the top of the head.
    makePanel(*b.object, "Body", {0.5f, 1.0f}, {0, -22}, {96, 62}, jacket, 30);
    makePanel(*b.object, "Head", {0.5f, 0.5f}, {0, -18}, {70, 70}, {0.98f, 0.82f, 0.68f, 1}, 35);
    makePanel(*b.object, "Hair", {0.5f, 0.5f}, {0, -40}, {74, 34}, hair, 17);
    // This is the round background that makePanel put on the button, not one of the figure's
    // parts, so recolouring it leaves the figure alone.
    return *b.object->getComponent<engine::UiImage>();
}

// Creation order is drawing order here: the plain screen first, then popup, notice and loading
// cover, each above what came before. The widgets' pointers are handed to title along the way.
void buildScreen(engine::Scene& scene, Scene_Start& title) {
    engine::GameObject& canvas = makeCanvas(scene, "Canvas_Start");
    Scene_Start* t = &title;

    // With the pivot at 0, 0 the position means the plate's top left corner, so 50, 50 is its
    // margin to the screen edges. The two logo lines use the same pivot and line up with it.
    makePanel(canvas, "Logo_Plate", {0.0f, 0.0f}, {50, 50}, {980, 250}, {0.08f, 0.12f, 0.22f, 0.62f}, 36)
        .getComponent<engine::UiRect>()
        ->pivot = {0, 0};
    makeLabel(canvas, "Logo", {0.0f, 0.0f}, {90, 70}, {900, 150}, "<b>VELMORA</b>", 124, Palette::White,
              engine::TextAlignH::Left)
        .gameObject()
        .getComponent<engine::UiRect>()
        ->pivot = {0, 0};
    auto& sub = makeLabel(canvas, "Logo_Sub", {0.0f, 0.0f}, {96, 210}, {900, 60}, byLanguage("ドライビングスクール", "DRIVING SCHOOL"),
                          40, {1, 0.93f, 0.75f, 1}, engine::TextAlignH::Left);
    sub.gameObject().getComponent<engine::UiRect>()->pivot = {0, 0};

    engine::GameObject& side = makePanel(canvas, "Side", {1.0f, 0.5f}, {-60, -50}, {640, 840}, {0.98f, 0.97f, 0.93f, 1.0f}, 40);
    // The pivot on the right edge makes -60 the margin to the screen's edge. In the 1920 wide
    // space the panel covers x 1220 to 1860.
    side.getComponent<engine::UiRect>()->pivot = {1.0f, 0.5f};
    title.Explain_Txt = &makeLabel(side, "Explain_Txt", {0.5f, 0.0f}, {0, 110}, {580, 140}, "", 40);
    // The sprite name is empty in both states, so chosen and not chosen differ by colour alone.
    title.pON = {"", Palette::Accent};
    title.pOFF = {"", {0.86f, 0.88f, 0.92f, 1}};
    // The centres are 240 apart and the buttons 190 wide, which leaves 50 between them.
    title.Btn_0 = &charaButton(side, title, 0, -120);
    title.Btn_1 = &charaButton(side, title, 1, 120);

    ButtonParts start = makeButton(side, "Btn_Start_Continue", {0.5f, 0.0f}, {0, 560}, {500, 120}, "", Palette::Primary,
                                   [t] { t->onTap_Btn_Start(false); }, 48);
    title.Btn_Start_Continue_Txt = start.label;
    // This button doesn't delete directly. It asks through Check_DeleteData_Start, and the popup's
    // Yes button below is what calls Do_DeleteData_Start.
    ButtonParts reset = makeButton(side, "Btn_Start_Reset", {0.5f, 0.0f}, {0, 720}, {420, 88}, "", Palette::Quiet,
                                   [t] { t->Check_DeleteData_Start(); }, 32);
    title.Btn_Start_Reset = reset.object;
    title.Btn_Start_Reset_Txt = reset.label;

    // Above the banner strip, which takes the bottom edge while the title is shown.
    title.VerTxt = &makeLabel(canvas, "VerTxt", {0.0f, 1.0f}, {40, -120}, {800, 40}, "", 26, Palette::Ink,
                              engine::TextAlignH::Left);
    // Pivot at the bottom left: the label's lower edge sits 120 above the screen's bottom, at y
    // 960 of 1080.
    title.VerTxt->gameObject().getComponent<engine::UiRect>()->pivot = {0, 1};

    makeSoundButton(canvas, {0.0f, 0.0f}, {1080, 70}, 110);

    // Covers the whole canvas and is created after the normal widgets, so the shade lies over
    // them.
    engine::GameObject& popup = makeFill(canvas, "UI_Popup_CheckDeleteData", Palette::Shade);
    engine::GameObject& card = makePanel(popup, "Card", {0.5f, 0.5f}, {0, 0}, {900, 480}, Palette::Panel, 36);
    // The question fills the card's upper half; the answers sit below it, clear of its lines.
    title.Explain_DeleteData_Txt = &makeLabel(card, "Explain_DeleteData_Txt", {0.5f, 0.0f}, {0, 50}, {820, 200}, "", 40);
    title.Btn_Yes_DeleteData_Txt = makeButton(card, "Btn_Yes_DeleteData", {0.5f, 1.0f}, {-200, -100}, {320, 100}, "",
                                              {0.90f, 0.32f, 0.28f, 1}, [t] { t->Do_DeleteData_Start(); })
                                       .label;
    const ButtonParts no = makeButton(card, "Btn_No_DeleteData", {0.5f, 1.0f}, {200, -100}, {320, 100}, "",
                                      Palette::Quiet, [t] { t->Cancel_DeleteData_Start(); });
    // No is the button marked as cancel, so backing out of the question keeps the data.
    no.button->cancel = true;
    title.Btn_No_DeleteData_Txt = no.label;
    title.UI_Popup_CheckDeleteData = &popup;
    // Hidden at the start; title holds the pointer it needs to show it.
    popup.setActive(false);

    // Over everything until OK: the player reads what was reset before pressing Start.
    engine::GameObject& notice = makeFill(canvas, "UI_SaveNotice", Palette::Shade);
    engine::GameObject& noticeCard = makePanel(notice, "Card", {0.5f, 0.5f}, {0, 0}, {1500, 760}, Palette::Panel, 36);
    title.SaveNotice_Txt = &makeLabel(noticeCard, "SaveNotice_Txt", {0.5f, 0.0f}, {0, 60}, {1400, 560}, "", 30,
                                      Palette::Ink, engine::TextAlignH::Left);
    // The notice can run to many lines, so it starts at the top of its box and reads downwards.
    title.SaveNotice_Txt->alignV = engine::TextAlignV::Top;
    title.Btn_SaveNotice_OK_Txt = makeButton(noticeCard, "Btn_SaveNotice_OK", {0.5f, 1.0f}, {0, -90}, {320, 100}, "",
                                             Palette::Primary, [t] { t->Close_SaveNotice(); }, 40)
                                      .label;
    title.UI_SaveNotice = &notice;
    notice.setActive(false);

    // Opaque and created last, so it hides the whole screen. Unlike the popup and the notice it is
    // left active here; title gets the pointer to switch it.
    engine::GameObject& loading = makeFill(canvas, "UI_Loading", {0.08f, 0.12f, 0.20f, 1.0f});
    makeLabel(loading, "Loading_Txt", {0.5f, 0.5f}, {0, 0}, {800, 100}, byLanguage("読み込み中…", "Loading…"), 56, Palette::White);
    title.UI_Loading = &loading;
}

} // namespace

// Both components are made first because the builders store widget pointers, figures and callbacks
// in them.
void buildSceneStart(engine::Scene& scene) {
    auto& title = scene.createObject("Scene_Start").addComponent<Scene_Start>();
    auto& turntable = scene.createObject("Turntable").addComponent<Controller_Start_Car_Rotate>();
    buildStage(scene, turntable);
    buildScreen(scene, title);
}

} // namespace Velmora::content
