/*
 * Stores each clip as one file: a 20-byte little-endian header holding the key, channels and frame
 * count, then 16-bit interleaved samples. store writes that layout, and both readers, loadSamples
 * and open, pass the header and file size through shapeOf before they use a sample. load builds on
 * loadSamples and turns the result into floats, while open keeps the descriptor in a SampleFile
 * that reads on demand. The caller supplies the key, normally from keyOf, and an entry whose
 * stored key differs counts as absent.
 */
#include "backend/audio/clip_cache.h"

#include "backend/audio/synth.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace backend {
namespace {

constexpr char kMagic[4] = {'V', 'C', 'L', 'P'};
// Magic at offset 0, key at 4, channels at 12, frames at 16; shapeOf reads these same offsets, so
// the layout changes in both places or not at all.
constexpr size_t kHeaderBytes = 4 + 8 + 4 + 4;

void putU32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}
void putU64(std::vector<char>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}
// Built byte by byte, so p needs no alignment and the host's byte order does not matter. bytes may
// be at most 8.
std::uint64_t getLE(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

} // namespace

// A variable set to an empty string counts as unset; with neither variable usable the path is
// relative to the current directory.
std::filesystem::path ClipCache::defaultDir(std::string_view appFolder) {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
        return std::filesystem::path(x) / appFolder / "audio";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".cache" / appFolder / "audio";
}

std::uint64_t ClipCache::keyOf(std::string_view recipeText) {
    // FNV-1a over the synthesiser's version and the recipe: either changing makes a new key.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
    // The version goes in low byte first, so the same recipe has the same key on every host.
    for (int i = 0; i < 4; ++i)
        mix(static_cast<unsigned char>(Synth::kVersion >> (8 * i)));
    for (char c : recipeText)
        mix(static_cast<unsigned char>(c));
    return h;
}

std::optional<PcmClip> ClipCache::load(const std::string& name, std::uint64_t key) const {
    std::optional<Samples> stored = loadSamples(name, key);
    if (!stored) return std::nullopt;
    const size_t count = stored->pcm.size();
    PcmClip clip(name, stored->channels, count / static_cast<size_t>(stored->channels));
    // Undoes the scale of PcmClip::toInt16: a stored 32767 comes back as exactly 1.0.
    for (size_t i = 0; i < count; ++i)
        clip.samples()[i] = static_cast<float>(stored->pcm[i]) / 32767.0f;
    return clip;
}

std::optional<ClipCache::Shape> ClipCache::shapeOf(const unsigned char* header, std::uint64_t key,
                                                   std::uintmax_t fileBytes) {
    if (std::memcmp(header, kMagic, 4) != 0 || getLE(header + 4, 8) != key) return std::nullopt;
    // A huge stored count turns negative in this cast and is refused by the lower bound below.
    const auto channels = static_cast<int>(getLE(header + 12, 4));
    const auto frames = static_cast<size_t>(getLE(header + 16, 4));
    // The cap of 600 seconds keeps a damaged frame count from causing a giant allocation in
    // loadSamples and keeps the size product below from overflowing.
    if (channels < 1 || channels > 2 || frames == 0 || frames > 600u * PcmClip::kSampleRateHz)
        return std::nullopt;
    // Shorter is a torn write; longer says less than it holds.
    if (fileBytes != kHeaderBytes + frames * static_cast<size_t>(channels) * 2) return std::nullopt;
    return Shape{channels, frames};
}

std::optional<ClipCache::Samples> ClipCache::loadSamples(const std::string& name, std::uint64_t key) const {
    std::error_code ec;
    // The error code form does not throw for a missing file; ec is tested together with the stream
    // below.
    const std::uintmax_t fileBytes = std::filesystem::file_size(pathOf(name), ec);
    std::ifstream in(pathOf(name), std::ios::binary);
    if (ec || !in) return std::nullopt;
    unsigned char header[kHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(header), kHeaderBytes)) return std::nullopt;
    const std::optional<Shape> shape = shapeOf(header, key, fileBytes);
    if (!shape) return std::nullopt;
    Samples out{shape->channels, std::vector<std::int16_t>(shape->frames * static_cast<size_t>(shape->channels))};
    // Read in place, then put each little-endian pair in the host's order.
    auto* bytes = reinterpret_cast<unsigned char*>(out.pcm.data());
    if (!in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(out.pcm.size() * 2)))
        return std::nullopt;
    // Element i covers exactly bytes 2i and 2i+1, and both are read before it is written, so the
    // conversion needs no second buffer. Bytes 0x34 0x12 become 0x1234.
    for (size_t i = 0; i < out.pcm.size(); ++i)
        out.pcm[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return out;
}

