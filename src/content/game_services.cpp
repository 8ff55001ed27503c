#include "content/game_services.h"

#include "engine/core/engine.h"
#include "game/core/SaveData.h"

namespace Velmora::content {

GameServices::GameServices(engine::Engine& engine, const std::filesystem::path& dataDir, kit::BuildSettings build,
                           kit::SaveStoreOptions storeOptions)
    : m_build(std::move(build)) {
    storeOptions.defaultFile = SaveFile::Default;
    storeOptions.defaultPassword = m_build.savePassword;
    // The game saves from its frames (positions every two seconds): the writer looks for them
    // by itself, so waking it never costs a frame.
    storeOptions.writerPoll = std::chrono::milliseconds(100);
    m_store = std::make_unique<kit::SaveStore>(dataDir, storeOptions);
    engine.setService<kit::BuildSettings>(&m_build);
    engine.setService<kit::SaveStore>(m_store.get());
    engine.setService<kit::Analytics>(&m_analytics);
}

GameServices::~GameServices() { m_store->flush(); }

} // namespace Velmora::content
