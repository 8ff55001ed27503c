#pragma once
// Reads one clip's recipe (assets/audio/<clip>.json). Every key, type, range and note string
// is checked, so a hand-editing slip is reported by name instead of playing as noise.
#include "backend/audio/sound_recipe.h"

#include <optional>
#include <string>
#include <string_view>

namespace backend {

struct RecipeParseResult {
    std::optional<MusicRecipe> music;   // set for "type": "music"
    std::optional<EffectRecipe> effect; // set for "type": "effect"
    std::string error;                  // why neither is set, naming the clip and key

    bool ok() const { return music.has_value() || effect.has_value(); }
};

class RecipeJson {
  public:
    // name is the clip's name (the file's stem); it prefixes every error.
    static RecipeParseResult parse(std::string_view name, std::string_view text);
};

} // namespace backend
