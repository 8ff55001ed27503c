// Layout of the control choice in the 1920×1080 reference canvas: a dark card in the middle,
// its question on top, the five tiles in a row, and how to pick (and change later) below.
#include "content/game_ui/control_choice.h"

#include <span>
#include <string>

#include "content/menu_icons.h"
#include "content/ui_factory.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/driving/DriveMode.h"
#include "game/scenes/Scene_Game.h"
#include "game/driving/Controller_UI_ControlChoice.h"

namespace Velmora::content {

namespace {

// Above the popups (5), below the loading cover (20).
constexpr int kCanvasOrder = 10;
constexpr glm::vec2 kCardSize{1640, 780};
constexpr glm::vec4 kCard{0.10f, 0.12f, 0.18f, 0.97f};
constexpr glm::vec2 kTileSize{290, 380};
constexpr float kTileGap = 22.0f, kTileTop = 170.0f;
constexpr glm::vec4 kFocus{1.0f, 0.84f, 0.52f, 1.0f};

} // namespace

void buildControlChoice(engine::Scene& scene, Scene_Game& game) {
    engine::Engine& engine = scene.engine();
    engine::GameObject& canvas = makeCanvas(scene, "Canvas_ControlChoice", kCanvasOrder);
    // The shade takes every tap that misses the tiles: the school waits behind it.
    engine::GameObject& screen = makeFill(canvas, "UI_ControlChoice", Palette::Shade);
    // On the canvas, which stays active: it decides when the screen comes up.
    auto& choice = canvas.addComponent<Controller_UI_ControlChoice>();
    choice.TileColor = Palette::White;
    choice.FocusColor = kFocus;
    game.UI_ControlChoice = &screen;

    engine::GameObject& card =
        makePanel(screen, "ControlChoice_Card", {0.5f, 0.5f}, {0, -20}, kCardSize, kCard, 40);
    // Every text of the screen is filled when it opens (FillTexts), in the language of that moment.
    choice.Title_Txt =
        &makeLabel(card, "ControlChoice_Title", {0.5f, 0.0f}, {0, 40}, {1500, 90}, "", 56, Palette::White);
    choice.Title_Txt->bold = true;

    const std::span<const DriveModeInfo> modes = DriveModes();
    const float rowWidth = kTileSize.x * static_cast<float>(modes.size()) + kTileGap * static_cast<float>(modes.size() - 1);
    const float left = (kCardSize.x - rowWidth) * 0.5f;
    choice.Tiles.resize(modes.size());
    Controller_UI_ControlChoice* c = &choice;
    for (const DriveModeInfo& mode : modes) {
        const int m = mode.stored();
        if (m < 0 || m >= static_cast<int>(modes.size())) continue;
        ButtonParts tile = makeButton(card, "Btn_ControlChoice_" + std::to_string(m), {0.0f, 0.0f},
                                      {left + (kTileSize.x + kTileGap) * static_cast<float>(m), kTileTop}, kTileSize, "",
                                      Palette::White,
                                      [c, m] { c->Choose(m); });
        auto* background = tile.object->getComponent<engine::UiImage>();
        background->cornerRadius = 28;
        engine::GameObject& picture =
            makePanel(*tile.object, "Picture", {0.5f, 0.0f}, {0, 36}, {240, 140}, Palette::Ink);
        picture.getComponent<engine::UiImage>()->texture = controlModePicture(engine, m);
        engine::UiRect* labelRect = tile.label->gameObject().getComponent<engine::UiRect>();
        labelRect->anchored({0.5f, 1.0f}, {0, -30}, {kTileSize.x - 20.0f, 150});
        tile.label->color = Palette::Ink;
        // Sized for the longest name of the table ("Steering Wheel Mode") on one line.
        tile.label->fontSize = 26;
        choice.Tiles[static_cast<std::size_t>(m)] = {tile.button, background, tile.label};
    }

    choice.Note_Txt = &makeLabel(card, "ControlChoice_Note", {0.5f, 1.0f}, {0, -40}, {1500, 150}, "", 34,
                                 {0.82f, 0.85f, 0.92f, 1.0f});
    screen.setActive(false);
}

} // namespace Velmora::content
