// The centre popup (mid-screen banner), the under popup (reward card in the lower third)
// and the alert (a modal yes/no card).
#include "content/game_ui/game_ui.h"
#include "content/ui_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/ui/Controller_UI_PopupAlert.h"
#include "game/ui/Controller_UI_PopupCenter.h"
#include "game/ui/Controller_UI_PopupUnder.h"

namespace Velmora::content {

namespace {

// A full-canvas holder without a picture: it only places its children.
engine::GameObject& makeLayer(engine::GameObject& parent, const std::string& name) {
    engine::GameObject& go = parent.scene().createObject(name, &parent);
    go.addComponent<engine::UiRect>().stretch();
    return go;
}

struct AnimatedPanel {
    engine::GameObject* panel = nullptr;
    engine::UiImage* picture = nullptr;
    engine::UiText* label = nullptr;
};

// Panel → background picture and label side by side, so each fades on its own. Both stretch
// over the panel and grow with it; neither takes taps (the game goes on beneath).
AnimatedPanel makeAnimatedPanel(engine::GameObject& layer, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                                float fontSize, float cornerRadius) {
    AnimatedPanel p;
    engine::GameObject& panel = layer.scene().createObject("Popup", &layer);
    panel.addComponent<engine::UiRect>().anchored(anchor, pos, size);
    p.panel = &panel;

    engine::GameObject& img = layer.scene().createObject("Popup_Img", &panel);
    auto& imgRect = img.addComponent<engine::UiRect>().stretch();
    imgRect.alpha = 0.0f;
    p.picture = &img.addComponent<engine::UiImage>();
    p.picture->cornerRadius = cornerRadius;
    p.picture->raycastTarget = false;

    engine::GameObject& txt = layer.scene().createObject("Popup_txt", &panel);
    auto& txtRect = txt.addComponent<engine::UiRect>().stretch({32, 12, 32, 12});
    txtRect.alpha = 0.0f;
    p.label = &txt.addComponent<engine::UiText>();
    p.label->fontSize = fontSize;
    p.label->color = Palette::White;
    p.label->bold = true;
    return p;
}

constexpr glm::vec4 kLessonBlue{0.13f, 0.47f, 0.86f, 1.0f};
constexpr glm::vec4 kMissionOrange{0.96f, 0.55f, 0.10f, 1.0f};

} // namespace

PopupScreens buildPopups(engine::GameObject& canvas) {
    PopupScreens out;

    engine::GameObject& centerLayer = makeLayer(canvas, "UI_PopupCenter");
    auto& center = centerLayer.addComponent<Controller_UI_PopupCenter>();
    const AnimatedPanel c = makeAnimatedPanel(centerLayer, {0.5f, 0.5f}, {0, -60}, {1000, 176}, 92, 48);
    center.Popup = c.panel;
    center.Popup_Img = c.picture;
    center.Popup_txt = c.label;
    center.rText = c.label;
    center.pLesson = {"", kLessonBlue};
    center.pMission = {"", kMissionOrange};
    out.UI_PopupCenter = &centerLayer;
    out.center = &center;

    engine::GameObject& underLayer = makeLayer(canvas, "UI_PopupUnder");
    auto& under = underLayer.addComponent<Controller_UI_PopupUnder>();
    const AnimatedPanel u = makeAnimatedPanel(underLayer, {0.5f, 0.78f}, {0, 0}, {1400, 196}, 46, 36);
    under.Popup = u.panel;
    under.Popup_Img = u.picture;
    under.Popup_txt = u.label;
    under.rText = u.label;
    under.pLesson = {"", kLessonBlue};
    under.pMission = {"", kMissionOrange};
    out.UI_PopupUnder = &underLayer;
    out.under = &under;

    engine::GameObject& alertLayer = makeLayer(canvas, "UI_PopupAlert");
    auto& alert = alertLayer.addComponent<Controller_UI_PopupAlert>();
    // The shade is the panel: it covers the screen and takes the taps while the question is open.
    engine::GameObject& shade = makeFill(alertLayer, "Popup_GoHome", Palette::Shade);
    engine::GameObject& card = makePanel(shade, "GoHome_Card", {0.5f, 0.5f}, {0, 0}, {1000, 460}, Palette::Panel, 36);
    makePanel(card, "GoHome_Band", {0.5f, 0.0f}, {0, 14}, {940, 12}, Palette::Primary, 6);
    alert.Popup_GoHome_txt = &makeLabel(card, "Popup_GoHome_txt", {0.5f, 0.0f}, {0, 60}, {940, 220}, "", 46);
    Controller_UI_PopupAlert* target = &alert;
    const ButtonParts yes = makeButton(
        card, "Btn_Accept", {0.5f, 1.0f}, {-190, -60}, {320, 104}, "", Palette::Primary,
        [target] { target->Do_GoHome(); }, 42);
    const ButtonParts no = makeButton(
        card, "Btn_Cancel", {0.5f, 1.0f}, {190, -60}, {320, 104}, "", Palette::Quiet,
        [target] { target->Close(); }, 42);
    alert.Popup_GoHome = &shade;
    alert.Accept_txt = yes.label;
    alert.Cancel_txt = no.label;
    no.button->cancel = true;
    out.UI_PopupAlert = &alertLayer;
    out.alert = &alert;
    return out;
}

} // namespace Velmora::content
