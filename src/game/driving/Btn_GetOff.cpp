/*
 * Handles a press of the get-off button: a tap and the key press read by Controller_DriveInput
 * both end in OnPress, which marks lesson "003" done if needed.
 */
#include "game/driving/Btn_GetOff.h"

#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"

namespace Velmora {

void Btn_GetOff::start() {
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    isLessonDone = lessons && lessons->CheckDoneLesson("003");
}

void Btn_GetOff::onTap() { OnPress(); }

void Btn_GetOff::OnPress() {
    if (!isLessonDone)
        if (Manager_Lesson* lessons = Manager_Lesson::Instance()) {
            lessons->SetDoneLesson("003");
            isLessonDone = true;
        }
    // Getting out does not depend on the lesson manager being there.
    if (Manager_Driving* driving = Manager_Driving::Instance()) driving->GetOffCar();
}

} // namespace Velmora
