/*
 * Builds the hidden reception window where the player picks a lesson car and books, and ties its
 * widgets to a Controller_UI_Reception. The entry function creates the shade, the controller and
 * the card, then fills the card with two pages that lie on top of each other: booking, shown
 * first, and booked, switched off. The page builders store pointers to labels, images and buttons
 * in the controller, and button taps call back into it. Scene_Game receives the screen as
 * UI_Reception. The object Reception_Trigger has to be in the scene beforehand, because the
 * terminal component is attached to it at the end.
 */
#include "content/game_ui/lesson_screens.h"

#include "content/ui_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/driving/Controller_Terminal_Reception.h"
#include "game/driving/Controller_UI_Reception.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora::content {
namespace {

constexpr glm::vec4 kClear{0, 0, 0, 0};
constexpr glm::vec4 kStage{0.86f, 0.90f, 0.95f, 1.0f};
constexpr glm::vec4 kGlass{0.62f, 0.78f, 0.92f, 1.0f};
constexpr glm::vec4 kTyre{0.14f, 0.15f, 0.18f, 1.0f};
constexpr glm::vec4 kRim{0.78f, 0.80f, 0.84f, 1.0f};

// A page that fills the card and lets taps through to its buttons only.
engine::GameObject& makePage(engine::GameObject& card, const std::string& name) {
    engine::GameObject& page = makeFill(card, name, kClear);
    page.getComponent<engine::UiImage>()->raycastTarget = false;
    return page;
}

// A side view of the class's car built from panels; the body is the image the arrows recolour.
engine::UiImage& makeCarPicture(engine::GameObject& stage) {
    engine::GameObject& car = makePanel(stage, "Car", {0.5f, 0.5f}, {0, -14}, {420, 170}, kClear);
    makePanel(car, "Cabin", {0.5f, 0.0f}, {-10, 18}, {230, 80}, {0.20f, 0.22f, 0.28f, 1.0f}, 34);
    // The windows leave pillars of 10 on the cabin: it runs from -125 to 105 across, the rear
    // window from -115 to -15 and the front one from -5 to 95.
    makePanel(car, "Window_Front", {0.5f, 0.0f}, {45, 28}, {100, 56}, kGlass, 20);
    makePanel(car, "Window_Rear", {0.5f, 0.0f}, {-65, 28}, {100, 56}, kGlass, 20);
    // Made before the body so that it lies behind it. It spans 85 to 157 down the car and the body
    // 88 to 154, so a rim of 3 shows above and below, and one of 4 at either end.
    makePanel(car, "Body_Outline", {0.5f, 0.0f}, {0, 85}, {428, 72}, {0.55f, 0.60f, 0.68f, 1.0f}, 33);
    engine::GameObject& body =
        makePanel(car, "CarImage", {0.5f, 0.0f}, {0, 88}, {420, 66}, Palette::White, 30);
    makePanel(car, "Light_Front", {1.0f, 0.0f}, {-14, 100}, {22, 16}, {1.0f, 0.92f, 0.55f, 1.0f}, 8);
    makePanel(car, "Light_Rear", {0.0f, 0.0f}, {14, 100}, {18, 16}, {0.95f, 0.25f, 0.20f, 1.0f}, 8);
    // The tyres reach 118 + 74 = 192 down, 22 past the 170 high car box. That box starts 26 below
    // the top of the stage, so they end at 218, on the Car_Floor strip at 214 to 224.
    for (float x : {-120.0f, 120.0f}) {
        const std::string side = x < 0 ? "Rear" : "Front";
        // A corner radius of half the side, 37 of 74, turns the square panel into a circle; the
        // rim does the same with 17 of 34.
        engine::GameObject& tyre =
            makePanel(car, "Tyre_" + side, {0.5f, 0.0f}, {x, 118}, {74, 74}, kTyre, 37);
        makePanel(tyre, "Rim", {0.5f, 0.5f}, {0, 0}, {34, 34}, kRim, 17);
    }
    return *body.getComponent<engine::UiImage>();
}

void buildBookingPage(engine::GameObject& card, Controller_UI_Reception& r) {
    engine::GameObject& page = makePage(card, "Page_Reception");
    r.Page_Reception = &page;

    engine::GameObject& stage = makePanel(page, "Car_Stage", {0.5f, 0.0f}, {0, 130}, {640, 250}, kStage, 28);
    makePanel(stage, "Car_Floor", {0.5f, 1.0f}, {0, -26}, {560, 10}, {0.70f, 0.75f, 0.82f, 1.0f}, 5);
    r.CarImage = &makeCarPicture(stage);
    // The lesson cars' paint: entry white, medium blue, sports red.
    r.CarSprite = {engine::UiSprite{"", {0.96f, 0.96f, 0.98f, 1.0f}},
                   engine::UiSprite{"", {0.20f, 0.45f, 0.85f, 1.0f}},
                   engine::UiSprite{"", {0.88f, 0.16f, 0.14f, 1.0f}}};
    // CarSprite has to be filled before this line, and curCarNum has to be 0, 1 or 2 to match its
    // three entries.
    r.CarImage->setSprite(r.CarSprite[static_cast<std::size_t>(r.curCarNum)]);

    // The button callbacks keep this plain pointer, so the controller has to live as long as the
    // buttons do.
    Controller_UI_Reception* rp = &r;
    makeButton(
        page, "Btn_Left", {0.5f, 0.0f}, {-420, 255}, {110, 110}, "◀", Palette::Accent,
        [rp] { rp->DoLeftButton(); }, 44);
    makeButton(
        page, "Btn_Right", {0.5f, 0.0f}, {420, 255}, {110, 110}, "▶", Palette::Accent,
        [rp] { rp->DoRightButton(); }, 44);

    r.Explain_Reception = &makeLabel(page, "Explain_Reception", {0.5f, 0.0f}, {0, 400}, {960, 200}, "", 34);
    r.ExplainSub_Reception =
        &makeLabel(page, "ExplainSub_Reception", {0.5f, 0.0f}, {0, 605}, {960, 70}, "", 24, Palette::Good);

    ButtonParts cancel = makeButton(
        page, "Btn_Cancel_Reception", {0.5f, 1.0f}, {-230, -40}, {400, 100}, "", Palette::Quiet,
        [rp] { rp->DoCancel(); }, 34);
    r.Cancel_Reception = cancel.label;
    // Lets Esc and the pad's Start press this button, as on the talk panel.
    cancel.button->cancel = true;
    ButtonParts accept = makeButton(
        page, "Accept_Btn", {0.5f, 1.0f}, {230, -40}, {400, 100}, "", Palette::Primary,
        [rp] { rp->DoAccept(); }, 34);
    r.Accept_Btn = accept.button;
    r.Accept_Reception = accept.label;
}

// Closing goes through the same DoCancel as the booking page, while the second button calls
// JumpToPark(true).
void buildBookedPage(engine::GameObject& card, Controller_UI_Reception& r) {
    engine::GameObject& page = makePage(card, "Page_DoneReception");
    r.Page_DoneReception = &page;
    makePanel(page, "Booked_Badge", {0.5f, 0.0f}, {0, 170}, {150, 150}, Palette::Good, 75);
    makeLabel(page, "Booked_Mark", {0.5f, 0.0f}, {0, 170}, {150, 150}, "✓", 96, Palette::White);
    r.Explain_DoneReception =
        &makeLabel(page, "Explain_DoneReception", {0.5f, 0.0f}, {0, 360}, {960, 200}, "", 38);

    Controller_UI_Reception* rp = &r;
    ButtonParts close = makeButton(
        page, "Btn_Close_DoneReception", {0.5f, 1.0f}, {-230, -40}, {400, 100}, "", Palette::Quiet,
        [rp] { rp->DoCancel(); }, 34);
    r.Accept_DoneReception = close.label;
    close.button->cancel = true;
    ButtonParts jump = makeButton(
        page, "Btn_JumpToPark", {0.5f, 1.0f}, {230, -40}, {400, 100}, "", Palette::Good,
        [rp] { rp->JumpToPark(true); }, 34);
    r.JumpToPark_DoneReception = jump.label;
    // Both pages fill the same card, so this one has to start switched off or it would cover the
    // booking page.
    page.setActive(false);
}

} // namespace

