// Any text as an input script or a --tap spec: parsed or refused with a message, and a parsed
// script plays its first frames without trouble.
#include "common/input_script.h"
#include "engine/core/input.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto script = Velmora::app::InputScript::parse(text, error)) {
        engine::Input input;
        bool quit = false;
        for (int frame = 0; frame < 4; ++frame) {
            input.beginFrame();
            script->apply(frame, input, quit);
        }
    } else if (error.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    std::string tapError;
    if (!Velmora::app::InputScript::parseTap(text, tapError) && tapError.empty()) __builtin_trap();
    return 0;
}
