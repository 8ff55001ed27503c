// Any text as the preferences file: read as some ints or as empty, never a crash or a value
// outside the int range.
#include "engine/core/log.h"
#include "engine/core/preferences.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setConsoleEcho(false);
    engine::PreferenceStore prefs;
    prefs.readText(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)prefs.getInt("QualityLv");
    return 0;
}
