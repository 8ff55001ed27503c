#pragma once
// What every course checker asks before it acts: is a lesson on, is a lesson done, and the
// tag of the car a player drives.
#include <string>

#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora::course {

inline constexpr const char* kCarTag = "RCC_Player";

inline bool IsLesson() {
    const Scene_Game* game = Scene_Game::Instance();
    return game && game->isLesson;
}

inline bool LessonDone(const std::string& id) {
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    return lessons && lessons->CheckDoneLesson(id);
}

} // namespace Velmora::course
