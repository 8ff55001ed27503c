#pragma once
// The courses whose runs the game scene records: the checker its course exit ends, and the
// starter that brings a saved run back after a restart, by lesson ID.
#include <string>

namespace Velmora {

class CourseChecker;
class CourseStarter;

// Null for a course the scene's exit leaves alone (or that is not in the scene).
CourseChecker* CheckerEndedByScene(const std::string& lessonId);
// Null for a course whose runs are lost with a restart (or that is not in the scene).
CourseStarter* StarterResumedByScene(const std::string& lessonId);

} // namespace Velmora
