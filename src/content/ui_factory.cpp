/*
 * Builds the basic pieces of a screen as child objects made of a rect plus an image, text or
 * button. makePanel is the base: makeButton adds a click handler and a stretched label to it, and
 * makeSoundButton adds an icon and a Btn_Sound to such a button. The scene owns what is created;
 * the references and pointers returned are for wiring and further styling. Siblings draw in the
 * order they are made, so callers build from back to front.
 */
#include "content/ui_factory.h"

#include "content/sound_icons.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/audio_ads/Btn_Sound.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"

namespace Velmora::content {

namespace {

// The new object goes into the parent's own scene, so the makers below need no scene argument.
engine::GameObject& child(engine::GameObject& parent, const std::string& name) {
    return parent.scene().createObject(name, &parent);
}

} // namespace

engine::GameObject& makeCanvas(engine::Scene& scene, const std::string& name, int sortOrder) {
    engine::GameObject& go = scene.createObject(name);
    go.addComponent<engine::UiCanvas>().sortOrder = sortOrder;
    return go;
}

engine::GameObject& makePanel(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                              glm::vec2 size, glm::vec4 color, float cornerRadius) {
    engine::GameObject& go = child(parent, name);
    go.addComponent<engine::UiRect>().anchored(anchor, pos, size);
    auto& img = go.addComponent<engine::UiImage>();
    img.color = color;
    img.cornerRadius = cornerRadius;
    return go;
}

// Follows the parent's size, so it takes no anchor or size of its own.
engine::GameObject& makeFill(engine::GameObject& parent, const std::string& name, glm::vec4 color) {
    engine::GameObject& go = child(parent, name);
    go.addComponent<engine::UiRect>().stretch();
    go.addComponent<engine::UiImage>().color = color;
    return go;
}

// The size is that of the text's box; align places the text inside it.
engine::UiText& makeLabel(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const std::string& text, float fontSize, glm::vec4 color,
                          engine::TextAlignH align) {
    engine::GameObject& go = child(parent, name);
    go.addComponent<engine::UiRect>().anchored(anchor, pos, size);
    auto& label = go.addComponent<engine::UiText>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignH = align;
    return label;
}

ButtonParts makeButton(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size, const std::string& text, glm::vec4 color, std::function<void()> onClick,
                       float fontSize) {
    // Half the height as corner radius gives round ends: a button 92 high gets 46, and a square
    // one becomes a circle.
    engine::GameObject& go = makePanel(parent, name, anchor, pos, size, color, size.y * 0.5f);
    auto& button = go.addComponent<engine::UiButton>();
    // May be empty. Callers that need the finished button inside the handler pass {} and set
    // onClick afterwards.
    button.onClick = std::move(onClick);
    // The label is a child that fills the button, so it stays centred whatever the size. Its name
    // is built from the button's, as in Btn_Back_txt.
    engine::GameObject& labelObject = child(go, name + "_txt");
    labelObject.addComponent<engine::UiRect>().stretch();
    auto& label = labelObject.addComponent<engine::UiText>();
    label.text = text;
    label.fontSize = fontSize;
    // White whatever the button's colour, so a pale button needs its label recoloured through the
    // returned parts.
    label.color = Palette::White;
    label.bold = true;
    return {&go, &button, &label};
}

// Asks for the language at the moment of the call and returns plain text; a label made with it
// keeps that text until someone sets it again.
std::string byLanguage(const char* japanese, const char* english) {
    return Manager_Game::IsJapanese() ? japanese : english;
}

engine::GameObject& makeSoundButton(engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, float size) {
    engine::Engine& engine = parent.scene().engine();
    // No text and no handler yet: the icon replaces the label, and the handler needs the Btn_Sound
    // made below.
    ButtonParts b = makeButton(parent, "Btn_Sound", anchor, pos, {size, size}, "", {0.10f, 0.12f, 0.18f, 0.72f}, {});
    engine::GameObject& icon = child(*b.object, "Btn_Sound_Icon");
    // A margin of 14 percent on each side: at size 110 that is 15.4, leaving about 79 for the
    // icon.
    icon.addComponent<engine::UiRect>().stretch({size * 0.14f, size * 0.14f, size * 0.14f, size * 0.14f});
    auto& image = icon.addComponent<engine::UiImage>();
    auto& sound = b.object->addComponent<Btn_Sound>();
    sound.image = &image;
    // p0, p1 and p2 follow the sound settings 0, 1 and 2. The icons are white, so the second value
    // is the tint that shows: reddish, yellow, white.
    sound.p0 = {soundIcon(engine, 0), {1.0f, 0.55f, 0.50f, 1.0f}};
    sound.p1 = {soundIcon(engine, 1), {1.0f, 0.85f, 0.45f, 1.0f}};
    sound.p2 = {soundIcon(engine, 2), Palette::White};
    // Gives the icon a picture from the start, the one for setting 2.
    image.setSprite(sound.p2);
    // Copies the component's address, not the local reference, so the handler works after this
    // function returns.
    b.button->onClick = [s = &sound] { s->OnPress(); };
    return *b.object;
}

} // namespace Velmora::content
