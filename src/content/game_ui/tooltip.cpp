// The hint line: a slim dark bar along the bottom edge, clear of the stick on the left and
// the action buttons on the right.
#include "content/game_ui/game_ui.h"
#include "content/ui_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/ui/Controller_UI_ToolTip.h"

namespace Velmora::content {

ToolTipScreen buildToolTip(engine::GameObject& canvas) {
    engine::GameObject& layer = canvas.scene().createObject("UI_ToolTip", &canvas);
    layer.addComponent<engine::UiRect>().stretch();
    auto& tooltip = layer.addComponent<Controller_UI_ToolTip>();

    engine::GameObject& bar =
        makePanel(layer, "ToolTip", {0.5f, 1.0f}, {0, -22}, {1240, 66}, {0.05f, 0.07f, 0.12f, 0.66f}, 33);
    bar.getComponent<engine::UiImage>()->raycastTarget = false; // a hint never swallows a tap
    makePanel(bar, "ToolTip_Mark", {0.0f, 0.5f}, {22, 0}, {14, 14}, Palette::Accent, 7);
    tooltip.ToolTip = &bar;
    tooltip.ToolTip_txt =
        &makeLabel(bar, "ToolTip_txt", {0.5f, 0.5f}, {12, 0}, {1170, 60}, "", 30, Palette::White);
    return {&layer, &tooltip};
}

} // namespace Velmora::content
