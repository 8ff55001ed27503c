#pragma once
// The sound button's three pictures, drawn once per engine: a speaker with waves (all on),
// a speaker with a small note (effects only), a speaker with a cross (silent).
#include <string>

namespace engine {
class Engine;
}

namespace Velmora::content {

// Registers the textures if needed and returns their names by sound setting 0, 1, 2.
std::string soundIcon(engine::Engine& engine, int setting);

} // namespace Velmora::content