// Takes ownership of fd, which the destructor closes. samples counts single values over all
// channels, not frames.
ClipCache::SampleFile::SampleFile(int fd, int channels, std::size_t samples)
    : m_fd(fd), m_channels(channels), m_sampleCount(samples) {}

ClipCache::SampleFile::~SampleFile() { ::close(m_fd); }

void ClipCache::SampleFile::read(std::size_t offset, void* out, std::size_t bytes) const {
    auto* to = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    // The comparison comes first because sampleBytes() - offset would wrap around for an offset
    // past the end.
    const std::size_t available = offset < sampleBytes() ? std::min(bytes, sampleBytes() - offset) : 0;
    while (done < available) {
        const ssize_t n = ::pread(m_fd, to + done, available - done, static_cast<off_t>(kHeaderBytes + offset + done));
        if (n > 0) {
            // pread may return fewer bytes than asked, so the loop goes on from done. An
            // interrupted call is retried; end of file or another error leaves the rest to the
            // memset.
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    std::memset(to + done, 0, bytes - done);
}

// With 10 bytes of song, position 8 and 6 bytes wanted, a looping call reads 2 bytes, wraps, reads
// 4 more and returns 4. Looping needs a length above zero or it would never finish; open ensures
// this because shapeOf refuses zero frames.
std::size_t ClipCache::SampleFile::playOn(std::size_t position, void* out, std::size_t bytes, bool loop) const {
    const std::size_t length = sampleBytes();
    auto* to = static_cast<unsigned char*>(out);
    while (bytes > 0) {
        if (position >= length) {
            if (!loop) {
                std::memset(to, 0, bytes);
                return position;
            }
            position = 0;
        }
        const std::size_t n = std::min(bytes, length - position);
        read(position, to, n);
        position += n;
        to += n;
        bytes -= n;
    }
    return position;
}

std::unique_ptr<ClipCache::SampleFile> ClipCache::open(const std::string& name, std::uint64_t key) const {
    // SampleFile hands out the file's bytes unswapped, so they are only valid samples on a
    // little-endian host.
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    const int fd = ::open(pathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    unsigned char header[kHeaderBytes];
    std::optional<Shape> shape;
    if (::fstat(fd, &st) == 0 && ::pread(fd, header, kHeaderBytes, 0) == static_cast<ssize_t>(kHeaderBytes))
        shape = shapeOf(header, key, static_cast<std::uintmax_t>(st.st_size));
    if (!shape) {
        ::close(fd);
        return nullptr;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); // played front to back: read well ahead
    return std::make_unique<SampleFile>(fd, shape->channels, shape->frames * static_cast<size_t>(shape->channels));
}

bool ClipCache::store(const PcmClip& clip, std::uint64_t key) const {
    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    if (ec) return false;
    std::vector<char> out(kMagic, kMagic + 4);
    putU64(out, key);
    putU32(out, static_cast<std::uint32_t>(clip.channels()));
    putU32(out, static_cast<std::uint32_t>(clip.frames()));
    const std::vector<std::int16_t> pcm = clip.toInt16();
    out.reserve(out.size() + pcm.size() * 2);
    for (std::int16_t s : pcm) {
        const auto u = static_cast<std::uint16_t>(s);
        out.push_back(static_cast<char>(u & 0xff));
        out.push_back(static_cast<char>(u >> 8));
    }
    const std::filesystem::path target = pathOf(clip.name());
    // The temporary file sits beside the target, so the rename stays within one directory. The
    // inner scope closes the stream before that rename.
    const std::filesystem::path temp = target.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

} // namespace backend
