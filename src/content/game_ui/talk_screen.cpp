// The talk panel: one line of the person the player talks to, on a light card along the
// bottom of the screen, closed by its button (or the talk button again).
#include "content/game_ui/game_ui.h"
#include "content/ui_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_NPC_Talking.h"

namespace Velmora::content {

Manager_NPC_Talking& buildTalkScreen(engine::GameObject& canvas, Scene_Game& game) {
    auto& talk = canvas.scene().createObject("Manager_NPC_Talking").addComponent<Manager_NPC_Talking>();

    engine::GameObject& layer = canvas.scene().createObject("UI_Talk", &canvas);
    layer.addComponent<engine::UiRect>().stretch();
    engine::GameObject& card =
        makePanel(layer, "Talk_Panel", {0.5f, 1.0f}, {0, -40}, {1820, 300}, Palette::Panel, 36);
    makePanel(card, "Talk_Accent", {0.0f, 0.5f}, {24, 0}, {12, 220}, Palette::Primary, 6);
    engine::GameObject& nameTab =
        makePanel(card, "Talk_NameTab", {0.0f, 0.0f}, {60, -34}, {420, 68}, Palette::Primary, 34);
    talk.Talk_Name =
        &makeLabel(nameTab, "Talk_Name", {0.5f, 0.5f}, {0, 0}, {400, 64}, "", 34, Palette::White);
    talk.Talk_Text = &makeLabel(card, "Talk_Text", {0.5f, 0.5f}, {-30, 10},
                                {kTalkLineWidthPx, kTalkLineHeightPx}, "", kTalkLineFontPx, Palette::Ink);
    talk.Talk_Text->gameObject().getComponent<engine::UiRect>()->alpha = 0.0f;

    Manager_NPC_Talking* manager = &talk;
    ButtonParts close = makeButton(
        card, "Btn_Talk_Close", {1.0f, 0.0f}, {-20, -40}, {150, 110}, "OK", Palette::Primary,
        [manager] { manager->End_Talk(); }, 40);
    close.label->color = Palette::White;
    close.button->cancel = true; // Esc and the pad's Start close the talk

    // The walking screen's [A] button lights up while someone can be spoken to.
    if (engine::GameObject* button = canvas.scene().find("Fire3"))
        talk.TalkButton = button->getComponent<engine::UiImage>();
    game.UI_Talk = &layer;
    layer.setActive(false);
    return talk;
}

} // namespace Velmora::content
