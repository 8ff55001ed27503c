/*
 * Reads, saves and words the best clear time of a course. Record and both announcements read the
 * stored value through Load, so a value that Load rejects counts as no best and the next valid
 * time replaces it. AnnounceClear takes the old best, records the new time and only then looks for
 * the popup, so the time is kept even with nothing to show it on.
 */
#include "game/lessons/CourseBests.h"

#include <cmath>
#include <cstdio>

#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/ui/Controller_UI_PopupUnder.h"
#include "kit/save/save_store.h"

namespace Velmora::CourseBests {

std::optional<float> Load(const std::string& courseId) {
    const std::optional<float> best = SaveData::Load(SaveKeys::CourseBest.For(courseId));
    if (best && (!std::isfinite(*best) || *best <= 0.0f)) return std::nullopt; // a damaged value is no best
    return best;
}

bool Record(const std::string& courseId, float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return false;
    const std::optional<float> best = Load(courseId);
    // An equal time is no improvement: with 83.4 kept, another 83.4 saves nothing.
    if (best && *best <= seconds) return false;
    SaveData::Save(SaveKeys::CourseBest.For(courseId), seconds);
    return true;
}

std::string Format(float seconds) {
    // Rounding to whole tenths comes before the split, so a carry reaches the minutes: 59.96
    // becomes 600 tenths and prints as 1:00.0, not 0:60.0.
    const int tenths = static_cast<int>(std::lround(seconds * 10.0f));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return text;
}

void AnnounceReady(const std::string& courseId) {
    Controller_UI_PopupUnder* under = Controller_UI_PopupUnder::TryInstance();
    if (!under) return;
    const std::optional<float> best = Load(courseId);
    const bool ja = Manager_Game::IsJapanese();
    if (best) under->ShowText((ja ? "ベスト " : "best ") + Format(*best));
    else under->ShowText(ja ? "ベスト記録なし" : "no best yet");
}

void AnnounceClear(const std::string& courseId, float seconds) {
    // Must be read before Record overwrites it, or a first clear could not be told from an
    // improved best.
    const std::optional<float> before = Load(courseId);
    const bool improved = Record(courseId, seconds);
    Controller_UI_PopupUnder* under = Controller_UI_PopupUnder::TryInstance();
    if (!under) return;
    const bool ja = Manager_Game::IsJapanese();
    const std::string time = Format(seconds);
    if (improved && before) under->ShowText((ja ? "新記録! " : "New best! ") + time);
    else if (improved) under->ShowText((ja ? "タイム " : "time ") + time + (ja ? "  ベスト " : "  best ") + time);
    else under->ShowText((ja ? "タイム " : "time ") + time + (ja ? "  ベスト " : "  best ") + Format(*before));
}

} // namespace Velmora::CourseBests
