/*
 * Turns a save's body into file bytes and back. Both encoders write the header first, build the
 * associated data from those finished bytes and then seal the body with a GCM tag or a SHA-256
 * digest. Decoding rejects on header fields before doing any key work, rebuilds the same
 * associated data from the header as read, and hands out the body only once the digest or tag
 * matches. Keys come from a password with a new random salt, or with the salt and iteration count
 * found in a header. Nothing is kept between calls.
 */
#include "kit/save/save_codec.h"

#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace kit {

namespace {

constexpr unsigned char kMagic[4] = {'V', 'L', 'M', 'S'};
constexpr unsigned char kFlagEncrypted = 0x01;
// The offsets follow from the fields in front: magic 4, version 2, flags 1, a zero byte 1 and
// iterations 4 make 12. The salt's 16 bytes lead to 28, and the nonce's 12 end at 40, which is
// kHeaderSize. Moving one field means moving all that follow.
constexpr std::size_t kSaltOffset = 12;
constexpr std::size_t kNonceOffset = 28;
constexpr std::size_t kNonceSize = 12;

// Frees the cipher context on every early return of the encoder and decoder.
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Low byte first, written by shifts so the file does not depend on the machine's byte order:
// version 2 is stored as 02 00.
void putU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void putU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint16_t getU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t getU32(const unsigned char* p) {
    std::uint32_t v = 0;
    // Widened before shifting, since a plain byte would promote to signed int and a high top byte
    // would land in the sign bit. The bytes 40 0D 03 00 read as 200000.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// Needs 40 writable bytes at out, 16 at salt and 12 at nonce. Byte 7 is written as zero, and
// decode refuses a file where it is anything else.
void writeHeader(unsigned char* out, std::uint16_t version, bool encrypted, std::uint32_t iterations, const unsigned char* salt,
                 const unsigned char* nonce) {
    std::memcpy(out, kMagic, 4);
    putU16(out + 4, version);
    out[6] = encrypted ? kFlagEncrypted : 0;
    out[7] = 0;
    putU32(out + 8, iterations);
    std::memcpy(out + kSaltOffset, salt, 16);
    std::memcpy(out + kNonceOffset, nonce, kNonceSize);
}

// What the checksum or the cipher's associated data covers besides the body: the header and,
// from version 2 on, the path with its length in front (so "a" + "b/c" never equals "ab" + "/c").
std::vector<unsigned char> associatedData(const unsigned char* header, std::uint16_t version,
                                          std::string_view boundPath) {
    // For version 2 and "ud/mny.es3" this gives 40 + 4 + 10 = 54 bytes. Version 1 gives the header
    // alone, so the tag of an older file can still be checked.
    const std::size_t pathPart = version >= 2 ? 4 + boundPath.size() : 0;
    std::vector<unsigned char> out(SaveCodec::kHeaderSize + pathPart);
    std::memcpy(out.data(), header, SaveCodec::kHeaderSize);
    if (pathPart > 0) {
        putU32(out.data() + SaveCodec::kHeaderSize, static_cast<std::uint32_t>(boundPath.size()));
        // An empty view may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (!boundPath.empty()) std::memcpy(out.data() + SaveCodec::kHeaderSize + 4, boundPath.data(), boundPath.size());
    }
    return out;
}

// Feeds prefix and body into one running digest, so the two need not be joined in memory. Out must
// have room for 32 bytes.
void sha256Of(std::span<const unsigned char> prefix, std::span<const unsigned char> body, unsigned char* out) {
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx, prefix.data(), prefix.size()) != 1 ||
        EVP_DigestUpdate(ctx, body.data(), body.size()) != 1 || EVP_DigestFinal_ex(ctx, out, &len) != 1)
        std::memset(out, 0, SaveCodec::kChecksumSize); // never matches a real digest of ours by chance
    // Freeing a null context does nothing, so this also covers a failed allocation.
    EVP_MD_CTX_free(ctx);
}

} // namespace

// Each copy of a key wipes its own bytes when it goes. OPENSSL_cleanse is used because a plain
// memset just before destruction may be optimised away.
SaveFileKey::~SaveFileKey() { OPENSSL_cleanse(key.data(), key.size()); }

