#pragma once
// The pause menu of the game scene: progress lines, the lesson or mission list with done
// marks, and the how-to, settings and credits pages that open over it one at a time.
// Settings take effect and are stored the moment they change. A debug mode shows the
// state line, the debug controls and the frame counter.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui_image.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

namespace kit {
class ScrollView;
}

namespace Velmora {

class Controller_UI_Pause : public engine::Component, public engine::SceneSingleton<Controller_UI_Pause> {
  public:
    // A label of the page layout, refilled in the current language each time the menu opens
    // and when the driving controls change. A label that names controls has its own words
    // for the big-buttons layout, which shows none of the pad's letters at the wheel.
    struct LayoutLabel {
        engine::UiText* text = nullptr;
        std::string ja;
        std::string en;
        std::string bigButtonsJa = {}; // empty: the same in every layout
        std::string bigButtonsEn = {};
    };

    engine::GameObject* Page_Pause = nullptr;
    engine::GameObject* Page_Howto = nullptr;
    engine::GameObject* Page_Settings = nullptr;
    engine::GameObject* Page_Credit = nullptr;
    engine::GameObject* UI_Debugs = nullptr;
    engine::UiText* TitleTop_txt = nullptr;
    engine::UiText* LessonStatus_Txt = nullptr;
    engine::UiText* MissionStatus_Txt = nullptr;
    engine::UiText* Debug_Txt = nullptr;
    engine::GameObject* Debug_Gate_Door_L = nullptr;
    engine::UiText* LessonList_Title_Txt = nullptr;
    engine::UiText* MissionList_Title_Txt = nullptr;
    kit::ScrollView* ScrollView = nullptr;
    engine::UiText* TitleSettingsTop_txt = nullptr;
    engine::UiText* Settings_HandleMode_txt = nullptr;
    engine::UiText* Settings_ButtonMode_txt = nullptr;
    engine::UiText* Settings_TipsDisplay_txt = nullptr;
    engine::UiText* Settings_QualityLv_txt = nullptr;
    engine::UiSprite sCheckBox_0, sCheckBox_1;
    engine::UiSprite sRadioBtn_0, sRadioBtn_1;
    engine::UiImage* BackGround_List = nullptr;
    engine::UiImage* Img_Vpad = nullptr;
    engine::UiImage* Img_HandleMode = nullptr;
    engine::UiImage* Img_Buttons = nullptr;
    engine::UiImage* Img_JoyStick = nullptr;
    // The plain layout: two buttons on each side (mode 4).
    engine::UiImage* Img_PlainButtons = nullptr;
    engine::UiImage* Img_TipsDisplay = nullptr;
    engine::UiImage* Img_QualityLv = nullptr;
    // The two list tabs; the shown one is lit.
    engine::UiImage* Tab_Lesson = nullptr;
    engine::UiImage* Tab_Mission = nullptr;
    std::vector<LayoutLabel> LayoutLabels;

    bool isDebugOn = false;
    bool isHowtoOn = false;
    bool isSettingsOn = false;
    bool isCreditOn = false;
    int ListNum = 0;

    // Background colours of the whole list by ListNum: lessons orange, missions sky blue.
    static constexpr float kListColors[2][4] = {{254.0f / 255.0f, 0.8f, 0.4f, 1.0f}, {0.4f, 0.8f, 1.0f, 1.0f}};
    // The tab captions' sizes are given for a small layout; the menu is laid out 2.5 times larger.
    static constexpr float kTabFontScale = 2.5f;

    void ShowTop();
    void UpdateList();
    void SwitchList(int NUM);
    void Show_Howto();
    void Show_Settings();
    void Show_Credit();
    void On_Setting_DriveContrllerMode(int NUM);
    void On_Setting_TipsDisplay();
    void On_Setting_Quality();
    void setDebugMode();
    // After the language switch: every label of the menu in the new language at once.
    void RefillTexts();

    // The list the rows show: missions when ListNum is not 0, else lessons (null when missing).
    const kit::StringGrid* ShownTable() const;
    // Radio image of a control mode; unknown values mark the virtual pad.
    engine::UiImage* RadioImageOf(int mode) const;

    void awake() override;
    void start() override;

  private:
    void ShowPages();
    void FillDebugText();
    void FillSettingsLabels();
    void FillLayoutLabels();
    void ShowDriveMode(int mode);
    void LightTabs();

    bool isMissionDone_Howto = false;
    bool isMissionDone_Settings = false;
};

} // namespace Velmora
