#include "content/ui_factory.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace Velmora::content {

namespace {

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

engine::GameObject& makeFill(engine::GameObject& parent, const std::string& name, glm::vec4 color) {
    engine::GameObject& go = child(parent, name);
    go.addComponent<engine::UiRect>().stretch();
    go.addComponent<engine::UiImage>().color = color;
    return go;
}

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
    engine::GameObject& go = makePanel(parent, name, anchor, pos, size, color, size.y * 0.5f);
    auto& button = go.addComponent<engine::UiButton>();
    button.onClick = std::move(onClick);
    engine::GameObject& labelObject = child(go, name + "_txt");
    labelObject.addComponent<engine::UiRect>().stretch();
    auto& label = labelObject.addComponent<engine::UiText>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = Palette::White;
    label.bold = true;
    return {&go, &button, &label};
}

} // namespace Velmora::content
