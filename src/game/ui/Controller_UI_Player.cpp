/*
 * Switches the timer panels, course icon and pause button of the walking HUD on request. awake
 * hides both panels, and start brings back only the lesson timer if a lesson is running. The
 * course panel is left alone in start, so one shown in between stays visible.
 */
#include "game/ui/Controller_UI_Player.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora {

void Controller_UI_Player::awake() {
    SetInstance(this);
    // Found now: a course resumed at the scene's start is coloured before this HUD starts.
    if (CourseTimer) Img_CourseTimer_Bk = CourseTimer->getComponent<engine::UiImage>();
    if (LessonTimer) LessonTimer->setActive(false);
    if (CourseTimer) CourseTimer->setActive(false);
}

void Controller_UI_Player::start() {
    const Scene_Game* game = Scene_Game::Instance();
    if (LessonTimer) LessonTimer->setActive(game && game->isLesson);
}

void Controller_UI_Player::EnableBtns(bool STATUS) {
    if (Btn_Pause) Btn_Pause->interactable = STATUS;
}

void Controller_UI_Player::DisplayLessonTimer(bool STATUS) {
    if (LessonTimer) LessonTimer->setActive(STATUS);
}

void Controller_UI_Player::DisplayCourseTimer(bool STATUS, bool isLessonDone, bool isTimer) {
    // The look is set even when hiding, so the next show never flashes the old one.
    if (CourseTime_Txt) CourseTime_Txt->setEnabled(isTimer);
    // Moves the icon from x 66 to x 3 when the time is hidden, closing the gap it leaves.
    if (Img_CourseIcon)
        if (auto* rect = Img_CourseIcon->gameObject().getComponent<engine::UiRect>())
            rect->anchoredPosition.x = isTimer ? kIconXWithTimer : kIconXAlone;
    if (Img_CourseTimer_Bk) Img_CourseTimer_Bk->color = isLessonDone ? cBlue : cOrange;
    if (CourseTimer) CourseTimer->setActive(STATUS);
}

void Controller_UI_Player::SetCourseIcon(int NUM) {
    if (!Img_CourseIcon) return;
    // A number outside Icons is logged and the previous icon stays. With eight sprites, 0 to 7 are
    // accepted and 8 is refused.
    if (NUM < 0 || NUM >= static_cast<int>(Icons.size())) {
        engine::Log::error("Controller_UI_Player: no course icon " + std::to_string(NUM));
        return;
    }
    Img_CourseIcon->setSprite(Icons[static_cast<std::size_t>(NUM)]);
}

} // namespace Velmora
