#pragma once
// Rendered clips kept on disk between runs, keyed by the recipe's text and the synthesiser's
// version, so every start after the first skips synthesis. A missing, stale or damaged entry
// is only a miss: the clip is rendered again and the entry rewritten.
#include "backend/audio/pcm_clip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

class ClipCache {
  public:
    explicit ClipCache(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    // $XDG_CACHE_HOME/<appFolder>/audio, else ~/.cache/<appFolder>/audio.
    static std::filesystem::path defaultDir(std::string_view appFolder);
    static std::uint64_t keyOf(std::string_view recipeText);

    std::optional<PcmClip> load(const std::string& name, std::uint64_t key) const;
    // The entry's samples as stored (16-bit, interleaved), without a float copy.
    struct Samples {
        int channels = 0;
        std::vector<std::int16_t> pcm;
    };
    std::optional<Samples> loadSamples(const std::string& name, std::uint64_t key) const;
    // The entry's samples mapped from its file: the kernel reads them in as they are played
    // and forget() hands played pages back, so a song never sits whole in memory. The file
    // stays valid under the mapping when the entry is rewritten (a rename) or deleted.
    class Mapping {
      public:
        Mapping(void* base, std::size_t bytes, int channels, std::size_t samples);
        ~Mapping();
        Mapping(const Mapping&) = delete;
        Mapping& operator=(const Mapping&) = delete;
        int channels() const { return m_channels; }
        const std::int16_t* samples() const { return m_samples; }
        std::size_t sampleBytes() const { return m_sampleCount * sizeof(std::int16_t); }
        // Drops the pages from the one holding fromByte up to the last whole one before toByte
        // from this process; reading them again brings them back from the file.
        void forget(std::size_t fromByte, std::size_t toByte) const;

      private:
        void* m_base;
        std::size_t m_bytes;
        int m_channels;
        const std::int16_t* m_samples;
        std::size_t m_sampleCount;
    };
    // Null when the entry is missing, stale or damaged, or where the host is not little-endian
    // as the file is.
    std::unique_ptr<Mapping> map(const std::string& name, std::uint64_t key) const;
    // Written to a temporary name and renamed, so a crash never leaves half an entry.
    bool store(const PcmClip& clip, std::uint64_t key) const;
    const std::filesystem::path& dir() const { return m_dir; }

  private:
    struct Shape {
        int channels = 0;
        std::size_t frames = 0;
    };
    // The entry's layout when its header matches key and its size matches the header.
    static std::optional<Shape> shapeOf(const unsigned char* header, std::uint64_t key, std::uintmax_t fileBytes);
    std::filesystem::path pathOf(const std::string& name) const { return m_dir / (name + ".pcm"); }
    std::filesystem::path m_dir;
};

} // namespace backend
