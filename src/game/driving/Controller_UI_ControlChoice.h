#pragma once
// The first start's question: which driving controls the player wants. On a fresh install it
// comes up once the school is on screen, freezes play, and shows every driving mode with a
// picture; a tap or click on one, or the arrow keys, the stick or the d-pad and Enter or [A],
// picks it. The answer is the control-mode preference (the pause menu's settings change it
// later), and the question is not asked again.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
class UiButton;
class UiImage;
class UiText;
} // namespace engine

namespace Velmora {

class Controller_UI_ControlChoice : public engine::Component,
                                    public engine::SceneSingleton<Controller_UI_ControlChoice> {
public:
    struct Tile {
        engine::UiButton* button = nullptr;
        engine::UiImage* background = nullptr;
        engine::UiText* label = nullptr;
    };
    engine::UiText* Title_Txt = nullptr;
    engine::UiText* Note_Txt = nullptr;
    // One per driving mode, by stored number.
    std::vector<Tile> Tiles;
    // Tile backgrounds: the one a key press would pick stands out.
    glm::vec4 TileColor{1.0f};
    glm::vec4 FocusColor{1.0f};

    // A fresh install (no control mode stored yet) is asked; a store that already holds a
    // mode, from before the question existed, is not. Called where the default mode is set.
    static void NoteFreshInstall();
    // The question waits for an answer (also after a run that ended while it was shown).
    static bool IsPending();

    bool IsShown() const;
    // The tile a key press would pick now (the current mode until the player moves).
    int FocusedMode() const;
    engine::GameObject* TileOf(int mode) const;
    // The tile a player who just wants to drive would take: the one the keys are on, else the
    // current mode's.
    engine::GameObject* OfferedTile() const;
    // The player's answer: stored as the control mode, the question marked answered, closed.
    void Choose(int mode);

    void update() override;

private:
    void Open();
    void MoveFocus(int step);
    void FillTexts();

    bool m_opened = false;
    int m_stickSide = 0; // the side the stick was last pushed to, 0 when back in the middle
};

} // namespace Velmora
