#pragma once
// Rendered clips kept on disk between runs, keyed by the recipe's text and the synthesiser's
// version, so every start after the first skips synthesis. A missing, stale or damaged entry
// is only a miss: the clip is rendered again and the entry rewritten.
#include "backend/audio/pcm_clip.h"

#include <cstdint>
#include <filesystem>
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
    // Written to a temporary name and renamed, so a crash never leaves half an entry.
    bool store(const PcmClip& clip, std::uint64_t key) const;
    const std::filesystem::path& dir() const { return m_dir; }

  private:
    std::filesystem::path pathOf(const std::string& name) const { return m_dir / (name + ".pcm"); }
    std::filesystem::path m_dir;
};

} // namespace backend
