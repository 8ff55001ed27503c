#pragma once
// The game's tiny synthesiser: band-limited oscillators, ADSR, pitch slides and
// one-pole filters, mixed into PcmClips. Pure C++ with no device and no global state,
// so the same recipe always renders the same samples.
#include "backend/audio/pcm_clip.h"
#include "backend/audio/sound_recipe.h"

namespace backend {

class Synth {
  public:
    // Bump whenever the same recipe would render differently: cached clips then go stale.
    static constexpr int kVersion = 1;

    static float effectLengthS(const EffectRecipe& recipe);
    // 0 when a track's notes do not parse.
    static float musicLengthS(const MusicRecipe& recipe);

    // Mono; the clip ends when the last layer's release does.
    PcmClip renderEffect(const EffectRecipe& recipe) const;
    // Stereo loop; note tails that run past the end wrap to the start so the loop is seamless.
    PcmClip renderMusic(const MusicRecipe& recipe) const;
};

} // namespace backend
