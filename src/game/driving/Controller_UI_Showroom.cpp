/*
 * Shows the car that Selection has on display and passes the browse, drive and put-back buttons on
 * to it. No car state is kept here: each of those handlers changes Selection and then calls
 * Refresh, which reads it back and updates the texts and button groups. Open and Exit work as a
 * pair through Manager_Game, which carries the return scene's name across the scene load.
 */
#include "game/driving/Controller_UI_Showroom.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Frozen.h"
#include "game/core/Manager_Game.h"
#include "game/driving/RCC_CarSelection_VLM.h"

namespace Velmora {

namespace {

struct CarName {
    const char* ja;
    const char* en;
};
// The stock line-up, in the spawner's order (the reception's car classes).
constexpr CarName kCarNames[] = {{"エントリー", "Entry"}, {"ミディアム", "Medium"}, {"スポーツ", "Sports"}};

} // namespace

void Controller_UI_Showroom::Open(engine::Engine& engine, const char* fromScene) {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    // Stored before the load, because Exit runs in the showroom scene and reads the name from
    // Manager_Game.
    if (Manager_Game* gm = Manager_Game::Instance()) gm->showroomReturnScene = fromScene;
    engine.loadScene(kScene);
}

void Controller_UI_Showroom::awake() {
    SetInstance(this);
    // A frozen scene may have sent the player here.
    SetFrozen(engine(), false);
}

void Controller_UI_Showroom::start() { Refresh(); }

void Controller_UI_Showroom::Refresh() {
    const bool ja = Manager_Game::IsJapanese();
    if (Title_txt) Title_txt->setText(ja ? "ショールーム" : "Showroom");
    if (Back_txt) Back_txt->setText(ja ? "戻る" : "Back");
    const bool driving = Selection && Selection->IsDriving();
    if (Select_txt) Select_txt->setText(ja ? "この車に乗る" : "Drive this car");
    const int index = Selection ? Selection->selectedIndex : 0;
    // An index outside the table leaves the old name standing; index 1 gives "Medium  2 / 3" in
    // English.
    if (CarName_txt && index >= 0 && index < static_cast<int>(std::size(kCarNames)))
        CarName_txt->setText(std::string(ja ? kCarNames[index].ja : kCarNames[index].en) + "  " +
                             std::to_string(index + 1) + " / " + std::to_string(std::size(kCarNames)));
    // The two groups get opposite states; without a Selection the browse group is the one shown.
    setActive(Browse, !driving);
    setActive(Driving, driving);
}

void Controller_UI_Showroom::Next() {
    Manager_Sounds::PlayEffect(SoundEffect::Toggle);
    if (Selection) Selection->NextVehicle();
    Refresh();
}

void Controller_UI_Showroom::Previous() {
    Manager_Sounds::PlayEffect(SoundEffect::Toggle);
    if (Selection) Selection->PreviousVehicle();
    Refresh();
}

void Controller_UI_Showroom::Drive() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    if (Selection) Selection->SelectVehicle();
    Refresh();
}

void Controller_UI_Showroom::PutBack() {
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    if (Selection) Selection->DeSelectVehicle();
    Refresh();
}

void Controller_UI_Showroom::Exit() {
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    const Manager_Game* gm = Manager_Game::Instance();
    // Without a Manager_Game there is no remembered scene, so the start scene is used.
    engine().loadScene(gm ? gm->showroomReturnScene : "Scene_Start");
}

} // namespace Velmora
