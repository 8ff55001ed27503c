#pragma once
// Controller of the title scene: character choice, start or continue, and the reset
// start with its confirmation. The chosen character is saved only when play starts.
#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui_image.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

namespace Velmora {

class Scene_Start : public engine::Component, public engine::SceneSingleton<Scene_Start> {
public:
    engine::GameObject* UI_Loading = nullptr;
    engine::UiText* VerTxt = nullptr;
    engine::UiText* Explain_Txt = nullptr;
    engine::UiText* Btn_Start_Continue_Txt = nullptr;
    engine::UiText* Btn_Start_Reset_Txt = nullptr;
    engine::GameObject* Btn_Start_Reset = nullptr;
    engine::UiImage* Btn_0 = nullptr;
    engine::UiImage* Btn_1 = nullptr;
    engine::UiSprite pOFF;
    engine::UiSprite pON;
    engine::GameObject* UI_Popup_CheckDeleteData = nullptr;
    engine::UiText* Explain_DeleteData_Txt = nullptr;
    engine::UiText* Btn_Yes_DeleteData_Txt = nullptr;
    engine::UiText* Btn_No_DeleteData_Txt = nullptr;
    // Shown when save files could not be read at this start; OK closes it.
    engine::GameObject* UI_SaveNotice = nullptr;
    engine::UiText* SaveNotice_Txt = nullptr;
    engine::UiText* Btn_SaveNotice_OK_Txt = nullptr;

    void onTap_Btn_Chara(engine::GameObject& btn);
    void onTap_Btn_Start(bool isRestart);
    void Check_DeleteData_Start();
    void Do_DeleteData_Start();
    void Cancel_DeleteData_Start();
    void Delete_ES3();
    void Close_SaveNotice();

    bool HasSavedGame() const { return hasSavedGame; }

    void awake() override;
    void start() override;

private:
    void ShowCharaButtons(int charaId);

    bool hasSavedGame = false;
    bool startRequested = false;
};

} // namespace Velmora
