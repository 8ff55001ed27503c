// The lesson HUD: the lesson timer at the top centre, the course timer below it with the
// course's icon, and the pause button. The icons are line drawings generated here.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "content/game_ui/game_ui.h"
#include "content/ui_factory.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/texture_data.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_Player.h"

namespace Velmora::content {

namespace {

// Side of the square icon texture in pixels. Path points are scaled by it, so shapes keep their
// proportions if it changes, but the stroke width is given in pixels and would then need changing
// too.
constexpr int kIconPx = 96;
constexpr float kPi = std::numbers::pi_v<float>;
// Shared by the lesson timer's panel and the pause button built here, so the two match.
constexpr glm::vec4 kTimerBack{0.10f, 0.12f, 0.18f, 0.78f};

using Path = std::vector<glm::vec2>; // points in 0..1, y down

// White strokes on transparent, soft at the edge so the icon scales without jaggies.
engine::TextureData drawIcon(const std::vector<Path>& paths, float widthPx) {
    engine::TextureData tex;
    tex.width = tex.height = kIconPx;
    // Four bytes per pixel, row by row from y = 0.
    tex.rgba.assign(static_cast<std::size_t>(kIconPx * kIconPx * 4), 0);
    const float half = widthPx * 0.5f;
    for (int y = 0; y < kIconPx; ++y)
        for (int x = 0; x < kIconPx; ++x) {
            // Measured from the pixel's centre, so strokes are not shifted by half a pixel.
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            float best = 1e9f;
            for (const Path& path : paths)
                for (std::size_t i = 1; i < path.size(); ++i) {
                    const glm::vec2 a = path[i - 1] * float(kIconPx), b = path[i] * float(kIconPx);
                    const glm::vec2 ab = b - a;
                    // Where p projects onto the segment, held to its ends, which rounds the
                    // stroke's caps and joints. The lower bound on the divisor covers two equal
                    // points: t becomes 0 and the distance is taken to that point, with no
                    // division by zero.
                    const float t =
                        std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                    best = std::min(best, glm::length(p - (a + ab * t)));
                }
            // A one-pixel ramp centred on the stroke's edge. With a width of 9, half is 4.5: a
            // distance of 4 or less is opaque, 4.5 gives 0.5, and 5 or more is transparent.
            const float cover = std::clamp(half + 0.5f - best, 0.0f, 1.0f);
            const std::size_t at = static_cast<std::size_t>((y * kIconPx + x) * 4);
            // Colour is white even where alpha is 0, so filtering at the edge does not blend in
            // black.
            tex.rgba[at] = tex.rgba[at + 1] = tex.rgba[at + 2] = 255;
            tex.rgba[at + 3] = static_cast<std::uint8_t>(std::lround(cover * 255.0f));
        }
    return tex;
}

// Samples f at steps + 1 points with both t = 0 and t = 1 included, so a closed shape meets its
// start. Steps must be above zero, since it is the divisor.
Path curve(int steps, const auto& f) {
    Path p;
    for (int i = 0; i <= steps; ++i)
        p.push_back(f(static_cast<float>(i) / static_cast<float>(steps)));
    return p;
}

Path ring(glm::vec2 c, float r) {
    return curve(48,
                 [&](float t) { return c + r * glm::vec2(std::cos(2 * kPi * t), std::sin(2 * kPi * t)); });
}

// Course numbers: 0 crank, 1 curves, 2 waves, 3 mountain, 4 outer circuit, 5 spring,
// 6 consecutive canyon, 7 double loop.
std::vector<Path> iconPaths(int course) {
    // Any number without a case of its own, 0 included, gets the stepped crank line.
    switch (course) {
    case 1:
        return {curve(
            40, [](float t) { return glm::vec2(0.5f + 0.28f * std::sin(2 * kPi * t), 0.12f + 0.76f * t); })};
    case 2:
        // Two full waves. With y down, the minus sign makes the first one rise: at t = 0.125, y is
        // 0.3.
        return {curve(
            48, [](float t) { return glm::vec2(0.1f + 0.8f * t, 0.5f - 0.2f * std::sin(4 * kPi * t)); })};
    case 3:
        return {{{0.08f, 0.84f}, {0.36f, 0.3f}, {0.5f, 0.52f}, {0.66f, 0.16f}, {0.92f, 0.84f}}};
    case 4: {
        // The square root pushes points outwards between the axes: at 45 degrees, 0.707 becomes
        // 0.841. It is taken of the absolute value, as a negative base would give NaN, and
        // copysign then restores the side.
        Path loop = curve(48, [](float t) {
            const float a = 2 * kPi * t;
            const float c = std::cos(a), s = std::sin(a);
            // A squircle: a circuit with straights and rounded corners.
            return glm::vec2(0.5f + 0.38f * std::copysign(std::pow(std::abs(c), 0.5f), c),
                             0.5f + 0.3f * std::copysign(std::pow(std::abs(s), 0.5f), s));
        });
        return {loop};
    }
    case 5:
        // Three turns around a centre drifting from x = 0.14 to 0.76. The turning outpaces the
        // drift, so the line doubles back and forms coils.
        return {curve(80, [](float t) {
            const float a = 2 * kPi * 3.0f * t;
            return glm::vec2(0.14f + 0.62f * t + 0.12f * std::cos(a), 0.5f + 0.26f * std::sin(a));
        })};
    case 6:
        return {{{0.06f, 0.36f},
                 {0.24f, 0.36f},
                 {0.3f, 0.8f},
                 {0.42f, 0.36f},
                 {0.58f, 0.36f},
                 {0.64f, 0.8f},
                 {0.76f, 0.36f},
                 {0.94f, 0.36f}}};
    case 7:
        // The centres are 0.4 apart and each radius is 0.2, so the rings touch at the middle.
        return {ring({0.3f, 0.5f}, 0.2f), ring({0.7f, 0.5f}, 0.2f)};
    default:
        return {{{0.12f, 0.82f}, {0.12f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.18f}, {0.88f, 0.18f}}};
    }
}

// The position in the result is the course number, so the order must stay that of iconPaths.
std::vector<engine::UiSprite> courseIcons(engine::Engine& engine) {
    std::vector<engine::UiSprite> icons;
    for (int n = 0; n < kCourseIconCount; ++n) {
        const std::string name = "course_icon_" + std::to_string(n);
        // Textures are kept by name in the engine, so building the HUD again reuses them and skips
        // the per-pixel drawing.
        if (!engine.textures().has(name)) engine.textures().set(name, drawIcon(iconPaths(n), 9.0f));
        icons.push_back({name, Palette::White});
    }
    return icons;
}

} // namespace

// Builds the timers under one stretched layer and hands the same parts to the controller and the
// caller. A given pauseButton is wired as it is; null makes one here.
PlayerHudScreen buildPlayerHud(engine::GameObject& canvas, engine::UiButton* pauseButton) {
    PlayerHudScreen out;
    engine::GameObject& layer = canvas.scene().createObject("UI_Player", &canvas);
    layer.addComponent<engine::UiRect>().stretch();
    // Added before the panels because the course panel takes its starting colour from the
    // controller's cOrange.
    auto& hud = layer.addComponent<Controller_UI_Player>();

    engine::GameObject& lesson =
        makePanel(layer, "LessonTimer", {0.5f, 0.0f}, {0, 30}, {320, 92}, kTimerBack, 46);
    lesson.getComponent<engine::UiImage>()->raycastTarget = false;
    makePanel(lesson, "LessonTimer_Dot", {0.0f, 0.5f}, {34, 0}, {22, 22}, Palette::Good, 11);
    // Sits 16 right of centre to leave room for the dot.
    out.LessonTime_Txt =
        &makeLabel(lesson, "LessonTime_Txt", {0.5f, 0.5f}, {16, 0}, {240, 84}, "30:00", 54, Palette::White);
    out.LessonTime_Txt->bold = true;

    // The controller colours this panel's picture; the icon slides beside the time or to the middle.
    engine::GameObject& course =
        makePanel(layer, "CourseTimer", {0.5f, 0.0f}, {0, 134}, {240, 76}, hud.cOrange, 38);
    course.getComponent<engine::UiImage>()->raycastTarget = false;
    out.CourseTime_Txt =
        &makeLabel(course, "CourseTime_Txt", {0.5f, 0.5f}, {-40, 0}, {150, 70}, "00:00", 44, Palette::White);
    out.CourseTime_Txt->bold = true;
    // The starting offset comes from the controller's own constant, so the layout matches the
    // place it uses beside the time.
    engine::GameObject& icon =
        makePanel(course, "Img_CourseIcon", {0.5f, 0.5f}, {Controller_UI_Player::kIconXWithTimer, 0},
                  {58, 58}, Palette::White);
    icon.getComponent<engine::UiImage>()->raycastTarget = false;
    hud.Icons = courseIcons(canvas.engine());
    // Needs at least one icon in the list.
    icon.getComponent<engine::UiImage>()->setSprite(hud.Icons[0]);

    if (!pauseButton) {
        // The scene is looked up at each tap and nothing is captured; with no game scene the tap
        // does nothing.
        const ButtonParts pause = makeButton(
            layer, "Btn_Pause", {0.0f, 0.0f}, {36, 30}, {104, 104}, "II", kTimerBack,
            [] {
                if (Scene_Game* game = Scene_Game::Instance()) game->SetPause();
            },
            44);
        pauseButton = pause.button;
    }

    hud.LessonTimer = &lesson;
    hud.CourseTimer = &course;
    hud.CourseTime_Txt = out.CourseTime_Txt;
    hud.Img_CourseIcon = icon.getComponent<engine::UiImage>();
    hud.Btn_Pause = pauseButton;
    out.root = &layer;
    out.hud = &hud;
    out.Btn_Pause = pauseButton;
    return out;
}

// The HUD and tooltip share hudCanvas while the popups go on popupCanvas. The game receives the
// two time labels and the layer objects; the pause button is left to the HUD controller.
void buildGameUi(engine::GameObject& hudCanvas, engine::GameObject& popupCanvas, Scene_Game& game,
                 engine::UiButton* pauseButton) {
    const PlayerHudScreen hud = buildPlayerHud(hudCanvas, pauseButton);
    game.LessonTime_Txt = hud.LessonTime_Txt;
    game.CourseTime_Txt = hud.CourseTime_Txt;
    game.UI_ToolTip = buildToolTip(hudCanvas).UI_ToolTip;
    const PopupScreens popups = buildPopups(popupCanvas);
    game.UI_PopupCenter = popups.UI_PopupCenter;
    game.UI_PopupUnder = popups.UI_PopupUnder;
    game.UI_PopupAlert = popups.UI_PopupAlert;
}

} // namespace Velmora::content
