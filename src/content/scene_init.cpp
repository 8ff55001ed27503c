// The boot scene: the two app-wide managers and the update prompt.
#include <string>

#include "content/scene_builders.h"
#include "content/ui_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Init.h"

namespace Velmora::content {

namespace {

void buildSoundManager(engine::Scene& scene) {
    auto& sounds = scene.createObject("Manager_Sounds").addComponent<Manager_Sounds>();
    for (int i = 0; i < 3; ++i) sounds.BGM.push_back("bgm" + std::to_string(i));
    for (int i = 0; i < 17; ++i) sounds.SE.push_back("se" + std::to_string(i));
}

void buildUpdater(engine::GameObject& canvas, Scene_Init& gate) {
    engine::GameObject& updater = makeFill(canvas, "UI_Updater", Palette::Shade);
    engine::GameObject& card =
        makePanel(updater, "Updater_Card", {0.5f, 0.5f}, {120.0f, 0.0f}, {1100.0f, 640.0f}, Palette::Panel, 36.0f);
    gate.UI_Updater = &updater;
    gate.Explain_txt = &makeLabel(card, "Explain_txt", {0.5f, 0.0f}, {0.0f, 60.0f}, {980.0f, 200.0f}, "", 30.0f);
    gate.Explain_txt->alignV = engine::TextAlignV::Top;

    Scene_Init* g = &gate;
    gate.LinkToURL_txt = makeButton(card, "Btn_LinkToURL", {0.5f, 0.0f}, {0.0f, 300.0f}, {640.0f, 96.0f}, "",
                                    Palette::Accent, [g] { g->LinkToURL(); })
                             .label;
    gate.CloseUntilTomorrow_txt = makeButton(card, "Btn_CloseUntilTomorrow", {0.5f, 0.0f}, {-250.0f, 440.0f},
                                             {460.0f, 84.0f}, "", Palette::Primary, [g] { g->CloseUntilTomorrow(); }, 28.0f)
                                      .label;
    gate.CloseUntilNext_txt = makeButton(card, "Btn_CloseUntilNext", {0.5f, 0.0f}, {250.0f, 440.0f}, {460.0f, 84.0f},
                                         "", Palette::Quiet, [g] { g->CloseUntilNext(); }, 28.0f)
                                  .label;
    makeButton(card, "Btn_Close", {1.0f, 0.0f}, {-20.0f, 20.0f}, {72.0f, 72.0f}, "×", Palette::Quiet,
               [g] { g->CloseJust(); }, 40.0f);

    // The school's guide stands beside the card while it is open.
    engine::GameObject& aoi =
        makePanel(canvas, "Aoi", {0.5f, 0.5f}, {-640.0f, 60.0f}, {300.0f, 520.0f}, {0.98f, 0.80f, 0.62f, 1.0f}, 150.0f);
    makePanel(aoi, "Aoi_Hair", {0.5f, 0.0f}, {0.0f, 10.0f}, {260.0f, 170.0f}, {0.30f, 0.18f, 0.14f, 1.0f}, 85.0f);
    makePanel(aoi, "Aoi_Jacket", {0.5f, 1.0f}, {0.0f, -20.0f}, {280.0f, 250.0f}, Palette::Primary, 60.0f);
    gate.Aoi = &aoi;
}

} // namespace

void buildSceneInit(engine::Scene& scene) {
    scene.createObject("Manager_Game").addComponent<Manager_Game>();
    buildSoundManager(scene);
    // Ads are requested here so the game scene's first frame finds an interstitial loaded.
    scene.createObject("Controller_AdMob").addComponent<Controller_AdMob>();

    engine::GameObject& canvas = makeCanvas(scene, "Canvas_Init", 10);
    auto& gate = scene.createObject("Scene_Init").addComponent<Scene_Init>();
    buildUpdater(canvas, gate);
}

} // namespace Velmora::content
