/*
 * Forwards calls to the game scene and to a registered popup callback, and reads the lesson's car
 * class straight from the ply file.
 */
#include "game/core/PlayServices.h"

#include "engine/core/log.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora {

namespace {
PlayServices::UnderPopup g_under;
} // namespace

// One callback is held at a time: a new one replaces the last, and an empty one makes
// AnnounceUnder log an error instead.
void PlayServices::SetUnderPopup(UnderPopup fn) { g_under = std::move(fn); }

void PlayServices::ShowMedals(int medal) {
    if (Scene_Game* game = Scene_Game::Instance()) game->DispMedalTxt(medal);
}

void PlayServices::AnnounceUnder(const std::string& type, const std::string& id) {
    if (g_under) g_under(type, id);
    else engine::Log::error("Controller_UI_PopupUnder Instance Error");
}

int PlayServices::LessonCarNum() {
    kit::SaveStore& store = SaveData::Store();
    const kit::SaveSettings ply = SaveData::Settings(SaveFile::Ply);
    // A missing key is answered with 0 before any load is tried; a value that cannot be loaded as
    // an int also gives 0.
    if (!store.keyExists("LessonCarNum", ply)) return 0;
    return store.load<std::int32_t>("LessonCarNum", ply).value_or(0);
}

} // namespace Velmora
