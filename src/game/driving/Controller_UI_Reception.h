#pragma once
// The reception screen: steps through the three lesson car classes, checks the medal balance
// against the class price, and books a 30-minute lesson; during a booked lesson it offers only
// the jump to the lesson car park. Opening, freezing and closing belong to the game scene.
#include <array>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui_image.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
class UiButton;
class UiText;
} // namespace engine

namespace Velmora {

class Controller_UI_Reception : public engine::Component,
                                public engine::SceneSingleton<Controller_UI_Reception> {
  public:
    static constexpr float kLessonTimeS = 1800.0f;

    Controller_UI_Reception();

    engine::GameObject* Page_Reception = nullptr;
    engine::GameObject* Page_DoneReception = nullptr;
    engine::UiText* Title_Reception = nullptr;
    engine::UiText* Accept_Reception = nullptr;
    engine::UiText* Cancel_Reception = nullptr;
    engine::UiText* Explain_Reception = nullptr;
    engine::UiText* ExplainSub_Reception = nullptr;
    engine::UiButton* Accept_Btn = nullptr;
    engine::UiImage* CarImage = nullptr;
    std::array<engine::UiSprite, 3> CarSprite{};
    int curCarNum = 0;
    int maxCarNum = 2;
    engine::UiText* Accept_DoneReception = nullptr;
    engine::UiText* JumpToPark_DoneReception = nullptr;
    engine::UiText* Explain_DoneReception = nullptr;
    // One row per class: price, Japanese text, English text, third-language slot.
    kit::StringGrid ReceptionData;

    void ShowScreen();
    void DoLeftButton();
    void DoRightButton();
    void DoAccept();
    void DoCancel();
    void JumpToPark(bool isNeedSE);
    void CheckMedal(int PRICE);
    void Err_MedalBroken();

    // Price in medals of a class row.
    int PriceOf(int carNum) const;
    // The class description in the current language.
    std::string ExplainOf(int carNum) const;

    void awake() override;

  private:
    // The balance, or nothing when "medal" is missing or unreadable.
    std::optional<int> LoadMedal();
    void StepCar(int delta);
};

} // namespace Velmora