// The same password, salt and iteration count always give the same 32-byte key, which is how
// decode gets back the key that newKey made.
std::optional<SaveFileKey> SaveCodec::deriveKey(std::string_view password, const std::array<unsigned char, 16>& salt,
                                                std::uint32_t iterations) {
    // The upper limit also keeps the cast to int below lossless.
    if (iterations == 0 || iterations > kMaxIterations) return std::nullopt;
    SaveFileKey out;
    out.salt = salt;
    out.iterations = iterations;
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(out.key.size()), out.key.data()) != 1)
        return std::nullopt;
    return out;
}

std::optional<SaveFileKey> SaveCodec::newKey(std::string_view password, std::uint32_t iterations) {
    std::array<unsigned char, 16> salt{};
    // Without random bytes there is no key at all, rather than one made from the zeroed salt.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return std::nullopt;
    return deriveKey(password, salt, iterations);
}

std::optional<std::vector<unsigned char>> SaveCodec::encodeEncrypted(std::string_view body, const SaveFileKey& key,
                                                                     std::string_view boundPath) {
    // One key serves many writes of a file, and GCM breaks down if a nonce repeats under the same
    // key, so the nonce is drawn here and never taken from the caller.
    unsigned char nonce[kNonceSize];
    if (RAND_bytes(nonce, kNonceSize) != 1) return std::nullopt;

    // GCM ciphertext is as long as its input: a body of 100 bytes makes a file of 156, with the
    // tag at offset 140.
    std::vector<unsigned char> out(kHeaderSize + body.size() + kTagSize);
    // Must come before associatedData, which copies these header bytes.
    writeHeader(out.data(), kFormatVersion, true, key.iterations, key.salt.data(), nonce);
    const std::vector<unsigned char> aad = associatedData(out.data(), kFormatVersion, boundPath);

    // An update with a null output feeds associated data, and GCM wants all of it before the body.
    // The second update overwrites len, so afterwards it counts body bytes only.
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The header and the path are authenticated too: a changed salt, flag or version, or the
    // file under another name, fails the tag.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.key.data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kHeaderSize, &len,
                          reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size())) != 1)
        return std::nullopt;
    // The tag exists only after the final call, so it is fetched last and placed right behind the
    // ciphertext.
    int finalLen = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kHeaderSize + len, &finalLen) != 1 ||
        static_cast<std::size_t>(len + finalLen) != body.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            out.data() + kHeaderSize + body.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::vector<unsigned char>> SaveCodec::encodePlain(std::string_view body, std::string_view boundPath) {
    unsigned char nonce[kNonceSize];
    // No key is involved, so salt and iterations are stored as zeros. The nonce is still random
    // and covered by the checksum, so two writes of one body differ.
    unsigned char salt[16] = {};
    if (RAND_bytes(nonce, kNonceSize) != 1) return std::nullopt;
    std::vector<unsigned char> out(kHeaderSize + body.size() + kChecksumSize);
    writeHeader(out.data(), kFormatVersion, false, 0, salt, nonce);
    // The checksum is taken over the copy in out, so the body has to be in place first.
    std::memcpy(out.data() + kHeaderSize, body.data(), body.size());
    sha256Of(associatedData(out.data(), kFormatVersion, boundPath), std::span(out.data() + kHeaderSize, body.size()),
             out.data() + kHeaderSize + body.size());
    return out;
}

