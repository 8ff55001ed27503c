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
    // The entry's samples read from its open file as they are played. Nothing of the song is
    // in this process's memory: the kernel's page cache holds it (shared, and dropped when
    // memory is short), where a mapping would count every page read in, large folios whole.
    // Replacing the entry (a rename) or deleting it leaves the open file readable.
    class SampleFile {
      public:
        SampleFile(int fd, int channels, std::size_t samples);
        ~SampleFile();
        SampleFile(const SampleFile&) = delete;
        SampleFile& operator=(const SampleFile&) = delete;
        int channels() const { return m_channels; }
        std::size_t sampleBytes() const { return m_sampleCount * sizeof(std::int16_t); }
        // Copies the sample bytes [offset, offset + bytes) to out, little-endian as stored;
        // what cannot be read (past the end, a file cut short under us) comes out silent.
        // Keeps no file position, so any thread may call it.
        void read(std::size_t offset, void* out, std::size_t bytes) const;
        // Fills out with the bytes that follow position as the song plays on: round to the
        // start in the same block when it loops, silence after its end when not. Returns the
        // position after them.
        std::size_t playOn(std::size_t position, void* out, std::size_t bytes, bool loop) const;

      private:
        int m_fd;
        int m_channels;
        std::size_t m_sampleCount;
    };
    // Null when the entry is missing, stale or damaged, or where the host is not little-endian
    // as the file is.
    std::unique_ptr<SampleFile> open(const std::string& name, std::uint64_t key) const;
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
