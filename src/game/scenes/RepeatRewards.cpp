/*
 * Holds the reward table for repeated courses and pays from it. Pay finds the row, reads its
 * medals, credits them, and only then plays the jingle, announces and logs, so a failed payment is
 * never announced as a success.
 */
#include "game/scenes/RepeatRewards.h"

#include "engine/core/log.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/MedalWallet.h"
#include "game/core/SaveData.h"
#include "game/ui/Controller_UI_PopupUnder.h"

namespace Velmora {

kit::StringGrid RepeatRewards::List() {
    return {
        {"013", "8000", "スーパークランクを通過", "Pass the super crank course", "中国語"},
        {"014", "8000", "連続カーブを通過", "Pass the continuous curve", "中国語"},
        {"018", "13000", "マウンテンを通過", "Pass the mountain course", "中国語"},
        {"019", "20000", "連続キャニオンを通過", "Pass the consecutive canyon", "中国語"},
        {"020", "15000", "ダブルループを通過", "Pass the double loop", "中国語"},
    };
}

// The search runs to the end, so of two rows with the same ID the later one counts.
int RepeatRewards::Find(const kit::StringGrid& list, const std::string& ID) {
    int found = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].empty() && list[i][0] == ID) found = static_cast<int>(i);
    return found;
}

std::optional<int> RepeatRewards::Pay(const kit::StringGrid& list, const std::string& ID) {
    const int row = Find(list, ID);
    if (row < 0) return std::nullopt;
    const std::vector<std::string>& r = list[static_cast<std::size_t>(row)];
    int reward = 0;
    // std::stoi throws on text that is no number or is too large; nothing is credited then. A row
    // without a medals column counts as 0.
    try {
        reward = r.size() > 1 ? std::stoi(r[1]) : 0;
    } catch (...) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> credited = MedalWallet::Credit(reward);
    if (!credited) {
        Manager_Sounds::PlayEffect(SoundEffect::Refused);
        engine::Log::info("メダルのデータがありません");
        return std::nullopt;
    }
    Manager_Sounds::PlayEffect(SoundEffect::LessonDone);
    // The popup shows the reward, while the event and the caller get the new balance.
    if (Controller_UI_PopupUnder* under = Controller_UI_PopupUnder::Instance()) under->ShowDoneLesson(ID, reward);
    SaveData::Analytics().logEvent("Lesson_Reward", {{"Cur_LessonID", ID}, {"medal", *credited}});
    return *credited;
}

} // namespace Velmora
