#pragma once
// The courses whose runs the game scene records: the checker its course exit ends, and the
// starter that brings a saved run back after a restart, by lesson ID; and the end of the
// others' runs when a lesson ends.
#include <string>

namespace Velmora {

class CourseChecker;
class CourseStarter;

// Null for a course the scene's exit leaves alone (or that is not in the scene).
CourseChecker* CheckerEndedByScene(const std::string& lessonId);
// Null for a course whose runs are lost with a restart (or that is not in the scene).
CourseStarter* StarterResumedByScene(const std::string& lessonId);

// Ends, without a word, the runs still on that the scene does not record (canyon, outer
// circuit, double loop, consecutive canyon): called as a lesson ends, so no run outlives its
// lesson to greet the next drive with a course-out, or to be finished without a lesson.
void EndRunsNotRecordedByScene();

} // namespace Velmora
