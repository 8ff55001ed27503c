#include "game/core/PlayServices.h"

#include "engine/core/log.h"

namespace Velmora {

namespace {
PlayServices::MedalDisplay g_medals;
PlayServices::UnderPopup g_under;
} // namespace

void PlayServices::SetMedalDisplay(MedalDisplay fn) { g_medals = std::move(fn); }
void PlayServices::SetUnderPopup(UnderPopup fn) { g_under = std::move(fn); }

void PlayServices::ShowMedals(int medal) {
    if (g_medals) g_medals(medal);
    else engine::Log::error("Scene_Game Instance Error");
}

void PlayServices::AnnounceUnder(const std::string& type, const std::string& id) {
    if (g_under) g_under(type, id);
    else engine::Log::error("Controller_UI_PopupUnder Instance Error");
}

} // namespace Velmora
