// The screen that closes a lesson: a shade over the frozen world and one of three cards.
#include "content/game_ui/lesson_screens.h"
#include "content/ui_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/driving/Controller_UI_Result_Lesson.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora::content {

namespace {

// Wide enough for the abort card's note about the challenge runs on one line in Japanese: the
// labels do not wrap.
constexpr glm::vec2 kCard{1320.0f, 560.0f};

engine::GameObject& card(engine::GameObject& screen, const char* name, glm::vec4 band) {
    engine::GameObject& c = makePanel(screen, name, {0.5f, 0.5f}, {0, 0}, kCard, Palette::Panel, 36);
    makePanel(c, "Band", {0.5f, 0.0f}, {0, 0}, {kCard.x, 110}, band, 36);
    return c;
}

engine::UiText& title(engine::GameObject& c) {
    return makeLabel(c, "Title", {0.5f, 0.0f}, {0, 18}, {kCard.x - 60, 76}, "", 44, Palette::White);
}

} // namespace

void buildResultScreen(engine::Scene& scene, engine::GameObject& canvas, Scene_Game& game) {
    engine::GameObject& screen = makeFill(canvas, "UI_ResultLesson", Palette::Shade);
    game.UI_ResultLesson = &screen;
    // The controller sits on its own object: the screen is hidden while no lesson ends, and a
    // hidden object would keep its components from waking.
    auto& result =
        scene.createObject("Controller_UI_Result_Lesson").addComponent<Controller_UI_Result_Lesson>();
    Controller_UI_Result_Lesson* r = &result;

    engine::GameObject& done = card(screen, "UI_Result", Palette::Primary);
    result.UI_Result = &done;
    result.TitleResult_txt = &title(done);
    result.ExplainResult_txt =
        &makeLabel(done, "ExplainResult_txt", {0.5f, 0.0f}, {0, 160}, {900, 160}, "", 36);
    result.AcceptResult_Txt =
        makeButton(done, "Btn_Finish", {0.5f, 1.0f}, {-230, -60}, {400, 100}, "", Palette::Quiet, [r] {
            r->DoFinish();
        }).label;
    ButtonParts extend = makeButton(done, "Extend_Btn", {0.5f, 1.0f}, {230, -60}, {400, 100}, "",
                                    Palette::Accent, [r] { r->DoExtend(); });
    result.Extend_Txt = extend.label;
    result.Extend_Btn = extend.button;

    engine::GameObject& abort = card(screen, "UI_Abort", {0.90f, 0.32f, 0.28f, 1.0f});
    result.UI_Abort = &abort;
    result.TitleAbort_txt = &title(abort);
    result.ExplainAbort_txt =
        &makeLabel(abort, "ExplainAbort_txt", {0.5f, 0.0f}, {0, 150}, {900, 90}, "", 40);
    result.ExplainAbortSub_txt =
        &makeLabel(abort, "ExplainAbortSub_txt", {0.5f, 0.0f}, {0, 250}, {kCard.x - 60, 70}, "", 24, Palette::Quiet);
    result.AcceptAbort_Txt = makeButton(abort, "Btn_Abort", {0.5f, 1.0f}, {-230, -60}, {400, 100}, "",
                                        {0.90f, 0.32f, 0.28f, 1.0f}, [r] { r->DoAbort(); })
                                 .label;
    const ButtonParts resume =
        makeButton(abort, "Btn_Resume", {0.5f, 1.0f}, {230, -60}, {400, 100}, "", Palette::Good, [r] { r->DoResume(); });
    resume.button->cancel = true;
    result.Resume_Txt = resume.label;

    engine::GameObject& licence = card(screen, "UI_PL", {0.98f, 0.70f, 0.15f, 1.0f});
    result.UI_PL = &licence;
    result.TitlePL_txt = &title(licence);
    result.ExplainPL_txt = &makeLabel(licence, "ExplainPL_txt", {0.5f, 0.0f}, {0, 150}, {900, 220}, "", 36);
    result.AcceptPL_Txt =
        makeButton(licence, "Btn_PL_OK", {0.5f, 1.0f}, {0, -60}, {420, 100}, "OK", Palette::Primary, [r] {
            r->DoFinish();
        }).label;
    screen.setActive(false);
}

} // namespace Velmora::content
