// Layout of the pause menu in the 1920×1080 reference canvas: one card with the title bar,
// the progress and page buttons on the left and the tabbed list on the right; the pages
// open over the card; the debug strip sits under it.
#include "content/game_ui/pause_menu.h"

#include <iterator>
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
#include "game/audio_ads/Btn_Star.h"
#include "game/audio_ads/Btn_Twitter.h"
#include "game/audio_ads/Btn_Youtube.h"
#include "game/driving/Controller_UI_Showroom.h"
#include "game/driving/DriveMode.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Btn_Debug_Language.h"
#include "game/ui/Controller_UI_Pause.h"
#include "game/ui/DynamicScrollViewItem_VLM.h"
#include "game/ui/FrameRateCounter.h"
#include "kit/ui/scroll_view.h"

namespace Velmora::content {

namespace {

// High on the screen: the banner shown behind screens takes the bottom edge. Wide enough to
// hide the game screen's top corners (pause button, medal counter) whole, not cut in two.
constexpr glm::vec2 kCardPos{0, -110};
// On the 1920×1080 canvas this leaves 30 at each side. With its centre 110 above the middle, the
// card runs from y = 30 to y = 830.
constexpr glm::vec2 kCardSize{1860, 800};
// The pages lay out their content in a column of this width in the middle of the card.
constexpr float kPageColumn = 1560.0f;
// (1860 - 1560) / 2 = 150, measured from the card's left edge.
constexpr float kPageLeft = (kCardSize.x - kPageColumn) * 0.5f;
// The list on the main page, right of the page buttons up to the card's margin.
constexpr float kListLeft = 740.0f;
// 1860 - 40 - 740 = 1080, so the list ends 40 short of the card's right edge.
constexpr float kListWidth = kCardSize.x - 40.0f - kListLeft;
// (1080 - 10) / 2 = 535: two tabs and the gap of 10 between them fill the list's width exactly.
constexpr float kTabWidth = (kListWidth - 10.0f) * 0.5f;
// Alpha is forced to 1 because pages open over the main card, which would otherwise show through
// them.
constexpr glm::vec4 kCard{Palette::Panel.x, Palette::Panel.y, Palette::Panel.z, 1.0f};
constexpr glm::vec4 kDark{0.10f, 0.12f, 0.18f, 0.92f};
constexpr glm::vec4 kStop{0.90f, 0.32f, 0.28f, 1.0f};
constexpr glm::vec4 kLessonTab{254.0f / 255.0f, 0.62f, 0.18f, 1.0f};
constexpr glm::vec4 kMissionTab{0.22f, 0.62f, 0.92f, 1.0f};
constexpr float kRowHeight = 72.0f;
// Seven rows of 72 make 504, which is the list's height of 532 less 14 at the top and bottom. The
// scroll track repeats 504 as a plain number, so change these together.
constexpr int kVisibleRows = 7;
// The screen number the share button reports (the title would be 0).
constexpr int kPauseScreen = 1;

// Builds labels that follow the language and records them with the controller.
class Texts {
  public:
    // Keeps only a reference, so the controller must exist first and outlive this helper. The
    // helper itself can go once the menu is built, since the records live in the controller.
    explicit Texts(Controller_UI_Pause& pause) : m_pause(pause) {}
    // The label shows the current language at once, and both wordings are recorded so the
    // controller can rewrite it later.
    engine::UiText& label(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const std::string& ja, const std::string& en, float fontSize,
                          glm::vec4 color = Palette::Ink, engine::TextAlignH align = engine::TextAlignH::Center) {
        engine::UiText& t =
            makeLabel(parent, name, anchor, pos, size, byLanguage(ja.c_str(), en.c_str()), fontSize, color, align);
        track(t, ja, en);
        return t;
    }
    ButtonParts button(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size, const std::string& ja, const std::string& en, glm::vec4 color,
                       std::function<void()> onClick, float fontSize = 34.0f) {
        ButtonParts b = makeButton(parent, name, anchor, pos, size, byLanguage(ja.c_str(), en.c_str()), color,
                                   std::move(onClick), fontSize);
        track(*b.label, ja, en);
        return b;
    }
    // Stores a pointer to the text object. Use it only for labels whose words belong to the
    // layout, not for those the controller fills itself.
    void track(engine::UiText& t, const std::string& ja, const std::string& en) {
        m_pause.LayoutLabels.push_back({&t, ja, en});
    }
    // The words of the label made last, in the big-buttons layout.
    void inBigButtons(const char* ja, const char* en) {
        // Changes the newest record, so call it straight after making the label it is meant for.
        // It needs at least one record to exist.
        m_pause.LayoutLabels.back().bigButtonsJa = ja;
        m_pause.LayoutLabels.back().bigButtonsEn = en;
    }

