/*
 * Reads a folder of JSON recipes and hands out one clip for each valid one, from the cache or
 * freshly synthesised. stream() does the work and passes clips to a callback; load() wraps it to
 * keep them in the bank. A bad recipe adds an error and the rest carry on.
 */
#include "backend/audio/sound_bank.h"

#include "engine/core/asset_paths.h"

#include "backend/audio/recipe_json.h"
#include "backend/audio/synth.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <system_error>

namespace backend {

std::filesystem::path SoundBank::defaultDir() {
    return engine::assetsDir() / "audio";
}

SoundBank SoundBank::load(const std::filesystem::path& dir, const ClipCache* cache) {
    std::vector<PcmClip> clips;
    SoundBank bank = stream(dir, cache, [&clips](PcmClip&& clip, const Origin&) { clips.push_back(std::move(clip)); });
    bank.m_clips = std::move(clips);
    return bank;
}

// take runs on the calling thread, once per clip, in sorted path order. The returned bank holds
// errors, count and timing but no clips, so find() on it gives null.
SoundBank SoundBank::stream(const std::filesystem::path& dir, const ClipCache* cache, const ClipTaker& take) {
    SoundBank bank;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        bank.m_errors.push_back("sound recipes folder " + dir.string() + ": " + ec.message());
        return bank;
    }
    // Directory order is unspecified; sorting keeps clip and error order repeatable.
    std::sort(files.begin(), files.end());

    struct Job {
        RecipeParseResult recipe;
        std::uint64_t key = 0;
    };
    std::vector<Job> jobs;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            bank.m_errors.push_back(path.string() + ": cannot be read");
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // The key comes from the recipe's full text, so a cached clip is looked up by content as
        // well as by name.
        Job job{RecipeJson::parse(path.stem().string(), text.str()), ClipCache::keyOf(text.str())};
        if (job.recipe.ok())
            jobs.push_back(std::move(job));
        else
            bank.m_errors.push_back(job.recipe.error);
    }

    const auto t0 = std::chrono::steady_clock::now();
    const Synth synth;
    struct Made {
        PcmClip clip;
        bool cached = false; // read from the cache
        bool stored = false; // in the cache now
    };
    // Runs on several threads at once, sharing synth and cache, so both must stay usable
    // concurrently.
    auto produce = [&synth, cache](const Job& job) {
        const std::string& name = job.recipe.music ? job.recipe.music->name : job.recipe.effect->name;
        if (cache)
            if (auto hit = cache->load(name, job.key)) return Made{std::move(*hit), true, true};
        PcmClip clip = job.recipe.music ? synth.renderMusic(*job.recipe.music) : synth.renderEffect(*job.recipe.effect);
        // A cache that cannot be written (read-only home, full disk) only costs the next start time.
        const bool stored = cache && cache->store(clip, job.key);
        return Made{std::move(clip), false, stored};
    };
    // Effects are short and independent: produced side by side while the songs are made here.
    std::vector<std::future<Made>> effects(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].recipe.music) continue;
        const Job& job = jobs[i];
        try {
            // Passes the job by reference: jobs must not grow or move until the futures are done.
            effects[i] = std::async(std::launch::async, produce, std::cref(job));
        } catch (const std::system_error&) {
            effects[i] = std::async(std::launch::deferred, produce, std::cref(job)); // no thread to spare: run on get()
        }
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        // Song slots hold no future, so get() is for effects only. It waits if needed, which keeps
        // the order whichever thread finishes first.
        Made made = jobs[i].recipe.music ? produce(jobs[i]) : effects[i].get();
        bank.m_cached += made.cached ? 1 : 0;
        // The flag tells the taker whether the clip can be read back later, so it may drop the
        // samples.
        take(std::move(made.clip), Origin{jobs[i].key, made.stored});
    }
    bank.m_renderMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return bank;
}

const PcmClip* SoundBank::find(std::string_view name) const {
    for (const auto& c : m_clips)
        if (c.name() == name) return &c;
    return nullptr;
}

} // namespace backend
