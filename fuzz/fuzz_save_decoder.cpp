// Any bytes under a save file's name: the decoder names them damaged or returns a body, and
// never reads out of bounds. The first byte picks the form the file is expected in.
#include "engine/core/log.h"
#include "kit/save/save_codec.h"

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace {
// The seed corpus is written with this password, so mutations reach the body.
constexpr const char* kPassword = "Trust-Test-Pw-3310";
constexpr std::uint32_t kFastIterations = 1000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setConsoleEcho(false);
    if (size < 1) return 0;
    const bool expectEncrypted = (data[0] & 1) == 0;
    std::vector<unsigned char> bytes(data + 1, data + size);
    // Key derivation cost is the header's to choose (up to a bound); keep each run fast by
    // capping the rounds, which leaves every other byte as the fuzzer made it.
    if (bytes.size() >= 12) {
        std::uint32_t rounds = 0;
        for (int i = 0; i < 4; ++i) rounds |= static_cast<std::uint32_t>(bytes[8 + i]) << (8 * i);
        if (rounds > kFastIterations)
            for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<unsigned char>(kFastIterations >> (8 * i));
    }
    const kit::SaveCodec::Decoded d = kit::SaveCodec::decode(bytes, kPassword, expectEncrypted, "ud/mny.es3");
    if (d.ok) {
        const nlohmann::json doc = nlohmann::json::parse(d.body, nullptr, false);
        (void)doc.is_object();
    } else if (d.reason.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
