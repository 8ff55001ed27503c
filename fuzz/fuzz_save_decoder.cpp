// Any bytes under a save file's name: the decoder names them damaged or returns a body, and
// never reads out of bounds. The first byte picks the form the file is expected in.
#include "engine/core/log.h"
#include "kit/save/save_codec.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace {
// The seed corpus is written with this password, so mutations reach the body.
constexpr const char* kPassword = "Trust-Test-Pw-3310";
constexpr std::uint32_t kFastIterations = 1000;
// Derived keys by (salt, rounds): most mutations keep the header, so the slow derivation runs
// once per header instead of once per input.
const kit::SaveFileKey* cachedKeyFor(const std::vector<unsigned char>& bytes) {
    static std::map<std::pair<std::array<unsigned char, 16>, std::uint32_t>, std::optional<kit::SaveFileKey>> cache;
    if (bytes.size() < 28) return nullptr;
    std::array<unsigned char, 16> salt{};
    std::memcpy(salt.data(), bytes.data() + 12, salt.size());
    std::uint32_t rounds = 0;
    for (int i = 0; i < 4; ++i) rounds |= static_cast<std::uint32_t>(bytes[8 + i]) << (8 * i);
    if (cache.size() > 4096) cache.clear();
    auto [it, fresh] = cache.try_emplace({salt, rounds});
    if (fresh) it->second = kit::SaveCodec::deriveKey(kPassword, salt, rounds);
    return it->second ? &*it->second : nullptr;
}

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
    const kit::SaveCodec::Decoded d =
        kit::SaveCodec::decode(bytes, kPassword, expectEncrypted, "ud/mny.es3", cachedKeyFor(bytes));
    if (d.ok) {
        const nlohmann::json doc = nlohmann::json::parse(d.body, nullptr, false);
        (void)doc.is_object();
    } else if (d.reason.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
