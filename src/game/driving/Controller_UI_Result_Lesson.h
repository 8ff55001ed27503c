#pragma once
// The screen that closes a lesson: the result panel when the time is up (finish, or pay for
// ten more minutes), the abort panel when the player stops early (abort or go back), and the
// provisional-licence panel once every lesson of the school is done.
#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
class UiButton;
class UiText;
} // namespace engine

namespace Velmora {

class Controller_UI_Result_Lesson : public engine::Component,
                                    public engine::SceneSingleton<Controller_UI_Result_Lesson> {
  public:
    static constexpr int kExtendPrice = 1000;
    static constexpr float kExtendTimeS = 600.0f;
    // The font sizes these cards set are given for a 1280×720 screen; the cards are laid out on
    // the 1920×1080 canvas, so they draw them 1.5 times larger (else the note about the
    // challenge runs would be a barely readable 9 pixels high on a 720p phone).
    static constexpr float kFontScale = 1.5f;

    engine::GameObject* UI_Result = nullptr;
    engine::GameObject* UI_Abort = nullptr;
    engine::GameObject* UI_PL = nullptr;
    engine::UiText* TitleResult_txt = nullptr;
    engine::UiText* ExplainResult_txt = nullptr;
    engine::UiText* AcceptResult_Txt = nullptr;
    engine::UiText* Extend_Txt = nullptr;
    engine::UiButton* Extend_Btn = nullptr;
    engine::UiText* TitleAbort_txt = nullptr;
    engine::UiText* ExplainAbort_txt = nullptr;
    engine::UiText* ExplainAbortSub_txt = nullptr;
    engine::UiText* AcceptAbort_Txt = nullptr;
    engine::UiText* Resume_Txt = nullptr;
    engine::UiText* TitlePL_txt = nullptr;
    engine::UiText* ExplainPL_txt = nullptr;
    engine::UiText* AcceptPL_Txt = nullptr;

    void ShowResult();
    void ShowAbort();
    void ShowProvisionalLicense();
    void CheckMedal(int PRICE);
    void Err_MedalBroken();
    void DoFinish();
    void DoExtend();
    void DoAbort();
    void DoResume();

    void awake() override;

  private:
};

} // namespace Velmora