SaveCodec::Decoded SaveCodec::decode(std::span<const unsigned char> bytes, std::string_view password,
                                     bool expectEncrypted, std::string_view boundPath, const SaveFileKey* cachedKey) {
    // Starts with ok false, so each early return only sets a reason. The encrypted and unbound
    // fields may already be filled in on a failure.
    Decoded result;
    // A foreign file is named as such even when it is shorter than our header.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) != 0) {
        result.reason = "not a Velmora save file";
        return result;
    }
    if (bytes.size() < kHeaderSize) {
        result.reason = bytes.empty() ? "empty file" : "truncated (shorter than the header)";
        return result;
    }
    const std::uint16_t version = getU16(bytes.data() + 4);
    if (version != kFormatVersion && version != kUnboundFormatVersion) {
        result.reason = "unsupported format version " + std::to_string(version);
        return result;
    }
    result.unbound = version == kUnboundFormatVersion;
    const unsigned char flags = bytes[6];
    // Any bit besides the lowest is refused: 0x01 passes, 0x02 and 0x03 do not.
    if ((flags & ~kFlagEncrypted) != 0 || bytes[7] != 0) {
        result.reason = "unknown header flags";
        return result;
    }
    result.encrypted = (flags & kFlagEncrypted) != 0;
    // A checksum needs no secret: accepting one where a cipher is expected would let anyone
    // write a save by hand.
    if (result.encrypted != expectEncrypted) {
        result.reason = result.encrypted ? "encrypted, but this file is stored plain"
                                         : "not encrypted, but this file is stored encrypted";
        return result;
    }
    if (result.unbound && !result.encrypted) {
        // Only the authenticated form of an older file is trusted enough to carry over.
        result.reason = "older plain file (not bound to its name)";
        return result;
    }
    // Uses the header as read and the path the caller expects, so a difference in either shows up
    // as a mismatch below.
    const std::vector<unsigned char> aad = associatedData(bytes.data(), version, boundPath);

    if (!result.encrypted) {
        // Checked before the subtraction, which is unsigned and would wrap: a 71-byte file is one
        // short of 40 + 32. Exactly 72 bytes is an empty body.
        if (bytes.size() < kHeaderSize + kChecksumSize) {
            result.reason = "truncated (no checksum)";
            return result;
        }
        const std::size_t bodySize = bytes.size() - kHeaderSize - kChecksumSize;
        unsigned char digest[kChecksumSize];
        sha256Of(aad, bytes.subspan(kHeaderSize, bodySize), digest);
        if (CRYPTO_memcmp(digest, bytes.data() + kHeaderSize + bodySize, kChecksumSize) != 0) {
            result.reason = "checksum mismatch (damaged, truncated or another file's)";
            return result;
        }
        result.body.assign(reinterpret_cast<const char*>(bytes.data() + kHeaderSize), bodySize);
        result.ok = true;
        return result;
    }

    if (bytes.size() < kHeaderSize + kTagSize) {
        result.reason = "truncated (no authentication tag)";
        return result;
    }
    // Applies even when a cached key is passed in.
    if (password.empty()) {
        result.reason = "encrypted file but no password configured";
        return result;
    }
    // Salt and iterations have to be used before the tag can vouch for them, because the key that
    // checks the tag depends on them. deriveKey limits the count.
    const std::uint32_t iterations = getU32(bytes.data() + 8);
    std::array<unsigned char, 16> salt{};
    std::memcpy(salt.data(), bytes.data() + kSaltOffset, salt.size());
    std::optional<SaveFileKey> key;
    // A match skips the slow derivation. The key is copied, so the caller's cached one is left
    // alone.
    if (cachedKey && cachedKey->salt == salt && cachedKey->iterations == iterations)
        key = *cachedKey;
    else
        key = deriveKey(password, salt, iterations);
    if (!key) {
        result.reason = "bad key parameters in header";
        return result;
    }

    // Cannot wrap after the length check above; a 56-byte file gives 0, an empty body.
    const std::size_t cipherSize = bytes.size() - kHeaderSize - kTagSize;
    std::string plain(cipherSize, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The tag buffer must be writable for the ctrl call; copy it.
    unsigned char tag[kTagSize];
    std::memcpy(tag, bytes.data() + kHeaderSize + cipherSize, kTagSize);
    // Each step runs only if the one before succeeded, in the encoder's order: key and nonce,
    // associated data, then ciphertext.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->key.data(),
                                        bytes.data() + kNonceOffset) == 1;
    ok = ok && EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) == 1;
    ok = ok && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                                 bytes.data() + kHeaderSize, static_cast<int>(cipherSize)) == 1;
    // The expected tag has to be set before the final call, which does the comparison.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) == 1;
    int finalLen = 0;
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &finalLen) == 1;
    // Until the final call succeeds, plain holds unverified text, so on failure it is wiped and
    // body stays empty.
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        result.reason = "authentication failed (damaged, truncated, another file's or another password)";
        return result;
    }
    result.body = std::move(plain);
    // Handed back so the caller can reuse it for later writes without deriving it again.
    result.key = std::move(key);
    result.ok = true;
    return result;
}

} // namespace kit
