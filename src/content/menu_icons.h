#pragma once
// Pictures of the pause menu, drawn once per engine as white shapes on transparent (the
// sprite colour tints them): check boxes, radio buttons, the lists' done marks, and a small
// sketch of each driving control layout.
#include <string>

namespace engine {
class Engine;
}

namespace Velmora::content {

enum class MenuIcon { CheckOff, CheckOn, RadioOff, RadioOn, MarkOff, MarkOn };

// Registers the texture if needed and returns its name.
std::string menuIcon(engine::Engine& engine, MenuIcon icon);
// A sketch of a phone screen with the controls of driving mode 0 to 4.
std::string controlModePicture(engine::Engine& engine, int mode);

} // namespace Velmora::content