  private:
    Controller_UI_Pause& m_pause;
};

// The main page and the pages over it share this size and place, so an open page covers the main
// one completely.
engine::GameObject& card(engine::GameObject& parent, const std::string& name) {
    return makePanel(parent, name, {0.5f, 0.5f}, kCardPos, kCardSize, kCard, 40);
}

// A page over the main card: the same card with a coloured title band and a back button.
engine::GameObject& page(engine::GameObject& parent, Texts& texts, const std::string& name, glm::vec4 band,
                         engine::UiText*& title, const std::string& ja, const std::string& en,
                         std::function<void()> close) {
    // The title pointer is handed back through the reference, and the close handler is moved into
    // the Back button. A new page is active; this function does not hide it.
    engine::GameObject& p = card(parent, name);
    // A band with rounded top corners only: the card's colour squares off its lower edge.
    makePanel(p, name + "_Band", {0.5f, 0.0f}, {0, 0}, {kCardSize.x, 156}, band, 40);
    // The band's lower 40, from 116 to 156, is painted over in the card's colour. That removes its
    // rounded lower corners and leaves a visible band 116 high, so page content has to start below
    // that.
    makePanel(p, name + "_BandFoot", {0.5f, 0.0f}, {0, 116}, {kCardSize.x, 40}, kCard, 0);
    title = &texts.label(p, name + "_Title", {0.0f, 0.0f}, {60, 16}, {900, 84}, ja, en, 54, Palette::White,
                         engine::TextAlignH::Left);
    title->bold = true;
    // Marked as the cancel button, like Resume on the main page, so that cancelling on an open
    // page goes back one step and not straight to the game.
    texts.button(p, name + "_Back", {1.0f, 0.0f}, {-40, 16}, {260, 84}, "戻る", "Back", kDark, std::move(close), 36)
        .button->cancel = true;
    return p;
}

// Both lists share one scroll view: the tabs ask the controller to switch, and the same row
// objects are filled again with entries of the chosen list.
void buildList(engine::GameObject& main, Texts& texts, Controller_UI_Pause& pause) {
    Controller_UI_Pause* c = &pause;
    engine::Engine& engine = main.scene().engine();
    // The tab labels start empty and bypass Texts, because the controller receives them as list
    // titles and their words are not part of the fixed layout.
    ButtonParts lessonTab =
        makeButton(main, "Tab_Lesson", {0.0f, 0.0f}, {kListLeft, 150}, {kTabWidth, 84}, "", kLessonTab,
                   [c] { c->SwitchList(0); }, 30);
    // Starts at 740 + 535 + 10 = 1285 and ends at 1820, level with the right edge of the list
    // below.
    ButtonParts missionTab =
        makeButton(main, "Tab_Mission", {0.0f, 0.0f}, {kListLeft + kTabWidth + 10.0f, 150}, {kTabWidth, 84}, "", kMissionTab,
                   [c] { c->SwitchList(1); }, 34);
    pause.LessonList_Title_Txt = lessonTab.label;
    pause.MissionList_Title_Txt = missionTab.label;
    pause.Tab_Lesson = lessonTab.object->getComponent<engine::UiImage>();
    pause.Tab_Mission = missionTab.object->getComponent<engine::UiImage>();

    // The tabs end at 150 + 84 = 234, which leaves 12 above the list. The list ends at 246 + 532 =
    // 778, still inside the card's 800.
    engine::GameObject& back = makePanel(main, "BackGround_List", {0.0f, 0.0f}, {kListLeft, 246}, {kListWidth, 532},
                                         {1, 1, 1, 1}, 24);
    pause.BackGround_List = back.getComponent<engine::UiImage>();
    engine::GameObject& view = back.scene().createObject("ScrollView", &back);
    // The wider margin of 44 on the right makes room for the scroll track: 14 from the edge plus
    // 18 of width is 32, so 12 stay free beside the rows.
    view.addComponent<engine::UiRect>().stretch({14, 14, 44, 14});
    auto& scroll = view.addComponent<kit::ScrollView>();
    scroll.rowHeight = kRowHeight;
    pause.ScrollView = &scroll;

    engine::GameObject& track = makePanel(back, "ScrollTrack", {1.0f, 0.0f}, {-14, 14}, {18, 504},
                                          {1, 1, 1, 0.45f}, 9);
    // With the pivot in the top right corner, the offset of -14 is measured from the list's right
    // edge to the track's right edge.
    track.getComponent<engine::UiRect>()->pivot = {1.0f, 0.0f};
    engine::GameObject& thumb = makeFill(track, "ScrollThumb", {0.16f, 0.18f, 0.24f, 0.55f});
    thumb.getComponent<engine::UiImage>()->cornerRadius = 9;
    // The scroll view gets the thumb's rectangle, not its image: it is the placing inside the
    // track that has to follow the scrolling.
    scroll.thumb = thumb.getComponent<engine::UiRect>();

    // Lessons and missions use the same two mark pictures and differ only in tint, so a row can
    // change lists by swapping sprites.
    const engine::UiSprite lessonOff{menuIcon(engine, MenuIcon::MarkOff), {0.80f, 0.50f, 0.16f, 1}};
    const engine::UiSprite lessonOn{menuIcon(engine, MenuIcon::MarkOn), {0.95f, 0.50f, 0.05f, 1}};
    const engine::UiSprite missionOff{menuIcon(engine, MenuIcon::MarkOff), {0.25f, 0.55f, 0.80f, 1}};
    const engine::UiSprite missionOn{menuIcon(engine, MenuIcon::MarkOn), {0.10f, 0.50f, 0.90f, 1}};
    // Rows are made for the visible part of the list only, not one for each entry. Set up
    // everything a row needs here, since filling it later only gives it a new index.
    for (engine::GameObject* row : scroll.createRows(kVisibleRows)) {
        auto& item = row->addComponent<DynamicScrollViewItem_VLM>();
        engine::GameObject& bg = row->scene().createObject("Background", row);
        // The background is inset by 3 at the top and bottom, so a row of 72 shows a tile 66 high
        // with a gap of 6 to the next one.
        bg.addComponent<engine::UiRect>().stretch({0, 3, 0, 3});
        item.background = &bg.addComponent<engine::UiImage>();
        item.background->cornerRadius = 14;
        engine::GameObject& mark = makePanel(bg, "CheckBox", {0.0f, 0.5f}, {44, 0}, {48, 48}, Palette::White);
        item.CheckBox = mark.getComponent<engine::UiImage>();
        // Up to the reward, which keeps the row's right end.
        item.title = &makeLabel(bg, "Title", {0.0f, 0.5f}, {96, 0}, {kListWidth - 340.0f, 62}, "", 30, Palette::Ink,
                                engine::TextAlignH::Left);
        // The inside of the view is 1080 - 14 - 44 = 1022 wide, so the reward starts at 1022 - 24
        // - 150 = 848. The title ends at 96 + 740 = 836, which keeps long titles off the reward.
        item.reward = &makeLabel(bg, "Reward", {1.0f, 0.5f}, {-24, 0}, {150, 62}, "", 28,
                                 {0.72f, 0.45f, 0.05f, 1}, engine::TextAlignH::Right);
        item.reward->bold = true;
        // Each row carries the sprites of both lists, off in _0 and on in _1, because the same row
        // serves lessons and missions.
        item.pOrange_0 = lessonOff;
        item.pOrange_1 = lessonOn;
        item.pSkyBlue_0 = missionOff;
        item.pSkyBlue_1 = missionOn;
    }
    // Captures nothing and finds the item on the row it is given, so it works for whichever row
    // object is being reused. A row without the component is ignored.
    scroll.fillRow = [](engine::GameObject& row, int index) {
        if (auto* item = row.getComponent<DynamicScrollViewItem_VLM>()) item->onUpdateItem(index);
    };
    (void)texts;
}

// A row of the settings page: a tappable box with a picture and a label beside it.
engine::UiImage& checkRow(engine::GameObject& parent, const std::string& name, glm::vec2 pos,
                          engine::UiText*& label, std::function<void()> onClick) {
    // The whole 760 by 96 row is the button, so a tap on the words counts as well as one on the
    // box.
    ButtonParts b = makeButton(parent, name, {0.0f, 0.0f}, pos, {760, 96}, "", {1, 1, 1, 1}, std::move(onClick));
    b.object->getComponent<engine::UiImage>()->cornerRadius = 20;
    engine::GameObject& box = makePanel(*b.object, name + "_Img", {0.0f, 0.5f}, {56, 0}, {60, 60}, Palette::White);
    // The button's own label is reused as the caption and handed back to the caller, while the
    // returned image is the box whose sprite shows the state.
    label = b.label;
    label->color = Palette::Ink;
    label->bold = false;
    label->fontSize = 32;
    label->alignH = engine::TextAlignH::Left;
    // The left margin of 126 keeps the words clear of the box, and 20 stay free on the right.
    b.label->gameObject().getComponent<engine::UiRect>()->stretch({126, 0, 20, 0});
    return *box.getComponent<engine::UiImage>();
}

void buildSettings(engine::GameObject& root, Texts& texts, Controller_UI_Pause& pause, Scene_Game& game) {
    Controller_UI_Pause* c = &pause;
    engine::Engine& engine = root.scene().engine();
    // Back calls the same Show_Settings as the main page's Settings button, so that one method has
    // to both open and close the page. Howto and Credits work the same way.
    engine::GameObject& p = page(root, texts, "Page_Settings", Palette::Primary, pause.TitleSettingsTop_txt, "設定",
                                 "Settings", [c] { c->Show_Settings(); });
    pause.Page_Settings = &p;
    // In each pair _0 is the off picture in a quiet colour and _1 the on picture in the primary
    // colour. Radio pictures are for the driving modes, check boxes for the single options.
    pause.sRadioBtn_0 = {menuIcon(engine, MenuIcon::RadioOff), Palette::Quiet};
    pause.sRadioBtn_1 = {menuIcon(engine, MenuIcon::RadioOn), Palette::Primary};
    pause.sCheckBox_0 = {menuIcon(engine, MenuIcon::CheckOff), Palette::Quiet};
    pause.sCheckBox_1 = {menuIcon(engine, MenuIcon::CheckOn), Palette::Primary};

    texts.label(p, "DriveMode_Caption", {0.0f, 0.0f}, {kPageLeft, 150}, {1200, 56}, "運転の操作", "Driving controls", 34,
                Palette::Quiet, engine::TextAlignH::Left);
    // One tile per mode of the driving table. Modes 1 and 2 have their labels filled by the
    // controller; the others belong to the layout.
    engine::UiImage** radios[] = {&pause.Img_Vpad, &pause.Img_HandleMode, &pause.Img_Buttons, &pause.Img_JoyStick,
                                  &pause.Img_PlainButtons};
    // Runs parallel to radios and is indexed by the stored mode number. A null entry means that
    // the layout owns the tile's label.
    engine::UiText** filled[] = {nullptr, &pause.Settings_HandleMode_txt, &pause.Settings_ButtonMode_txt, nullptr,
                                 nullptr};
    const std::span<const DriveModeInfo> modes = DriveModes();
    // The column is shared equally: with five modes the pitch is 1560 / 5 = 312, giving tiles 292
    // wide with 20 between them.
    const float pitch = kPageColumn / static_cast<float>(modes.size());
    for (const DriveModeInfo& mode : modes) {
        // Place, picture and pointer slot all come from the stored number, not from the order of
        // the table. Mode 3 at a pitch of 312 lands at 150 + 3 × 312 = 1086.
        const int m = mode.stored();
        // Guards the two arrays above: a mode number outside them gets no tile. A new mode
        // therefore needs an entry in both arrays as well as in the table.
        if (m < 0 || m >= static_cast<int>(std::size(radios))) continue;
        ButtonParts tile = makeButton(p, "Btn_DriveMode_" + std::to_string(m), {0.0f, 0.0f},
                                      {kPageLeft + pitch * static_cast<float>(m), 214}, {pitch - 20.0f, 240}, byLanguage(mode.labelJa, mode.labelEn), {1, 1, 1, 1},
                                      [c, m] { c->On_Setting_DriveContrllerMode(m); });
        tile.object->getComponent<engine::UiImage>()->cornerRadius = 24;
        engine::GameObject& picture = makePanel(*tile.object, "Picture", {0.5f, 0.0f}, {12, 22}, {216, 126},
                                                Palette::Ink);
        picture.getComponent<engine::UiImage>()->texture = controlModePicture(engine, m);
        engine::GameObject& radio = makePanel(*tile.object, "Radio", {0.0f, 0.0f}, {14, 14}, {44, 44}, Palette::White);
        *radios[m] = radio.getComponent<engine::UiImage>();
        // Moves the label from the middle of the button to its foot, under the picture. It is 16
        // narrower than the tile, so the words stay off the edges.
        tile.label->gameObject().getComponent<engine::UiRect>()->anchored({0.5f, 1.0f}, {0, -22}, {pitch - 36.0f, 60});
        tile.label->color = Palette::Ink;
        tile.label->fontSize = 24;
        // Each label has one owner: either the controller fills it or its record in LayoutLabels
        // does. With both, the two would overwrite each other's words.
        if (filled[m]) *filled[m] = tile.label;
        else texts.track(*tile.label, mode.labelJa, mode.labelEn);
    }

    // checkRow sets the label pointer through its reference argument and returns the box image, so
    // one call wires both of the controller's fields.
    pause.Img_TipsDisplay = &checkRow(p, "Btn_TipsDisplay", {kPageLeft, 488}, pause.Settings_TipsDisplay_txt,
                                      [c] { c->On_Setting_TipsDisplay(); });
    // The second column starts at 150 + 800 = 950 and ends at 1710, the right edge of the page
    // column.
    pause.Img_QualityLv = &checkRow(p, "Btn_QualityLv", {kPageLeft + 800, 488}, pause.Settings_QualityLv_txt,
                                    [c] { c->On_Setting_Quality(); });

    texts.label(p, "Sound_Caption", {0.0f, 0.0f}, {kPageLeft, 630}, {300, 96}, "サウンド", "Sound", 34, Palette::Ink,
                engine::TextAlignH::Left);
    engine::GameObject& sound = makeSoundButton(p, {0.0f, 0.0f}, {kPageLeft + 350, 678}, 104);
    // With the pivot in the middle, y = 678 is the button's centre, which lines up with the
    // caption beside it: 630 + 96 / 2 = 678.
    sound.getComponent<engine::UiRect>()->pivot = {0.5f, 0.5f};
    texts.label(p, "Language_Caption", {0.0f, 0.0f}, {kPageLeft + 800, 630}, {300, 96}, "言語", "Language", 34, Palette::Ink,
                engine::TextAlignH::Left);
    // Forces English texts, or gives the choice back to the device.
    ButtonParts language = texts.button(p, "Btn_Debug_Language", {0.0f, 0.0f}, {kPageLeft + 1060, 630}, {400, 96}, "英語で表示",
                                        "Device language", Palette::Primary, {}, 32);
    auto& switcher = language.object->addComponent<Btn_Debug_Language>();
    // The order matters: the language is switched first and the texts are refilled after, or the
    // menu would be rewritten in the language just left.
    language.button->onClick = [b = &switcher, c] {
        b->OnPress();
        c->RefillTexts();
    };
    (void)game;
}

void buildHowto(engine::GameObject& root, Texts& texts, Controller_UI_Pause& pause) {
    Controller_UI_Pause* c = &pause;
    // The title needs no field in the controller: Texts has already recorded it, so the local
    // pointer may be dropped.
    engine::UiText* title = nullptr;
    engine::GameObject& p = page(root, texts, "Page_Howto", Palette::Good, title, "遊び方", "How to play",
                                 [c] { c->Show_Howto(); });
    pause.Page_Howto = &p;
    struct Section {
        const char* headJa;
        const char* headEn;
        const char* bodyJa;
        const char* bodyEn;
        const char* bigButtonsJa = nullptr; // the body in the big-buttons layout, if it differs
        const char* bigButtonsEn = nullptr;
    };
    // The key letters in these texts must agree with the buttons on screen; on foot these are the
    // X, A and Y made in buildWalkingScreen. Only the driving section has a second body, since its
    // controls look different with big buttons.
    static const Section kSections[] = {
        {"歩く", "On foot",
         "左のスティック（WASD・矢印キー）で歩く。\n[X] ジャンプ（スペース）、[A] 人と話す。\n車のそばで [Y]（E キー）で乗る。",
         "Walk with the stick on the left (WASD or arrows).\n[X] jumps (Space), [A] talks to people.\nPress [Y] (E) next to a car to get in."},
        {"教習", "Lessons",
         "受付の端末で車のクラスを選び、メダルで教習を予約。\n教習車に乗り、コースを走って教習をクリア。\n全部クリアで仮免許がもらえます。",
         "Book a lesson with medals at the reception terminal.\nGet into the lesson car and drive the courses.\nPass every lesson to earn your provisional licence."},
        {"運転", "Driving",
         "[B]（W）アクセル、[A]（S）ブレーキ/バック。\nハンドルやボタンの形は設定で選べます。\n[Y]（E キー）で車から降ります。",
         "[B] (W) accelerates, [A] (S) brakes and reverses.\nPick the steering layout in the settings.\n[Y] (E) gets you out of the car.",
         "[アクセル]（W）で進む。\n[ブレーキ バック]（S）で止まる/下がる。\n[◀ 左] [▶ 右] でハンドル。\n別の形は設定で選べます。\n[Y]（E キー）で車から降ります。",
         "[GO] (W) drives, [BRAKE REVERSE] (S) stops\nand backs up, [◀ LEFT] [▶ RIGHT] steer.\nPick another layout in the settings.\n[Y] (E) gets you out of the car."},
        {"ミッション", "Missions",
         "学校のあちこちに小さなミッション。\n達成するとメダルがもらえます。\nリストでまだのものを確かめよう。",
         "Small missions wait all over the school.\nEach one pays medals once.\nThe mission list shows which are left."},
    };
    // The count must match kSections. The boxes form two columns and two rows: i = 3 is column 1,
    // row 1, at x = 950 and y = 470, and ends at y = 760 inside the card's 800.
    for (int i = 0; i < 4; ++i) {
        const Section& s = kSections[i];
        const glm::vec2 at{kPageLeft + 800.0f * static_cast<float>(i % 2), 160.0f + 310.0f * static_cast<float>(i / 2)};
        engine::GameObject& box =
            makePanel(p, "Howto_" + std::to_string(i), {0.0f, 0.0f}, at, {760, 290}, {1, 1, 1, 1}, 24);
        engine::UiText& head = texts.label(box, "Head", {0.0f, 0.0f}, {30, 16}, {700, 56}, s.headJa, s.headEn, 36,
                                           {0.15f, 0.50f, 0.30f, 1}, engine::TextAlignH::Left);
        head.bold = true;
        engine::UiText& body = texts.label(box, "Body", {0.0f, 0.0f}, {30, 84}, {700, 200}, s.bodyJa, s.bodyEn, 27,
                                           Palette::Ink, engine::TextAlignH::Left);
        // Bodies differ in their number of lines, so they hang from the top and begin at the same
        // distance under each heading.
        body.alignV = engine::TextAlignV::Top;
        // Must follow the body label directly, because inBigButtons changes the record made last.
        // A label made in between would receive the body's words.
        if (s.bigButtonsEn) texts.inBigButtons(s.bigButtonsJa, s.bigButtonsEn);
    }
}

void buildCredits(engine::GameObject& root, Texts& texts, Controller_UI_Pause& pause) {
    Controller_UI_Pause* c = &pause;
    engine::UiText* title = nullptr;
    engine::GameObject& p = page(root, texts, "Page_Credit", Palette::Accent, title, "クレジット", "Credits",
                                 [c] { c->Show_Credit(); });
    pause.Page_Credit = &p;
    // The size and bold tags apply to the first line only; the rest uses the size of 34 passed at
    // the end.
    engine::UiText& body = texts.label(
        p, "Credit_Txt", {0.5f, 0.0f}, {0, 170}, {1400, 420},
        "<size=54><b>Velmora</b></size>\n自動車学校のゲーム\n\n企画・プログラム・絵・音：Velmora チーム\n"
        "文字：Noto Sans CJK（SIL Open Font License）\n物理：Bullet　画面と音：SDL",
        "<size=54><b>Velmora</b></size>\nA driving school game\n\nDesign, code, pictures and sound: the Velmora team\n"
        "Type: Noto Sans CJK (SIL Open Font License)\nPhysics: Bullet   Window and sound: SDL",
        34, Palette::Ink);
    body.alignV = engine::TextAlignV::Top;
    texts.label(p, "Rights_Txt", {0.5f, 1.0f}, {0, -130}, {1400, 50}, "© 2026 Velmora チーム　無断転載を禁じます",
                "© 2026 The Velmora team. All rights reserved.", 28, Palette::Quiet);
    makeLabel(p, "Version_Txt", {0.0f, 1.0f}, {60, -50}, {600, 60},
              byLanguage("バージョン ", "Version ") + root.scene().engine().app().version(), 28, Palette::Quiet, engine::TextAlignH::Left);
    // The staff's switch for testing: shows the state line, the debug controls and the frame counter.
    texts.button(p, "Btn_DebugMode", {1.0f, 1.0f}, {-60, -44}, {300, 72}, "デバッグ", "Debug", Palette::Quiet,
                 [c] { c->setDebugMode(); }, 28);
}

void buildDebugPanel(engine::GameObject& root, Texts& texts, Controller_UI_Pause& pause, Scene_Game& game) {
    Scene_Game* g = &game;
    // The strip hangs on the root, not on the main card, so it stays visible while another page is
    // open. Its lower edge is at 1080 - 108 = 972 and its top at 842, 12 below the card.
    engine::GameObject& panel = makePanel(root, "UI_Debugs", {0.5f, 1.0f}, {0, -108}, {kCardSize.x, 130}, kDark, 28);
    panel.getComponent<engine::UiRect>()->pivot = {0.5f, 1.0f};
    pause.UI_Debugs = &panel;
    // The text ends at 40 + 900 = 940, and the leftmost button starts at 1860 - 660 - 200 = 1000,
    // so a full line does not run under the buttons.
    pause.Debug_Txt = &makeLabel(panel, "Debug_Txt", {0.0f, 0.5f}, {40, 0}, {900, 120}, "", 24, Palette::White,
                                 engine::TextAlignH::Left);
    // The caption reads the same in both languages, so it is not recorded with Texts. The game
    // scene keeps the object, not the button component.
    game.Btn_Debug_Medals = makeButton(panel, "Btn_Debug_Medals", {1.0f, 0.5f}, {-380, 0}, {240, 84}, "+5000",
                                       Palette::Accent, [g] { g->Add_Medals(); }, 36)
                                .object;
    // Moves the lesson car's reset point to the consecutive canyon's debug start and back.
    texts.button(panel, "Btn_Debug_CstCanyon", {1.0f, 0.5f}, {-660, 0}, {200, 84}, "峡谷スタート", "Canyon start",
                 Palette::Quiet, [] {
                     if (Manager_Driving* driving = Manager_Driving::TryInstance()) driving->SwitchCstCanyon();
                 }, 26);
    // Coloured like the stop button to set it apart from the other debug controls.
    texts.button(panel, "Btn_Debug_Delete", {1.0f, 0.5f}, {-130, 0}, {220, 84}, "データ削除", "Delete data", kStop,
                 [g] { g->Delete_ES3(); }, 26);
}

// The outside links in the title bar: share, the video channel, and the review button that
// hides itself. Returns the share button, whose notice comes later, over the whole page.
Btn_Twitter& buildLinks(engine::GameObject& main, Texts& texts) {
    // The handler is left empty at first because it needs the component, and the component can be
    // added only once the button's object exists. The video button below is wired the same way.
    ButtonParts share = texts.button(main, "Btn_Twitter", {1.0f, 0.0f}, {-560, 24}, {190, 96}, "シェア", "Share",
                                     {0.11f, 0.63f, 0.95f, 1}, {}, 32);
    auto& twitter = share.object->addComponent<Btn_Twitter>();
    twitter.screen = kPauseScreen;
    share.button->onClick = [b = &twitter] { b->OnPress(); };

    ButtonParts channel = texts.button(main, "Btn_Youtube", {1.0f, 0.0f}, {-360, 24}, {190, 96}, "動画", "Videos",
                                       {0.86f, 0.20f, 0.18f, 1}, {}, 32);
    auto& youtube = channel.object->addComponent<Btn_Youtube>();
    channel.button->onClick = [b = &youtube] { b->OnPress(); };

    // Stands at the left end of the row, so when it hides it leaves no hole between the other
    // links. The star needs no translation and is not recorded with Texts.
    ButtonParts star = makeButton(main, "Btn_Star", {1.0f, 0.0f}, {-760, 24}, {190, 96}, "★", Palette::Accent, {}, 40);
    star.object->addComponent<Btn_Star>();
    return twitter;
}

// Below the links, in the place of the list's tabs for its few seconds: the last thing the
// page draws, so nothing covers it.
engine::GameObject& buildShareNotice(engine::GameObject& main, Texts& texts) {
    const glm::vec4 solid{kDark.r, kDark.g, kDark.b, 1.0f}; // the tabs must not show through
    // Takes exactly the place of the two tabs: same corner, the list's full width of 1080 and the
    // height of 84. The radius of 42 is half that height, which gives round ends.
    engine::GameObject& notice = makePanel(main, "Share_Notice", {0.0f, 0.0f}, {kListLeft, 150}, {kListWidth, 84}, solid, 42);
    // Taps on the notice's panel pass through, so the tabs under it can still be used while it
    // shows.
    notice.getComponent<engine::UiImage>()->raycastTarget = false;
    texts.label(notice, "Share_Notice_Txt", {0.5f, 0.5f}, {0, 0}, {kListWidth - 40, 76}, "投稿文とリンクをコピーしました",
                "Post text and link copied", 30, Palette::White);
    return notice;
}

} // namespace

PauseMenu buildPauseMenu(engine::Scene& scene, engine::GameObject& canvas, engine::GameObject& hudCanvas,
                         Scene_Game& game) {
    PauseMenu out;
    // The controller sits on its own object: the screen is hidden while the game runs, and a
    // hidden object would keep it from waking.
    auto& pause = scene.createObject("Controller_UI_Pause").addComponent<Controller_UI_Pause>();
    // The handlers keep plain pointers to the controller and the scene's game object, so both must
    // live as long as the buttons can be pressed.
    Controller_UI_Pause* c = &pause;
    Scene_Game* g = &game;
    // Lives only during this function. No handler may capture it.
    Texts texts(pause);

    // Everything on the pause screen hangs under this one shade, so switching the root shows or
    // hides the whole menu.
    engine::GameObject& root = makeFill(canvas, "UI_Pause", Palette::Shade);
    engine::GameObject& main = card(root, "Page_Pause");
    pause.Page_Pause = &main;
    // Starts empty and is not recorded with Texts, because the controller gets the pointer and
    // supplies the words. The two status lines below are handled the same way.
    pause.TitleTop_txt = &makeLabel(main, "TitleTop_txt", {0.0f, 0.0f}, {60, 24}, {600, 96}, "", 64,
                                    Palette::Ink, engine::TextAlignH::Left);
    pause.TitleTop_txt->bold = true;
    // Esc and pad Start close the page on top, and from the main page resume play.
    texts.button(main, "Btn_Resume", {1.0f, 0.0f}, {-40, 24}, {300, 96}, "▶ 再開", "▶ Resume", Palette::Good,
                 [g] { g->SetPause(); }, 38)
        .button->cancel = true;

    // Runs from x = 40 to 700, the same width as the buttons under it, and leaves 40 before the
    // list at 740.
    engine::GameObject& status = makePanel(main, "Status", {0.0f, 0.0f}, {40, 150}, {660, 150}, {1, 1, 1, 1}, 24);
    pause.LessonStatus_Txt = &makeLabel(status, "LessonStatus_Txt", {0.0f, 0.0f}, {30, 12}, {600, 60}, "", 32,
                                        Palette::Ink, engine::TextAlignH::Left);
    pause.MissionStatus_Txt = &makeLabel(status, "MissionStatus_Txt", {0.0f, 0.0f}, {30, 78}, {600, 60}, "", 32,
                                         Palette::Ink, engine::TextAlignH::Left);

    struct PageButton {
        const char* name;
        const char* ja;
        const char* en;
        glm::vec4 color;
        std::function<void()> onClick;
    };
    const PageButton buttons[] = {
        {"Btn_Howto", "遊び方", "How to play", Palette::Good, [c] { c->Show_Howto(); }},
        {"Btn_Settings", "設定", "Settings", Palette::Primary, [c] { c->Show_Settings(); }},
        {"Btn_Credit", "クレジット", "Credits", Palette::Accent, [c] { c->Show_Credit(); }},
    };
    // The status panel ends at 300. Buttons are 76 high and step by 86, so the three pages stand
    // at 318, 404 and 490, the showroom at 576 and the stop button at 662, ending at 738.
    float y = 318;
    for (const PageButton& b : buttons) {
        texts.button(main, b.name, {0.0f, 0.0f}, {40, y}, {660, 76}, b.ja, b.en, b.color, b.onClick, 34);
        y += 86;
    }
    // The showroom is a scene of its own: the school is left (and saved) and comes back after.
    engine::Engine* engine = &scene.engine();
    // Calls SetPause first, as Resume does, so the game is not left paused when the showroom
    // opens. The scene name passed to Open tells the showroom where to return.
    texts.button(main, "Btn_Showroom", {0.0f, 0.0f}, {40, y}, {660, 76}, "ショールーム", "Car showroom",
                 {0.46f, 0.36f, 0.82f, 1}, [g, engine] {
                     g->SetPause();
                     Controller_UI_Showroom::Open(*engine, "Scene_Game");
                 }, 34);
    y += 86;
    // Last in the column, so the game scene can hide it through Btn_Abort without leaving a gap
    // between the other buttons.
    ButtonParts abort = texts.button(main, "Btn_Abort", {0.0f, 0.0f}, {40, y}, {660, 76}, "教習をやめる",
                                     "Stop lesson", kStop, [g] { g->Show_Abort(); }, 34);
    game.Btn_Abort = abort.object;

    // The order of these calls is also the drawing order, as later children lie over earlier ones.
    // The notice comes after the list so that it covers the tabs, and the three pages come after
    // the main card so that they cover it.
    Btn_Twitter& share = buildLinks(main, texts);
    buildList(main, texts, pause);
    share.Notice = &buildShareNotice(main, texts);
    buildDebugPanel(root, texts, pause, game);
    buildHowto(root, texts, pause);
    buildSettings(root, texts, pause, game);
    buildCredits(root, texts, pause);

    // Built on the HUD canvas, not under the pause root, so the counter can stay on screen while
    // the game runs and the menu is hidden.
    engine::GameObject& fps = makePanel(hudCanvas, "FPS_CNT", {0.5f, 0.0f}, {0, 230}, {360, 56}, kDark, 28);
    // The counter lies over the playing field, so its panel must let taps through to the controls.
    fps.getComponent<engine::UiImage>()->raycastTarget = false;
    auto& counter = fps.addComponent<FrameRateCounter>();
    counter.label = &makeLabel(fps, "FPS_Txt", {0.5f, 0.5f}, {0, 0}, {340, 50}, "", 28, Palette::White);
    game.FPS_CNT = &fps;

    game.UI_Pause = &root;
    // Hides the finished tree in one step, so the game starts without the menu. The controller is
    // on its own object and stays active.
    root.setActive(false);
    out.root = &root;
    out.mainPage = &main;
    out.controller = &pause;
    return out;
}

} // namespace Velmora::content
