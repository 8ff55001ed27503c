/*
 * Stores textures by name, raises the version on replacement and drops the pixels once an uploader
 * has taken them.
 */
#include "engine/render/texture_data.h"

namespace engine {

void TextureRegistry::set(const std::string& name, TextureData data) {
    auto it = m_textures.find(name);
    if (it != m_textures.end()) data.version = it->second.version + 1;
    TextureData& stored = m_textures[name];
    stored = std::move(data);
    stored.cpuCopyReleased = false;
    // The entry must be complete by now, because the uploader receives only the registry and the
    // name.
    if (m_uploader && m_uploader(*this, name)) {
        stored.rgba = {};
        stored.cpuCopyReleased = true;
    }
}

const TextureData* TextureRegistry::get(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : &it->second;
}

} // namespace engine
