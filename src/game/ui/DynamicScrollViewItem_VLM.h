#pragma once
// One row of the pause menu's list: fills itself with the lesson or mission at an index —
// name in the player's language, reward, and a done mark — on alternating backgrounds.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_image.h"

namespace engine {
class UiText;
}

namespace Velmora {

class DynamicScrollViewItem_VLM : public engine::Component {
  public:
    DynamicScrollViewItem_VLM();

    std::array<glm::vec4, 2> colors;
    engine::UiText* title = nullptr;
    engine::UiText* reward = nullptr;
    engine::UiImage* background = nullptr;
    engine::UiImage* CheckBox = nullptr;
    engine::UiSprite pOrange_0, pOrange_1;
    engine::UiSprite pSkyBlue_0, pSkyBlue_1;

    void onUpdateItem(int index);
    // A row is one line: a name's line breaks (and the spaces around them) become one space.
    static std::string OneLine(const std::string& name);
};

} // namespace Velmora
