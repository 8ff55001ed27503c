#pragma once
// The review button. There is no review flow in this game: the button hides itself as soon
// as its scene starts.
#include "engine/core/component.h"

namespace Velmora {

class Btn_Star : public engine::Component {
  public:
    void start() override;
};

} // namespace Velmora
