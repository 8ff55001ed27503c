#pragma once
// Each course's best clear time, kept in its own key of the ply file (SaveKeys::CourseBest),
// announced when the car gets ready at the start area and with every clear.
#include <optional>
#include <string>

namespace Velmora::CourseBests {

// None for a course never cleared (and for saves from before bests were kept).
std::optional<float> Load(const std::string& courseId);
// Keeps the time when it beats the best; true when it did (a first clear always does).
bool Record(const std::string& courseId, float seconds);
// "1:23.4".
std::string Format(float seconds);
// "best 1:23.4" or "no best yet" under the screen.
void AnnounceReady(const std::string& courseId);
// The run's time, and "new best" when it improved.
void AnnounceClear(const std::string& courseId, float seconds);

} // namespace Velmora::CourseBests
