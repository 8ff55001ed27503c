#pragma once
// The walking HUD's lesson parts: the lesson timer panel, the course timer panel with the
// course icon, and whether the pause button can be pressed. It only shows, hides, colours
// and places them; the game scene writes the timer texts.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui_image.h"

namespace engine {
class GameObject;
class UiButton;
class UiText;
} // namespace engine

namespace Velmora {

class Controller_UI_Player : public engine::Component, public engine::SceneSingleton<Controller_UI_Player> {
  public:
    // Where the icon sits with and without the time beside it (reference pixels).
    static constexpr float kIconXWithTimer = 66.0f;
    static constexpr float kIconXAlone = 3.0f;

    engine::GameObject* LessonTimer = nullptr;
    engine::UiButton* Btn_Pause = nullptr;
    engine::GameObject* CourseTimer = nullptr;
    engine::UiImage* Img_CourseIcon = nullptr;
    // By course number: 0 crank (and any course without its own), 1 curves, 2 waves,
    // 3 mountain, 4 outer circuit, 5 spring, 6 consecutive canyon, 7 double loop.
    std::vector<engine::UiSprite> Icons;
    engine::UiText* CourseTime_Txt = nullptr;
    engine::UiImage* Img_CourseTimer_Bk = nullptr;
    glm::vec4 cOrange{1.0f, 0.6f, 0.0f, 1.0f};  // the course's lesson is not passed yet
    glm::vec4 cBlue{0.0f, 0.5882f, 1.0f, 1.0f}; // a challenge run of a passed lesson

    void EnableBtns(bool STATUS);
    void DisplayLessonTimer(bool STATUS);
    void DisplayCourseTimer(bool STATUS, bool isLessonDone, bool isTimer);
    void SetCourseIcon(int NUM);

    void awake() override;
    void start() override;
};

} // namespace Velmora
