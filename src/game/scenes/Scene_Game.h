#pragma once
// Controller of the game scene, the hub of play: loads the play state (medals, lesson and
// course run with their clocks), shows the driving or walking controls, picks the player
// model, runs the lesson and course countdowns, saves positions and clocks on a two-second
// cycle, and freezes and resumes the scene for the pause menu. The rest of the game calls
// the operations below; their bodies hand the work to helpers that act on the scene's fields
// (LessonClock, CourseRun, RepeatRewards, SaveCycle, PauseFlow, SceneInterstitials).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "game/audio_ads/SceneMusic.h"
#include "game/scenes/CourseRun.h"
#include "game/scenes/LessonClock.h"
#include "game/scenes/PauseFlow.h"
#include "game/scenes/SaveCycle.h"
#include "game/scenes/SceneInterstitials.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

namespace Velmora {

class Scene_Game : public engine::Component, public engine::SceneSingleton<Scene_Game>, public SceneMusic {
public:
    Scene_Game();

    engine::GameObject* UI_FirstBlinder = nullptr;
    engine::GameObject* UI_CF2 = nullptr;
    engine::GameObject* UI_CF2_Joystick = nullptr;
    engine::GameObject* UI_CF2_WheelHandle = nullptr;
    engine::GameObject* UI_RCC_Buttons = nullptr;
    engine::GameObject* UI_RCC_JoyStick = nullptr;
    // The big buttons of the plain mode, and the HUD's usual pedals they stand in for.
    engine::GameObject* UI_RCC_Plain = nullptr;
    engine::GameObject* UI_RCC_Pedals = nullptr;
    engine::GameObject* UI_RCC = nullptr;
    engine::GameObject* UI_Pause = nullptr;
    engine::GameObject* UI_Reception = nullptr;
    engine::GameObject* UI_ResultLesson = nullptr;
    engine::GameObject* UI_PopupUnder = nullptr;
    engine::GameObject* UI_PopupCenter = nullptr;
    engine::GameObject* UI_PopupAlert = nullptr;
    engine::GameObject* UI_ToolTip = nullptr;
    engine::GameObject* UI_Talk = nullptr;
    // The first start's question of which driving controls to use.
    engine::GameObject* UI_ControlChoice = nullptr;
    engine::UiText* medal_txt = nullptr;
    engine::GameObject* Pos_StartLesson = nullptr;
    engine::GameObject* Pos_Init = nullptr;
    std::vector<engine::GameObject*> Players;
    engine::GameObject* Player = nullptr;

    bool isLesson = false;
    bool isCourse = false;
    std::string curCourseName;
    float LessonTime = 0.0f;
    float LessonStartTime = 0.0f;
    engine::UiText* LessonTime_Txt = nullptr;
    float CourseTime = 0.0f;
    engine::UiText* CourseTime_Txt = nullptr;
    engine::GameObject* FPS_CNT = nullptr;
    // The pause screen's way out of a running lesson (shown only during one).
    engine::GameObject* Btn_Abort = nullptr;
    // The pause screen's staff gift, shown only in debug runs.
    engine::GameObject* Btn_Debug_Medals = nullptr;
    int ControlDriveMode = 0;
    int TipsDisplay = 1;
    // Repeat rewards by course: ID, medals, Japanese name, English name, third-language slot.
    kit::StringGrid RewardMedalList;

    void DispMedalTxt(int MEDAL);
    void DoSave();
    void SetPause();
    void MuteSounds(bool STATUS);
    void setFPS_CNT(bool STATUS);
    void Reset_PlayerPos();
    void Set_Talk_UI(bool STATUS);
    void StartBGM() override;
    void StopBGM() override;
    void Delete_ES3();
    void ShuffleIntArray(std::vector<int>& deck);
    int FindDoneLessonNum(const std::string& ID) const;
    // Lesson life cycle: the reception, a lesson's start, extension, time-out, abort and close.
    void SetReception(bool STATUS);
    void Start_CarLesson(float SetTime);
    void Extend_CarLesson(float SetTime);
    void Finish_CarLesson();
    void Close_Result();
    void Show_Abort();
    void Resume_CarLesson();
    void Close_Abort();
    // Course runs and rewards.
    void Start_Course(const std::string& CourseName, bool isLessonDone);
    void End_Course();
    void DoExit_Course(bool isTimeOut);
    void Set_Course();
    void DoRewardMedal(const std::string& ID);
    void ShowGetLicense();
    void SetDoneMission0015();

    // The player picks a driving control: stored at once, applied at once while driving (the
    // driving hint too, as it names the buttons of the control on screen).
    void SetControlDriveMode(int mode);
    // Whether the chosen control is the four big labelled buttons.
    bool DrivesByBigButtons() const;
    // The first start's control question over a frozen scene, and back to play.
    void SetControlChoice(bool STATUS);
    // Debug gift: 5000 medals more, when a balance exists.
    void Add_Medals();

    // The controls the table of driving and walking states asks for.
    void ShowControls(bool isDriving);
    // Back to play: the control set of the player's state, walking or driving in the chosen
    // mode. Every screen that hid the controls calls this as it closes.
    void ShowPlayerControls();
    // Whether the player sits in a car now (before the driving manager exists: the saved flag).
    bool IsDriving() const;

    int InterstitialCount() const { return interstitial_count; }

    void awake() override;
    void start() override;
    void update() override;

private:
    friend class PauseFlow;

    void SetLessonHud(bool buttons, bool lessonTimer);
    void HidePlayerControls();
    void ShowBanner(bool shown);
    // The shared steps of starting and extending, and of closing a lesson by result or abort.
    void RunLessonFor(float SetTime, engine::GameObject* closingScreen);
    void StopLessonBehindResultScreen(bool timeUp);
    void EndLesson(const char* event);
    void LeaveResultScreen();

    bool isTmpCourseLessonDone = false;
    bool isLesson004 = false;
    bool isMissionDone_0000 = false;
    int interstitial_count = 0;
    float timeOut = 2.0f;
    bool isLessonTime = false;
    float timeElapsed = 0.0f;

    LessonClock m_lessonClock{LessonTime, LessonStartTime};
    SaveCycle m_saveCycle{timeOut, isLessonTime, timeElapsed};
    PauseFlow m_pause{*this};
    SceneInterstitials m_interstitials{interstitial_count};
    CourseRun m_courseRun{{isCourse, curCourseName, CourseTime, isTmpCourseLessonDone}};
};

} // namespace Velmora
