#pragma once
// The game's clips, synthesised at start from the recipes in one folder (one <clip>.json
// each). A bad recipe costs only its own clip and is reported by name.
#include "backend/audio/clip_cache.h"
#include "backend/audio/pcm_clip.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

class SoundBank {
  public:
    // assets/audio of this build.
    static std::filesystem::path defaultDir();
    // Reads and renders every *.json in dir, in name order. With a cache, clips whose recipe is
    // unchanged since they were stored are read back instead of rendered.
    static SoundBank load(const std::filesystem::path& dir, const ClipCache* cache = nullptr);
    // The same clips, each handed to `take` on the calling thread, in file order, as soon as it
    // is ready, and not kept: the returned bank holds no clips, only errors and timings. Songs
    // are produced one after another (each already uses every core), so the floats of at most
    // one song are alive at a time while its taker keeps its own, smaller copy. `key` is the
    // clip's cache key; `inCache` says the cache holds exactly this clip (read from it, or
    // stored there now), so a taker may drop it and read it back when it is needed.
    struct Origin {
        std::uint64_t key = 0;
        bool inCache = false;
    };
    using ClipTaker = std::function<void(PcmClip&&, const Origin&)>;
    static SoundBank stream(const std::filesystem::path& dir, const ClipCache* cache, const ClipTaker& take);

    const std::vector<PcmClip>& clips() const { return m_clips; }
    const PcmClip* find(std::string_view name) const;
    // One line per file that could not be read or parsed, or a missing folder.
    const std::vector<std::string>& errors() const { return m_errors; }
    // Wall time spent producing the clips: synthesis and cache reads (parsing excluded).
    double renderMs() const { return m_renderMs; }
    int cachedCount() const { return m_cached; }

  private:
    std::vector<PcmClip> m_clips;
    std::vector<std::string> m_errors;
    double m_renderMs = 0.0;
    int m_cached = 0;
};

} // namespace backend
