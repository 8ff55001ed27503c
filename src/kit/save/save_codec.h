#pragma once
// The on-disk form of one save file: a 40-byte header (magic "VLMS", version, flags, KDF
// iterations, salt, nonce) followed by AES-256-GCM ciphertext + tag, or by the plain JSON
// + SHA-256 when encryption is off. Either way a damaged file is detected, never half-read.
// Version 2 binds a file to its path in the data folder (the path is authenticated with the
// header), so a file copied over another one is damage. Version 1 files (no binding) are
// still read, encrypted ones only, so older saves load once and are rewritten as version 2.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A derived file key. The salt lives in the file's header for the whole life of the file,
// so the key is derived once (PBKDF2 is the slow part) and reused for every later write.
struct SaveFileKey {
    std::array<unsigned char, 16> salt{};
    std::array<unsigned char, 32> key{};
    std::uint32_t iterations = 0;

    ~SaveFileKey();
    SaveFileKey() = default;
    SaveFileKey(const SaveFileKey&) = default;
    SaveFileKey& operator=(const SaveFileKey&) = default;
};

class SaveCodec {
public:
    static constexpr std::size_t kHeaderSize = 40;
    static constexpr std::size_t kTagSize = 16;
    static constexpr std::size_t kChecksumSize = 32;
    static constexpr std::uint16_t kFormatVersion = 2;
    static constexpr std::uint16_t kUnboundFormatVersion = 1;
    // Bounds what a foreign header can make us spend on key derivation.
    static constexpr std::uint32_t kMaxIterations = 5'000'000;

    struct Decoded {
        bool ok = false;
        std::string body;   // the JSON text when ok
        std::string reason; // why not, when !ok (never contains secrets)
        bool encrypted = false;
        bool unbound = false;           // an older file not yet bound to its path
        std::optional<SaveFileKey> key; // the key that opened an encrypted file
    };

    // Fresh random salt.
    static std::optional<SaveFileKey> newKey(std::string_view password, std::uint32_t iterations);
    static std::optional<SaveFileKey> deriveKey(std::string_view password,
                                                const std::array<unsigned char, 16>& salt,
                                                std::uint32_t iterations);

    // Each call draws a fresh nonce. boundPath is the file's relative path ("ud/mny.es3").
    static std::optional<std::vector<unsigned char>> encodeEncrypted(std::string_view body, const SaveFileKey& key,
                                                                     std::string_view boundPath);
    static std::optional<std::vector<unsigned char>> encodePlain(std::string_view body, std::string_view boundPath);

    // Accepts only the form the store writes for this file (encrypted or plain) and only a file
    // bound to boundPath; anything else is damage. cachedKey (derived earlier from the same
    // password) is used when salt and iterations match.
    static Decoded decode(std::span<const unsigned char> bytes, std::string_view password, bool expectEncrypted,
                          std::string_view boundPath, const SaveFileKey* cachedKey = nullptr);
};

} // namespace kit
