// The boot scene: the two app-wide managers and the update prompt.
#include <string>

#include "content/scene_builders.h"
#include "content/ui_factory.h"
#include "engine/ui/ui_button.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Init.h"

namespace Velmora::content {

namespace {

// Fills the lists with generated names, bgm0 to bgm2 and se0 to se16. The position in the list
// equals the number in the name, so inserting an entry would shift the ones after it.
void buildSoundManager(engine::Scene& scene) {
    auto& sounds = scene.createObject("Manager_Sounds").addComponent<Manager_Sounds>();
    for (int i = 0; i < 3; ++i) sounds.BGM.push_back("bgm" + std::to_string(i));
    for (int i = 0; i < 17; ++i) sounds.SE.push_back("se" + std::to_string(i));
}

void buildUpdater(engine::GameObject& canvas, Scene_Init& gate) {
    // The card is a child of this full-screen shade, so showing or hiding the shade takes the card
    // and its buttons along.
    engine::GameObject& updater = makeFill(canvas, "UI_Updater", Palette::Shade);
    engine::GameObject& card =
        makePanel(updater, "Updater_Card", {0.5f, 0.5f}, {120.0f, 0.0f}, {1040.0f, 520.0f}, Palette::Panel, 36.0f);
    gate.UI_Updater = &updater;
    // Starts empty, like the three button labels below; the gate gets pointers to all four texts.
    gate.Explain_txt = &makeLabel(card, "Explain_txt", {0.5f, 0.0f}, {0.0f, 70.0f}, {960.0f, 150.0f}, "", 30.0f);
    gate.Explain_txt->alignV = engine::TextAlignV::Top;

    // The click handlers copy this raw pointer, so the gate component has to outlive the buttons.
    Scene_Init* g = &gate;
    gate.LinkToURL_txt = makeButton(card, "Btn_LinkToURL", {0.5f, 0.0f}, {0.0f, 240.0f}, {640.0f, 96.0f}, "",
                                    Palette::Accent, [g] { g->LinkToURL(); })
                             .label;
    // This button and the next are centred at -250 and 250 with a width of 460, which leaves 40
    // between them.
    gate.CloseUntilTomorrow_txt = makeButton(card, "Btn_CloseUntilTomorrow", {0.5f, 0.0f}, {-250.0f, 380.0f},
                                             {460.0f, 84.0f}, "", Palette::Primary, [g] { g->CloseUntilTomorrow(); }, 28.0f)
                                      .label;
    gate.CloseUntilNext_txt = makeButton(card, "Btn_CloseUntilNext", {0.5f, 0.0f}, {250.0f, 380.0f}, {460.0f, 84.0f},
                                         "", Palette::Quiet, [g] { g->CloseUntilNext(); }, 28.0f)
                                  .label;
    // The one button of the card with the cancel flag set.
    makeButton(card, "Btn_Close", {1.0f, 0.0f}, {-20.0f, 20.0f}, {72.0f, 72.0f}, "×", Palette::Quiet,
               [g] { g->CloseJust(); }, 40.0f)
        .button->cancel = true;

    // The school's guide stands beside the card while it is open.
    engine::GameObject& aoi =
        makePanel(canvas, "Aoi", {0.5f, 0.5f}, {-640.0f, 60.0f}, {300.0f, 520.0f}, {0.98f, 0.80f, 0.62f, 1.0f}, 150.0f);
    // The figure's features are children of its panel, so they move with it. An anchor y of 0
    // measures from the top edge and 1 from the bottom: the hair hangs from the top and the jacket
    // rises from the bottom.
    makePanel(aoi, "Aoi_Hair", {0.5f, 0.0f}, {0.0f, 6.0f}, {270.0f, 120.0f}, {0.30f, 0.18f, 0.14f, 1.0f}, 60.0f);
    makePanel(aoi, "Aoi_Jacket", {0.5f, 1.0f}, {0.0f, -10.0f}, {290.0f, 210.0f}, Palette::Primary, 60.0f);
    const glm::vec4 ink{0.18f, 0.14f, 0.16f, 1.0f};
    // The corner radius is half the width, which rounds the eyes into upright pills.
    makePanel(aoi, "Aoi_EyeL", {0.5f, 0.0f}, {-48.0f, 150.0f}, {26.0f, 34.0f}, ink, 13.0f);
    makePanel(aoi, "Aoi_EyeR", {0.5f, 0.0f}, {48.0f, 150.0f}, {26.0f, 34.0f}, ink, 13.0f);
    makePanel(aoi, "Aoi_Cheeks", {0.5f, 0.0f}, {0.0f, 196.0f}, {170.0f, 16.0f}, {0.98f, 0.62f, 0.62f, 0.6f}, 9.0f);
    makePanel(aoi, "Aoi_Smile", {0.5f, 0.0f}, {0.0f, 224.0f}, {56.0f, 14.0f}, {0.80f, 0.30f, 0.32f, 1.0f}, 7.0f);
    makePanel(aoi, "Aoi_Badge", {0.5f, 1.0f}, {70.0f, -140.0f}, {50.0f, 50.0f}, Palette::Accent, 27.0f);
    // The figure hangs on the canvas and not on the shade, so the gate needs its own pointer to
    // show or hide it together with the card.
    gate.Aoi = &aoi;
}

} // namespace

// Sets up the managers before the gate and its prompt, so they already exist when the gate is
// added.
void buildSceneInit(engine::Scene& scene) {
    scene.createObject("Manager_Game").addComponent<Manager_Game>();
    buildSoundManager(scene);
    // Ads are requested here so the game scene's first frame finds an interstitial loaded.
    scene.createObject("Controller_AdMob").addComponent<Controller_AdMob>();

    engine::GameObject& canvas = makeCanvas(scene, "Canvas_Init", 10);
    // Created before the prompt, because building the prompt stores its texts and objects in the
    // gate and binds the buttons to it.
    auto& gate = scene.createObject("Scene_Init").addComponent<Scene_Init>();
    buildUpdater(canvas, gate);
}

} // namespace Velmora::content
