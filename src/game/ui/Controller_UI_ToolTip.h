#pragma once
// The hint line of the game scene: which buttons do what right now, or why a car can't be
// ridden. Callers name a row of the built-in table; the player's hint setting (held by the
// game scene) decides whether the line is shown at all.
#include <string>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

namespace Velmora {

class Controller_UI_ToolTip : public engine::Component, public engine::SceneSingleton<Controller_UI_ToolTip> {
  public:
    Controller_UI_ToolTip();

    engine::GameObject* ToolTip = nullptr;
    engine::UiText* ToolTip_txt = nullptr;
    // ID, Japanese, English, third-language slot (never shown).
    kit::StringGrid ToolTipList;
    // Rows of the same layout that take the place of a ToolTipList row at the wheel. The pad
    // layouts show Y, A and B there but no X (a car does not jump), so their hint leaves the
    // table's jump out; the big buttons' labels are words instead of the pad letters.
    kit::StringGrid PadButtonsList;
    kit::StringGrid BigButtonsList;

    void Show(const std::string& ID);
    // Shows or hides the panel at once after the hint setting changed.
    void SetDisplay();
    void Close();

    void awake() override;
};

} // namespace Velmora