void buildReceptionScreen(engine::Scene& scene, engine::GameObject& canvas, Scene_Game& game) {
    engine::GameObject& screen = makeFill(canvas, "UI_Reception", Palette::Shade);
    // The controller sits on an object of its own that stays active: the screen itself is hidden
    // before it could wake, and the chosen class must outlive each closing.
    auto& reception = scene.createObject("Controller_UI_Reception").addComponent<Controller_UI_Reception>();
    engine::GameObject& card =
        makePanel(screen, "Reception_Card", {0.5f, 0.5f}, {0, 0}, {1180, 860}, Palette::Panel, 40);
    makePanel(card, "Title_Band", {0.5f, 0.0f}, {0, 0}, {1180, 110}, Palette::Primary, 40);
    // The band's rounded lower corners take up its last 40 units, 70 to 110; this strip covers 60
    // to 110.
    makePanel(card, "Title_Band_Square", {0.5f, 0.0f}, {0, 60}, {1180, 50},
              Palette::Primary); // square lower corners
    // The booking page's title is layout; the booked page sets its own and it stays.
    const bool japanese = Manager_Game::IsJapanese();
    // The title hangs on the card and not on a page, so it stays visible when the pages change.
    // The language is read once, while the screen is built.
    reception.Title_Reception =
        &makeLabel(card, "Title_Reception", {0.5f, 0.0f}, {0, 10}, {1000, 90},
                   japanese ? "教習 受付" : "Reception of Lesson", japanese ? 32.0f : 26.0f, Palette::White);
    reception.Title_Reception->bold = true;
    buildBookingPage(card, reception);
    buildBookedPage(card, reception);
    game.UI_Reception = &screen;
    screen.setActive(false);

    // Without the trigger the screen and its controller still exist, but hidden and with no
    // terminal attached.
    engine::GameObject* trigger = scene.find("Reception_Trigger");
    if (!trigger) {
        engine::Log::error("Reception_Trigger not found: the reception cannot be opened");
        return;
    }
    trigger->addComponent<Controller_Terminal_Reception>();
}

} // namespace Velmora::content
