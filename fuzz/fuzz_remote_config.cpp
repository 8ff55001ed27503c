// Any text as the update announcement: read as an announcement or as none.
#include "common/remote_config.h"
#include "engine/core/log.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setConsoleEcho(false);
    const auto a = Velmora::app::parseRemoteConfig(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (a.isNeedUpdate == "1" && a.latestVer.empty()) __builtin_trap(); // an update always names its version
    return 0;
}
