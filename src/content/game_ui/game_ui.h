#pragma once
// Builders of the game scene's announcement popups, hint line and lesson HUD, laid out in
// the 1920×1080 reference canvas. Each returns the objects the game scene refers to, so
// its builder can wire them; buildGameUi does all of it in one call.
#include <glm/glm.hpp>

namespace engine {
class GameObject;
class UiButton;
class UiText;
} // namespace engine

namespace Velmora {
class Controller_UI_Player;
class Controller_UI_PopupAlert;
class Controller_UI_PopupCenter;
class Controller_UI_PopupUnder;
class Controller_UI_ToolTip;
class Manager_NPC_Talking;
class Scene_Game;
} // namespace Velmora

namespace Velmora::content {

struct PopupScreens {
    engine::GameObject* UI_PopupCenter = nullptr;
    engine::GameObject* UI_PopupUnder = nullptr;
    engine::GameObject* UI_PopupAlert = nullptr;
    Controller_UI_PopupCenter* center = nullptr;
    Controller_UI_PopupUnder* under = nullptr;
    Controller_UI_PopupAlert* alert = nullptr;
};
// The centre, under and alert popups. Build them on a canvas drawn above the HUD: the
// alert is modal and its shade takes every tap while it is open.
PopupScreens buildPopups(engine::GameObject& canvas);

struct ToolTipScreen {
    engine::GameObject* UI_ToolTip = nullptr;
    Controller_UI_ToolTip* tooltip = nullptr;
};
// A slim hint bar along the bottom edge, between the stick and the action buttons.
ToolTipScreen buildToolTip(engine::GameObject& canvas);

struct PlayerHudScreen {
    engine::GameObject* root = nullptr;
    Controller_UI_Player* hud = nullptr;
    engine::UiText* LessonTime_Txt = nullptr;
    engine::UiText* CourseTime_Txt = nullptr;
    engine::UiButton* Btn_Pause = nullptr;
};
// The lesson timer, the course timer with its icon, and the pause button. Pass the walking
// screen's pause button to use it; without one a pause button bound to Scene_Game.SetPause
// is made in the top-left corner.
PlayerHudScreen buildPlayerHud(engine::GameObject& canvas, engine::UiButton* pauseButton = nullptr);

// The course icon pictures by course number, generated once per engine ("course_icon_<n>").
inline constexpr int kCourseIconCount = 8;

// The talk panel's line label (reference pixels): every line of the talk tables must fit it.
inline constexpr float kTalkLineWidthPx = 1700.0f, kTalkLineHeightPx = 240.0f, kTalkLineFontPx = 30.0f;

// The talk panel (UI_Talk) with its line label and close button, and the talk manager
// that fills it. Build it on the popup canvas, above the walking controls.
Manager_NPC_Talking& buildTalkScreen(engine::GameObject& canvas, Scene_Game& game);

// All of the above on `hudCanvas` (HUD and hint) and `popupCanvas` (popups), wiring the
// game scene's UI_PopupCenter, UI_PopupUnder, UI_PopupAlert, UI_ToolTip, LessonTime_Txt and
// CourseTime_Txt.
void buildGameUi(engine::GameObject& hudCanvas, engine::GameObject& popupCanvas, Scene_Game& game,
                 engine::UiButton* pauseButton = nullptr);

} // namespace Velmora::content
